/*
 * Implements the record insert, update, delete, list and log list commands. Each handler resolves
 * the typed table name through tableName and checks read or write access with Access. It then
 * drives a TDDSet dataset through the RecordValues helpers, which open the dataset, parse the
 * COLUMN=VALUE arguments, save or remove the row and print the results. Writing handlers call
 * useAuditUser before saving so the audit trail has a user name. registerRecordCommands adds each
 * command to the CommandTable with its usage, help text, handler, option help and an example.
 */
#include "Cli.h"
#include "RecordValues.h"
#include "core/Errors.h"
#include "core/TurkishText.h"
#include "services/Access.h"
#include "services/DDSet.h"
#include "services/DatabaseCatalog.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonObject>

namespace personel::cli {

namespace {

// The table as the program names it (the counter and the audit trail are keyed by the name). Only
// tables of the program's catalogue, or tables the database itself lists (an installation's own):
// a typed name never reaches a statement as typed.
QString tableName(Services& s, const QString& arg)
{
    // A catalogue hit returns the catalogue's spelling of the name rather than the typed text.
    if (const TableDef* t = SchemaCatalogue::instance().table(arg))
        return t->name;
    const QString upper = asciiUpper(arg);
    // LOGLISTESI is accepted by name without consulting the catalogue or the database's listing.
    if (upper == QStringLiteral("LOGLISTESI"))
        return upper;
    // Names the database lists match case-insensitively in ASCII and come back upper-cased: typing
    // "ozel" for a listed "Ozel" yields "OZEL".
    for (const QString& t : listTables(s.db()))
        if (asciiUpper(t) == upper)
            return upper;
    // Only the first 60 characters of the typed name are echoed in the error.
    throw AppError(QString::fromUtf8("Böyle bir tablo yok: %1").arg(arg.left(60)));
}

int recordInsert(Context& ctx, QStringList args)
{
    // --count is taken out of args first, so expectArgs sees only TABLE and the assignments.
    const QString countText = takeOption(args, QStringLiteral("--count"));
    expectArgs(args, 1, -1);
    // Without --count one row is added; a given count must pass positiveValue.
    const int count = countText.isEmpty() ? 1 : positiveValue(QStringLiteral("--count"), countText);
    Services& s = ctx.services();
    const QString table = tableName(s, args[0]);
    // Access is checked before the dataset is opened, so a refused user never reaches the table's
    // columns.
    Access(s).requireTableWrite(table);
    TDDSet ds(s);
    // The empty open supplies the columns that parseAssignments maps names against.
    openEmpty(ds, table);
    const QList<Assignment> assignments = parseAssignments(ds, table, args.mid(1));
    useAuditUser(s);
    QJsonArray keys;
    // Each pass appends a new row with the same assignments. A failure returns at once with the
    // failure exit code, and rows posted in earlier passes are not undone here.
    for (int i = 0; i < count; ++i) {
        if (!saveRow(ds, assignments, true))
            return failed(ctx, ds);
        // The first column's value after post is reported as the new row's key: collected for
        // JSON, or printed one per line.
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
    // At least TABLE, KEY and one assignment are required.
    expectArgs(args, 3, -1);
    Services& s = ctx.services();
    const QString table = tableName(s, args[0]);
    Access(s).requireTableWrite(table);
    TDDSet ds(s);
    // openByKey throws unless exactly one row has this first-column value, so edit works on that
    // row.
    openByKey(s, ds, table, args[1]);
    const QList<Assignment> assignments = parseAssignments(ds, table, args.mid(2));
    useAuditUser(s);
    if (!saveRow(ds, assignments, false))
        return failed(ctx, ds);
    // On success the plain output prints nothing; only --json reports the key.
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
    // removeRow reads the key before deleting, so it can report it afterwards.
    return removeRow(ctx, ds);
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
    // Rows are ordered by the first column.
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
    // Reading the audit trail needs read access to LOG, not to LOGLISTESI.
    Access(ctx.services()).requireTableRead(QStringLiteral("LOG"));
    TDDSet ds(ctx.services());
    ds.eTableName = QStringLiteral("LOGLISTESI");
    ds.eColumns = QStringLiteral("LOGID,TARIH,SAAT,KULLANICI,ISLEM,TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK");
    QStringList conditions;
    if (!table.isEmpty())
        conditions << QStringLiteral("TABLOADI = ") + Dialect::quoteText(tableName(ctx.services(), table));
    if (!key.isEmpty())
        conditions << QStringLiteral("KAYITNO = ") + Dialect::quoteText(key);
    // With neither option the filter is empty and every audit row is listed, highest LOGID first.
    ds.eFilter = conditions.join(QStringLiteral(" AND "));
    ds.eOrder = QStringLiteral("LOGID DESC");
    ds.open();
    printRows(ctx, ds);
    return 0;
}

} // namespace

void registerRecordCommands(CommandTable& table)
{
    // The OptionHelp values are built once and shared by the entries below.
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
