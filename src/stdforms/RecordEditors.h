#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace personel {

class LookupSource;

// A combo of the record page: Delete empties it, Up or Down drops a closed list down.
class DataComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A fixed choice list whose value is stored as the text shown ("Kamu", "12"); the first item is empty.
class ChoiceBox : public DataComboBox
{
    Q_OBJECT
public:
    ChoiceBox(const QStringList& values, QWidget* parent = nullptr);
    // A stored value outside the list is shown as it is, so that showing a row never changes it.
    void setValue(const QString& value);
    QString value() const { return currentText(); }
};

// A combo that stores a key and shows the name the look-up gives for it. A key outside the look-up's
// rows (a department of another company) is shown as the key and kept.
class LookupBox : public DataComboBox
{
    Q_OBJECT
public:
    LookupBox(LookupSource& source, QWidget* parent = nullptr);
    QVariant key() const;
    void setKey(const QVariant& key);

private:
    void fill();

    QPointer<LookupSource> m_source;
    QVariant m_key;
};

// A read-only label with the name of a key.
class LookupLabel : public QLabel
{
    Q_OBJECT
public:
    LookupLabel(LookupSource& source, QWidget* parent = nullptr);
    void setKey(const QVariant& key);
    const QVariant& key() const { return m_key; }

private:
    QPointer<LookupSource> m_source;
    QVariant m_key;
};

// Money as the program shows it ("1.500,5") and as it is typed (with a decimal comma).
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);
    void setValue(const QVariant& value);
    // Null when empty; false when the text is not an amount.
    bool value(QVariant& out) const;
};

} // namespace personel
