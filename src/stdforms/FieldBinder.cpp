/*
 * Binds one dataset field to one editor widget. createEditor picks the widget from the field's
 * type, and load copies the current row's shown value into whichever editor type is bound.
 * editorValue converts the editor's contents back, throwing AppError for text that is not a valid
 * amount or number. store writes that value to the dataset only when it really differs from the
 * stored one. NullableDateEdit lets a date be empty by treating its minimum date as empty.
 */
#include "FieldBinder.h"

#include "GridFilter.h"
#include "RecordEditors.h"
#include "core/Errors.h"
#include "services/DDSet.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace personel {

namespace {
// The earliest date the editor allows, also used as the empty date. The special value text shows
// it as blank.
const QDate kNullDate(1900, 1, 1);

// A number column keeps an empty choice as 0 (numbers are never saved null): shown as no choice.
bool emptyNumberChoice(const ChoiceBox* box, const QVariant& v)
{
    // When "0" is one of the box's choices, it stays a real value.
    return !v.isNull() && v.toString() == QStringLiteral("0") && box->findText(QStringLiteral("0")) < 0;
}
} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kNullDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNullDate);
}

QDate NullableDateEdit::value() const
{
    // The minimum date reads as a null QDate.
    return date() == kNullDate ? QDate() : date();
}

void NullableDateEdit::setValue(const QDate& value)
{
    setDate(value.isValid() ? value : kNullDate);
}

void NullableDateEdit::clear()
{
    setDate(kNullDate);
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Delete empties the date, as in the other data-aware editors.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && !isReadOnly()) {
        clear();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

QWidget* FieldBinder::createEditor(const TDDSet& dataset, const QString& field, QWidget* parent)
{
    const int column = dataset.fieldIndex(field);
    // An unknown field gets a plain line edit with no length limit.
    const TDDSet::FieldType type = column < 0 ? TDDSet::FieldType::Text : dataset.field(column).type;
    QWidget* editor = nullptr;
    switch (type) {
    case TDDSet::FieldType::DateTime:
        editor = new NullableDateEdit(parent);
        break;
    case TDDSet::FieldType::Flag:
        editor = new QCheckBox(parent);
        break;
    case TDDSet::FieldType::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setMaximumHeight(80);
        editor = memo;
        break;
    }
    default: {
        auto* line = new QLineEdit(parent);
        if (column >= 0 && dataset.field(column).length > 0)
            line->setMaxLength(dataset.field(column).length);
        if (column >= 0 && dataset.field(column).secret != ColumnDef::Secret::None)
            line->setEchoMode(QLineEdit::Password);
        editor = line;
    }
    }
    // Field "kisaadi" gives the object name "edKISAADI".
    editor->setObjectName(QStringLiteral("ed") + field.toUpper());
    return editor;
}

void FieldBinder::load(const TDDSet& dataset)
{
    // A password column comes in as its marker: neither the hash nor the encrypted form is editable.
    const int column = dataset.isOpen() ? dataset.fieldIndex(m_field) : -1;
    // A closed dataset, a missing field or no current row all load a null value, which empties the
    // editor.
    const QVariant v = column >= 0 && dataset.currentRow() >= 0
                           ? dataset.shownValue(dataset.currentRow(), column)
                           : QVariant();
    // The first matching editor type wins, so the order of these casts decides which branch a
    // widget takes. A check box is ticked only by exactly 1.
    if (auto* date = qobject_cast<NullableDateEdit*>(m_editor))
        date->setValue(v.toDate());
    else if (auto* money = qobject_cast<MoneyEdit*>(m_editor))
        money->setValue(v);
    else if (auto* choice = qobject_cast<ChoiceBox*>(m_editor))
        choice->setValue(v.isNull() || emptyNumberChoice(choice, v) ? QString() : TDDSet::valueText(v));
    else if (auto* lookup = qobject_cast<LookupBox*>(m_editor))
        lookup->setKey(v);
    else if (auto* label = qobject_cast<LookupLabel*>(m_editor))
        label->setKey(v);
    else if (auto* box = qobject_cast<QCheckBox*>(m_editor))
        box->setChecked(v.toInt() == 1);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_editor))
        memo->setPlainText(v.toString());
    else if (auto* line = qobject_cast<QLineEdit*>(m_editor))
        line->setText(v.isNull() ? QString() : TDDSet::valueText(v));
}

QVariant FieldBinder::editorValue(const TDDSet& dataset) const
{
    const int column = dataset.fieldIndex(m_field);
    if (auto* date = qobject_cast<NullableDateEdit*>(m_editor)) {
        const QDate d = date->value();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (auto* box = qobject_cast<QCheckBox*>(m_editor))
        return box->isChecked() ? 1 : 0;
    // Error messages name the field by its label when one was set.
    const QString named = m_label.isEmpty() ? m_field : m_label;
    if (auto* money = qobject_cast<MoneyEdit*>(m_editor)) {
        QVariant amount;
        if (!money->value(amount))
            throw AppError(QString::fromUtf8("%1 alanına geçerli bir tutar giriniz (örnek 1.500,50): %2")
                               .arg(named, money->text()));
        return amount;
    }
    if (auto* choice = qobject_cast<ChoiceBox*>(m_editor)) {
        const QString text = choice->value();
        // An empty choice is null. On a number column the text must be an integer, so "3a" throws.
        if (text.isEmpty())
            return {};
        if (column >= 0 && dataset.field(column).isNumeric()) {
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok)
                throw AppError(QString::fromUtf8("%1 alanı için geçersiz değer: %2").arg(named, text));
            return n;
        }
        return text;
    }
    if (auto* lookup = qobject_cast<LookupBox*>(m_editor))
        return lookup->key();
    if (auto* label = qobject_cast<LookupLabel*>(m_editor))
        return label->key();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(m_editor))
        return memo->toPlainText().isEmpty() ? QVariant() : QVariant(memo->toPlainText());
    auto* line = qobject_cast<QLineEdit*>(m_editor);
    const QString text = line ? line->text() : QString();
    // Whitespace-only text is null. Other text is returned untrimmed, or parsed as a number on a
    // Float column.
    if (text.trimmed().isEmpty())
        return {};
    if (column >= 0 && dataset.field(column).type == TDDSet::FieldType::Float) {
        double value = 0;
        if (!gridfilter::parseNumber(text, value))
            throw AppError(QString::fromUtf8("%1 alanına geçerli bir sayı giriniz: %2").arg(named, text));
        return value;
    }
    return text;
}

void FieldBinder::store(TDDSet& dataset) const
{
    const int column = dataset.fieldIndex(m_field);
    // A label only shows the name of what another editor chose.
    if (column < 0 || qobject_cast<LookupLabel*>(m_editor))
        return;
    const QVariant now = editorValue(dataset);
    // The marker left as it was keeps the stored password.
    if (dataset.field(column).secret != ColumnDef::Secret::None && now.toString() == TDDSet::SecretMarker)
        return;
    const QVariant old = dataset.fieldValue(m_field);
    // The checks from here on drop writes that would mark the row changed without a real change.
    if (now.isNull() && old.isNull())
        return;
    if (auto* choice = qobject_cast<ChoiceBox*>(m_editor);
        choice && now.isNull() && emptyNumberChoice(choice, old))
        return;
    // An untouched box on an empty column is not a change.
    if (old.isNull() && qobject_cast<QCheckBox*>(m_editor) && now.toInt() == 0)
        return;
    if (!now.isNull() && !old.isNull() && TDDSet::valueText(old) == TDDSet::valueText(now))
        return;
    // Also catches values of different types that read the same, such as int 12 and the string
    // "12".
    if (!now.isNull() && !old.isNull() && now.toString() == old.toString())
        return;
    dataset.setFieldValue(m_field, now);
}

void FieldBinder::setReadOnly(bool readOnly)
{
    // Text editors and the date edit become read-only, keeping their text selectable; any other
    // editor is disabled instead.
    if (auto* line = qobject_cast<QLineEdit*>(m_editor))
        line->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_editor))
        memo->setReadOnly(readOnly);
    else if (auto* date = qobject_cast<NullableDateEdit*>(m_editor))
        date->setReadOnly(readOnly);
    else
        m_editor->setEnabled(!readOnly);
}

} // namespace personel
