#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

class QWidget;

namespace personel {

class TDDSet;

// A date editor that can also hold no date: its lowest date stands for null and shows blank.
class NullableDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);
    QDate value() const; // null when empty
    void setValue(const QDate& date);
    void clear() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Binds one column of the dataset's current row to an editor on the record page. Values flow in
// when a row is shown and out when it is saved, so an abandoned edit never reaches the row.
class FieldBinder
{
public:
    FieldBinder(const QString& field, QWidget* editor) : m_field(field), m_editor(editor) {}

    // The editor that suits the column's type, owned by `parent`.
    static QWidget* createEditor(const TDDSet& dataset, const QString& field, QWidget* parent);

    const QString& field() const { return m_field; }
    QWidget* editor() const { return m_editor; }
    // The caption that names the field in a refusal.
    void setLabel(const QString& label) { m_label = label; }

    void load(const TDDSet& dataset);
    // Writes the editor's value into the current row when it differs. Throws AppError when the
    // typed value does not fit the column.
    void store(TDDSet& dataset) const;
    void setReadOnly(bool readOnly);

private:
    QVariant editorValue(const TDDSet& dataset) const;

    QString m_field;
    QString m_label;
    QWidget* m_editor;
};

} // namespace personel
