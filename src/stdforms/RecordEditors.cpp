/*
 * Editors of the record page. They are combos that empty with Delete and drop down with the
 * arrows, a fixed choice list kept by its text, a key combo and a label fed from a shared
 * LookupSource and refreshed on its reloaded signal, and a money field in the program's own
 * format.
 */
#include "RecordEditors.h"

#include "LookupSource.h"
#include "core/Money.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace personel {

namespace {

QString keyText(const QVariant& key)
{
    return key.isNull() ? QString() : key.toString().trimmed();
}

} // namespace

void DataComboBox::keyPressEvent(QKeyEvent* event)
{
    // While the list is open, Delete and the arrows keep their usual meaning.
    const bool open = view() && view()->isVisible();
    if (event->modifiers() == Qt::NoModifier && isEnabled()) {
        if (event->key() == Qt::Key_Delete && !open) {
            // Goes to the blank first item when there is one (both subclasses add it), else to no
            // selection.
            setCurrentIndex(count() > 0 && itemText(0).isEmpty() ? 0 : -1);
            return;
        }
        if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !open) {
            showPopup();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

ChoiceBox::ChoiceBox(const QStringList& values, QWidget* parent) : DataComboBox(parent)
{
    // The blank item lets a row without a value show empty.
    addItem(QString());
    addItems(values);
}

void ChoiceBox::setValue(const QString& value)
{
    int i = findText(value, Qt::MatchExactly);
    if (i < 0) {
        // Appending keeps an unknown stored value, so value() returns it unchanged.
        addItem(value);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

LookupBox::LookupBox(LookupSource& source, QWidget* parent) : DataComboBox(parent), m_source(&source)
{
    connect(&source, &LookupSource::reloaded, this, [this] { fill(); });
    fill();
    // m_key follows the user's choices; setKey blocks this signal and sets m_key itself.
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_key = index >= 0 ? itemData(index) : QVariant(); });
}

QVariant LookupBox::key() const
{
    return keyText(m_key).isEmpty() ? QVariant() : m_key;
}

void LookupBox::setKey(const QVariant& key)
{
    const QString wanted = keyText(key);
    int found = 0;
    // Index 0 is the blank item, so found 0 means not listed; with duplicate keys the last match
    // wins.
    for (int i = 1; i < count(); ++i)
        if (keyText(itemData(i)) == wanted)
            found = i;
    if (found == 0 && !wanted.isEmpty()) {
        // An unlisted key shows its trimmed text and keeps the original value as data.
        addItem(wanted, key);
        found = count() - 1;
    }
    const QSignalBlocker block(this);
    setCurrentIndex(found);
    m_key = wanted.isEmpty() ? QVariant() : key;
}

void LookupBox::fill()
{
    // clear() below would lose the chosen key, so it is saved and set again after refilling.
    const QVariant keep = m_key;
    // Read first: a first read announces itself, and this box is among those that hear it.
    const QList<LookupSource::Row> rows = m_source ? m_source->rows() : QList<LookupSource::Row>();
    {
        const QSignalBlocker block(this);
        clear();
        addItem(QString(), QVariant());
        for (const LookupSource::Row& row : rows)
            addItem(row.name, row.key);
    }
    setKey(keep);
}

LookupLabel::LookupLabel(LookupSource& source, QWidget* parent) : QLabel(parent), m_source(&source)
{
    connect(&source, &LookupSource::reloaded, this, [this] { setKey(m_key); });
}

void LookupLabel::setKey(const QVariant& key)
{
    m_key = key;
    // With the source gone the label is emptied; nameOf may read the source on first use.
    setText(m_source ? m_source->nameOf(key) : QString());
}

MoneyEdit::MoneyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MoneyEdit::setValue(const QVariant& value)
{
    setText(value.isNull() ? QString() : formatAmountTr(value.toDouble()));
}

bool MoneyEdit::value(QVariant& out) const
{
    if (text().trimmed().isEmpty()) {
        out = QVariant();
        return true;
    }
    double amount = 0;
    // Text that is not an amount leaves out untouched.
    if (!parseAmountTr(text(), amount))
        return false;
    out = amount;
    return true;
}

} // namespace personel
