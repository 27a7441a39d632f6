#include "Cli.h"
#include "core/Errors.h"
#include "core/Money.h"
#include "core/TurkishText.h"
#include "services/Access.h"
#include "services/DDSet.h"
#include "services/DatabaseCatalog.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace personel::cli {

namespace {

using FieldType = TDDSet::FieldType;

// The table as the program names it (the counter and the audit trail are keyed by the name). Only
// tables of the program's catalogue, or tables the database itself lists (an installation's own):
// a typed name never reaches a statement as typed.
QString tableName(Services& s, const QString& arg)
{
    if (const TableDef* t = SchemaCatalogue::instance().table(arg))
        return t->name;
    const QString upper = asciiUpper(arg);
    if (upper == QStringLiteral("LOGLISTESI"))
        return upper;
    for (const QString& t : listTables(s.db()))
        if (asciiUpper(t) == upper)
            return upper;
    throw AppError(QString::fromUtf8("Böyle bir tablo yok: %1").arg(arg.left(60)));
}

// A value typed on the command line in the column's type: numbers with ".", dates YYYY-MM-DD
// [HH:MM:SS]; an empty text is null.
QVariant parseValue(const QString& table, const TDDSet::Field& f, const QString& text)
{
    if (text.isEmpty())
        return QVariant();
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
        const qlonglong limit = f.type == FieldType::SmallInt   ? 32767
                                : f.type == FieldType::LargeInt ? std::numeric_limits<qlonglong>::max()
                                                                : std::numeric_limits<int>::max();
        if (!ok || n > limit || n < -limit - 1)
            throw bad(QString::fromUtf8("tam sayı"));
        return f.type == FieldType::LargeInt ? QVariant(n) : QVariant(int(n));
    }
    case FieldType::Flag:
        if (text != QStringLiteral("0") && text != QStringLiteral("1"))
            throw bad(QStringLiteral("0 ya da 1"));
        return text.toInt();
    case FieldType::Float: {
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw bad(QString::fromUtf8("sayı, ondalık ayırıcı \".\""));
        if (!saneAmount(d))
            throw bad(QString::fromUtf8("mutlak değeri %1 altında bir sayı")
                          .arg(QString::number(kMaxAmount, 'f', 0)));
        return d;
    }
    case FieldType::Text:
    case FieldType::FixedText:
        if (f.length > 0 && text.size() > f.length)
            throw bad(QString::fromUtf8("en çok %1 karakter").arg(f.length));
        return text;
    case FieldType::DateTime: {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
        const QDateTime m = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (m.isValid())
            return m;
        throw bad(QStringLiteral("tarih YYYY-MM-DD"));
    }
    case FieldType::Blob:
        throw bad(QString::fromUtf8("komut satırından yazılamayan ikili veri; başka bir değer"));
    case FieldType::Memo:
    case FieldType::Other:
        break;
    }
    return text;
}

struct Assignment
{
    int column;
    QVariant value;
};

QList<Assignment> parseAssignments(const TDDSet& ds, const QString& table, const QStringList& args)
{
    QList<Assignment> out;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0)
            throw UsageError(a + QString::fromUtf8(": COLUMN=VALUE biçiminde olmalı"));
        const QString name = a.left(eq);
        const int column = ds.fieldIndex(name);
        if (column < 0)
            throw AppError(QString::fromUtf8("Tabloda böyle bir alan yok: %1.%2").arg(table, name));
        out.append({column, parseValue(table, ds.field(column), a.mid(eq + 1))});
    }
    return out;
}

// The columns of the table without reading its rows.
void openEmpty(TDDSet& ds, const QString& table)
{
    ds.eTableName = table;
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
    if (value.isNull())
        throw UsageError(QString::fromUtf8("KEY boş olamaz"));
    const Dialect& d = s.dialect();
    QString literal;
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
    ds.close();
    ds.eFilter = d.name(key.name) + QStringLiteral(" = ") + literal;
    ds.open();
    if (ds.rowCount() == 0)
        throw AppError(QString::fromUtf8("Kayıt bulunamadı: %1 %2 = %3").arg(table, key.name, keyText));
    if (ds.rowCount() > 1)
        throw AppError(QString::fromUtf8("%1 %2 = %3 birden çok kaydı gösteriyor; ilk alan anahtar değil.")
                           .arg(table, key.name, keyText));
}

// Writes go to the audit trail under the CLI's name unless a user logged in.
void useAuditUser(Services& s)
{
    if (s.session().auditUser.isEmpty())
        s.applyAuditUser(QStringLiteral("CLI"));
}

// The dataset has reported the failure through the error services; say it here when they did not.
int failed(Context& ctx, const TDDSet& ds)
{
    const bool shown = ctx.services().settings().ReadSetting(QStringLiteral("Error Handling"),
                                                             QStringLiteral("Error Mesajlarini Goster"),
                                                             QStringLiteral("1")) == QStringLiteral("1");
    if (ds.lastError().isEmpty())
        ctx.io.error(QString::fromUtf8("Kayıt yazılamadı: ") + ds.TableNameFind());
    else if (!shown)
        ctx.io.error(ds.lastError());
    return 1;
}

QJsonValue jsonValue(const QVariant& v)
{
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

QString cellText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return Dialect::dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return Dialect::dateTimeText(v.toDateTime());
    QString s = TDDSet::valueText(v);
    return s.replace(u'\t', u' ')
        .replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
        .replace(u'\r', QStringLiteral(" | "))
        .replace(u'\n', QStringLiteral(" | "));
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
    ctx.print(names.join(u'\t'));
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c)
            cells << cellText(ds.shownValue(r, c));
        ctx.print(cells.join(u'\t'));
    }
}

int recordInsert(Context& ctx, QStringList args)
{
    const QString countText = takeOption(args, QStringLiteral("--count"));
    expectArgs(args, 1, -1);
    const int count = countText.isEmpty() ? 1 : positiveValue(QStringLiteral("--count"), countText);
    Services& s = ctx.services();
    const QString table = tableName(s, args[0]);
    Access(s).requireTableWrite(table);
    TDDSet ds(s);
    openEmpty(ds, table);
    const QList<Assignment> assignments = parseAssignments(ds, table, args.mid(1));
    useAuditUser(s);
    QJsonArray keys;
    for (int i = 0; i < count; ++i) {
        if (!ds.append())
            return failed(ctx, ds);
        for (const Assignment& a : assignments)
            ds.setFieldValue(a.column, a.value);
        if (!ds.post())
            return failed(ctx, ds);
        if (ctx.options.json)
            keys.append(jsonValue(ds.fieldValue(0)));
        else
            ctx.print(TDDSet::valueText(ds.fieldValue(0)));
    }
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("table"), table}, {QStringLiteral("keys"), keys}});
    return 0;
}

int recordUpdate(Context& ctx, QStringList args)
{
    expectArgs(args, 3, -1);
    Services& s = ctx.services();
    const QString table = tableName(s, args[0]);
    Access(s).requireTableWrite(table);
    TDDSet ds(s);
    openByKey(s, ds, table, args[1]);
    const QList<Assignment> assignments = parseAssignments(ds, table, args.mid(2));
    useAuditUser(s);
    if (!ds.edit())
        return failed(ctx, ds);
    for (const Assignment& a : assignments)
        ds.setFieldValue(a.column, a.value);
    if (!ds.post())
        return failed(ctx, ds);
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("table"), table},
                                  {QStringLiteral("key"), jsonValue(ds.fieldValue(0))}});
    return 0;
}

int recordDelete(Context& ctx, QStringList args)
{
    expectArgs(args, 2, 2);
    Services& s = ctx.services();
    const QString table = tableName(s, args[0]);
    Access(s).requireTableWrite(table);
    TDDSet ds(s);
    openByKey(s, ds, table, args[1]);
    const QJsonValue key = jsonValue(ds.fieldValue(0));
    useAuditUser(s);
    if (!ds.remove())
        return failed(ctx, ds);
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("table"), table}, {QStringLiteral("key"), key}});
    return 0;
}

int recordList(Context& ctx, QStringList args)
{
    const QString where = takeOption(args, QStringLiteral("--where"));
    expectArgs(args, 1, 1);
    Services& s = ctx.services();
    const QString table = tableName(s, args[0]);
    Access(s).requireTableRead(table);
    TDDSet ds(s);
    ds.eTableName = table;
    // A typed condition is typed SQL: it runs where it can only read, one statement.
    if (!where.isEmpty())
        ds.setConnection(&s.readOnlyDb());
    ds.eFilter = where;
    ds.eOrder = QStringLiteral("1");
    ds.open();
    printRows(ctx, ds);
    return 0;
}

int logList(Context& ctx, QStringList args)
{
    const QString table = takeOption(args, QStringLiteral("--table"));
    const QString key = takeOption(args, QStringLiteral("--key"));
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireTableRead(QStringLiteral("LOG"));
    TDDSet ds(ctx.services());
    ds.eTableName = QStringLiteral("LOGLISTESI");
    ds.eColumns = QStringLiteral("LOGID,TARIH,SAAT,KULLANICI,ISLEM,TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK");
    QStringList conditions;
    if (!table.isEmpty())
        conditions << QStringLiteral("TABLOADI = ") + Dialect::quoteText(tableName(ctx.services(), table));
    if (!key.isEmpty())
        conditions << QStringLiteral("KAYITNO = ") + Dialect::quoteText(key);
    ds.eFilter = conditions.join(QStringLiteral(" AND "));
    ds.eOrder = QStringLiteral("LOGID DESC");
    ds.open();
    printRows(ctx, ds);
    return 0;
}

} // namespace

void registerRecordCommands(CommandTable& table)
{
    const OptionHelp tableArg{QStringLiteral("TABLE"), QString(), QString::fromUtf8("tablonun adı")};
    const OptionHelp key{QStringLiteral("KEY"), QString(), QString::fromUtf8("kaydın ilk alanının değeri")};
    const OptionHelp assignments{
        QStringLiteral("COLUMN=VALUE"), QString(),
        QString::fromUtf8("alan ve değeri: sayılar \".\" ile, tarihler YYYY-AA-GG, boş değer null")};
    const OptionHelp json{QStringLiteral("--json"), QString(), QString::fromUtf8("sonuç JSON olarak")};
    table.add(
        {QStringLiteral("record insert"),
         QStringLiteral("TABLE COLUMN=VALUE ... [--count N] [--json]"),
         QString::fromUtf8("Kayıt veri kümesiyle satır ekler (anahtar, varsayılanlar, kayıt geçmişi) ve "
                           "yeni anahtar(lar)ı yazar."),
         recordInsert,
         {tableArg,
          assignments,
          {QStringLiteral("--count"), QStringLiteral("N"),
           QString::fromUtf8("aynı değerlerle kaç satır ekleneceği (varsayılan 1)")},
          json},
         QStringLiteral("record insert PSICIL ADI=Ayşe SOYADI=Yılmaz FIRMA=1 ISEGIRIS=2026-03-01")});
    table.add({QStringLiteral("record update"),
               QStringLiteral("TABLE KEY COLUMN=VALUE ... [--json]"),
               QString::fromUtf8("İlk alanı KEY olan satırı değiştirir; bir şey değiştiyse kayıt geçmişine "
                                 "yazar."),
               recordUpdate,
               {tableArg, key, assignments, json},
               QStringLiteral("record update PSICIL 12 UCRET=42500.50")});
    table.add({QStringLiteral("record delete"),
               QStringLiteral("TABLE KEY [--json]"),
               QString::fromUtf8("İlk alanı KEY olan satırı kayıt geçmişiyle birlikte siler."),
               recordDelete,
               {tableArg, key, json},
               QStringLiteral("record delete PSICIL 12")});
    table.add(
        {QStringLiteral("record list"),
         QStringLiteral("TABLE [--where \"SQL\"] [--json]"),
         QString::fromUtf8("Tablonun satırları; --where bir SQL koşulu alır (sql komutunun erişimiyle)."),
         recordList,
         {tableArg,
          {QStringLiteral("--where"), QStringLiteral("\"SQL\""),
           QString::fromUtf8("satırları seçen SQL koşulu")},
          json},
         QStringLiteral("record list PSICIL --where \"FIRMA = 1\"")});
    table.add(
        {QStringLiteral("log list"),
         QStringLiteral("[--table TABLE] [--key KEY] [--json]"),
         QString::fromUtf8("Kayıt geçmişi (LOGLISTESI), en yenisi önce."),
         logList,
         {{QStringLiteral("--table"), QStringLiteral("TABLE"), QString::fromUtf8("yalnızca bu tablonun")},
          {QStringLiteral("--key"), QStringLiteral("KEY"), QString::fromUtf8("yalnızca bu kaydın")},
          json},
         QStringLiteral("log list --table PSICIL --key 12")});
}

} // namespace personel::cli
