/*
 * Shared helpers for the record commands. They parse typed COLUMN=VALUE text into values of the
 * column's type, open a TDDSet either empty or on a single keyed row, save or remove that row with
 * error reporting, and render values as JSON or tab-separated text. openEmpty has to run before
 * parseAssignments, because column indices come from the opened dataset. openByKey reuses
 * openEmpty to learn the first column's type before filtering on it. failed turns a false append,
 * edit, post or remove into exit code 1.
 */
#include "RecordValues.h"
#include "core/Errors.h"
#include "core/Money.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace personel::cli {

namespace {

using FieldType = TDDSet::FieldType;

// A null value gives an empty cell, and dates use the dialect's text form. Tabs and line breaks
// are flattened so that each row stays on one line with one tab between columns: "a\r\nb" becomes
// "a | b".
QString cellText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return Dialect::dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return Dialect::dateTimeText(v.toDateTime());
    QString s = TDDSet::valueText(v);
    // \r\n is replaced before a lone \r or \n, so a CRLF break yields one " | " rather than two.
    return s.replace(u'\t', u' ')
        .replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
        .replace(u'\r', QStringLiteral(" | "))
        .replace(u'\n', QStringLiteral(" | "));
}

} // namespace

QVariant parseValue(const QString& table, const TDDSet::Field& f, const QString& text)
{
    // An empty text means null for every type, so a text column cannot be set to an empty string
    // this way.
    if (text.isEmpty())
        return QVariant();
    // For a secret column the error shows TDDSet::SecretMarker instead of the typed text.
    auto bad = [&](const QString& expected) {
        return AppError(QString::fromUtf8("Geçersiz değer: %1.%2 = %3 (%4 bekleniyor)")
                            .arg(table, f.name,
                                 f.secret == ColumnDef::Secret::None ? text : TDDSet::SecretMarker,
                                 expected));
    };
    bool ok = false;
    switch (f.type) {
    case FieldType::Identity:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt: {
        const qlonglong n = text.toLongLong(&ok);
        // The upper limit depends on the type, and the lower bound is -limit-1. SmallInt accepts
        // -32768 through 32767, LargeInt takes the full 64-bit range, and the other integer types
        // take the int range.
        const qlonglong limit = f.type == FieldType::SmallInt   ? 32767
                                : f.type == FieldType::LargeInt ? std::numeric_limits<qlonglong>::max()
                                                                : std::numeric_limits<int>::max();
        if (!ok || n > limit || n < -limit - 1)
            throw bad(QString::fromUtf8("tam sayı"));
        // Types other than LargeInt are narrowed to int, which the range check has already made
        // lossless.
        return f.type == FieldType::LargeInt ? QVariant(n) : QVariant(int(n));
    }
    case FieldType::Flag:
        // Only the exact texts "0" and "1" are accepted, so " 1" or "true" are refused.
        if (text != QStringLiteral("0") && text != QStringLiteral("1"))
            throw bad(QStringLiteral("0 ya da 1"));
        return text.toInt();
    case FieldType::Float: {
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw bad(QString::fromUtf8("sayı, ondalık ayırıcı \".\""));
        // saneAmount bounds the magnitude, and the message prints kMaxAmount with no decimals.
        if (!saneAmount(d))
            throw bad(QString::fromUtf8("mutlak değeri %1 altında bir sayı")
                          .arg(QString::number(kMaxAmount, 'f', 0)));
        return d;
    }
    case FieldType::Text:
    case FieldType::FixedText:
        // The length counts UTF-16 code units; a length of zero or less skips the check.
        if (f.length > 0 && text.size() > f.length)
            throw bad(QString::fromUtf8("en çok %1 karakter").arg(f.length));
        return text;
    case FieldType::DateTime: {
        // A plain date is tried first and returns a QDate; otherwise a full date-time with
        // seconds; "2026-03-01 10:00" matches neither and is refused.
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
        const QDateTime m = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (m.isValid())
            return m;
        throw bad(QStringLiteral("tarih YYYY-MM-DD"));
    }
    case FieldType::Blob:
        // Binary columns cannot be set from text at all.
        throw bad(QString::fromUtf8("komut satırından yazılamayan ikili veri; başka bir değer"));
    case FieldType::Memo:
    case FieldType::Other:
        break;
    }
    // Memo and Other columns take the text unchanged.
    return text;
}

QList<Assignment> parseAssignments(const TDDSet& ds, const QString& table, const QStringList& args)
{
    QList<Assignment> out;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(u'=');
        // eq <= 0 refuses both a missing "=" and an empty column name such as "=5". Only the first
        // "=" splits, so the value itself may contain "=".
        if (eq <= 0)
            throw UsageError(a + QString::fromUtf8(": COLUMN=VALUE biçiminde olmalı"));
        const QString name = a.left(eq);
        // An unknown column throws before anything is written, even when earlier assignments
        // parsed fine.
        const int column = ds.fieldIndex(name);
        if (column < 0)
            throw AppError(QString::fromUtf8("Tabloda böyle bir alan yok: %1.%2").arg(table, name));
        out.append({column, parseValue(table, ds.field(column), a.mid(eq + 1))});
    }
    return out;
}

void openEmpty(TDDSet& ds, const QString& table)
{
    ds.eTableName = table;
    // A filter that matches no row yields the columns and their types without reading data.
    ds.eFilter = QStringLiteral("1 = 0");
    ds.open();
}

// Positions the dataset on the one row whose first column is `keyText`. The key goes into the
// filter as a literal of the quoting services, never as typed.
void openByKey(Services& s, TDDSet& ds, const QString& table, const QString& keyText)
{
    openEmpty(ds, table);
    if (ds.fieldCount() == 0)
        throw AppError(QString::fromUtf8("Tabloda alan yok: ") + table);
    const TDDSet::Field key = ds.field(0);
    const QVariant value = parseValue(table, key, keyText);
    // An empty KEY parses as null and is refused.
    if (value.isNull())
        throw UsageError(QString::fromUtf8("KEY boş olamaz"));
    const Dialect& d = s.dialect();
    QString literal;
    // The literal follows the parsed value's type: integers as plain digits, doubles through
    // numberLiteral, and dates or date-times by the dialect. Anything else becomes quoted text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        literal = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
        literal = Dialect::numberLiteral(value.toDouble());
        break;
    case QMetaType::QDate:
        literal = d.dateLiteral(value.toDate());
        break;
    case QMetaType::QDateTime:
        literal = d.dateTimeLiteral(value.toDateTime());
        break;
    default:
        literal = Dialect::quoteText(value.toString());
    }
    // The dataset is closed before its filter changes, then reopened on the dialect-quoted first
    // column equal to the literal.
    ds.close();
    ds.eFilter = d.name(key.name) + QStringLiteral(" = ") + literal;
    ds.open();
    // Both zero rows and more than one row throw, so a caller that returns normally has the
    // dataset on exactly one row.
    if (ds.rowCount() == 0)
        throw AppError(QString::fromUtf8("Kayıt bulunamadı: %1 %2 = %3").arg(table, key.name, keyText));
    if (ds.rowCount() > 1)
        throw AppError(QString::fromUtf8("%1 %2 = %3 birden çok kaydı gösteriyor; ilk alan anahtar değil.")
                           .arg(table, key.name, keyText));
}

void useAuditUser(Services& s)
{
    // An audit user already set by a login is kept; only an empty one becomes CLI.
    if (s.session().auditUser.isEmpty())
        s.applyAuditUser(QStringLiteral("CLI"));
}

int failed(Context& ctx, const TDDSet& ds)
{
    // The setting defaults to "1". While it is "1", a dataset error is not printed again here.
    const bool shown = ctx.services().settings().ReadSetting(QStringLiteral("Error Handling"),
                                                             QStringLiteral("Error Mesajlarini Goster"),
                                                             QStringLiteral("1")) == QStringLiteral("1");
    // With no dataset error, a message naming the table is printed whatever the setting says; the
    // result is 1 in every case.
    if (ds.lastError().isEmpty())
        ctx.io.error(QString::fromUtf8("Kayıt yazılamadı: ") + ds.TableNameFind());
    else if (!shown)
        ctx.io.error(ds.lastError());
    return 1;
}

bool saveRow(TDDSet& ds, const QList<Assignment>& assignments, bool adding)
{
    // If append or edit is refused, nothing is assigned and post is not called.
    if (!(adding ? ds.append() : ds.edit()))
        return false;
    for (const Assignment& a : assignments)
        ds.setFieldValue(a.column, a.value);
    return ds.post();
}

int removeRow(Context& ctx, TDDSet& ds)
{
    // The key is read before remove, so the reported value is the deleted row's.
    const QJsonValue key = jsonValue(ds.fieldValue(0));
    useAuditUser(ctx.services());
    if (!ds.remove())
        return failed(ctx, ds);
    if (ctx.options.json)
        ctx.printJson(
            QJsonObject{{QStringLiteral("table"), ds.TableNameFind()}, {QStringLiteral("key"), key}});
    return 0;
}

QJsonValue jsonValue(const QVariant& v)
{
    // Invalid or null values become JSON null. Integers go through a 64-bit value, dates and
    // date-times use the dialect's text, and any other type uses valueText.
    if (!v.isValid() || v.isNull())
        return QJsonValue();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
        return QJsonValue(v.toDouble());
    case QMetaType::QDate:
        return Dialect::dateText(v.toDate());
    case QMetaType::QDateTime:
        return Dialect::dateTimeText(v.toDateTime());
    default:
        return TDDSet::valueText(v);
    }
}

void printRows(Context& ctx, const TDDSet& ds)
{
    if (ctx.options.json) {
        QJsonArray rows;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QJsonObject row;
            for (int c = 0; c < ds.fieldCount(); ++c)
                row.insert(ds.field(c).name, jsonValue(ds.shownValue(r, c)));
            rows.append(row);
        }
        ctx.printJson(rows);
        return;
    }
    QStringList names;
    for (const TDDSet::Field& f : ds.fields())
        names << f.name;
    // A header line of field names comes first, then one tab-joined line per row.
    ctx.print(names.join(u'\t'));
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c)
            cells << cellText(ds.shownValue(r, c));
        ctx.print(cells.join(u'\t'));
    }
}

} // namespace personel::cli
