/*
 * Implements the init, schema dump and view list commands. init opens the raw environment,
 * creating a missing PostgreSQL database when it can, and refuses a database that already has
 * tables unless --force is given. It requires an administrator login only when tables already
 * exist. SchemaUpgrade then creates everything, repairs each catalogue table's columns under
 * --force, and rebuilds the views. schema dump prints each table's columns sorted by name, then
 * the views, as the database reports them. view list compares the catalogue's views with those
 * present and with their Guncelleme settings flag.
 */
#include "Cli.h"
#include "core/Errors.h"
#include "services/Access.h"
#include "services/DatabaseCatalog.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"
#include "services/SettingsStore.h"

#include <QJsonArray>
#include <QJsonObject>

namespace personel::cli {

namespace {

int init(Context& ctx, QStringList args)
{
    const bool force = takeFlag(args, QStringLiteral("--force"));
    expectArgs(args, 0, 0);
    // init works on rawEnv and opens it itself, while dump and view list take ctx.env().
    Environment& env = ctx.rawEnv();
    QString error;
    // Any other kind than Postgres, or a failed creation, throws the error that open or
    // createServerDatabase reported.
    if (!env.db->open(&error)) {
        // A server database that is not there yet is created when the login may do so.
        if (env.db->kind() != DbKind::Postgres || !Database::createServerDatabase(env.db->params(), &error))
            throw AppError(error);
        // After the server database is created, the environment is opened again.
        env.open();
    }
    const QStringList existing = listTables(*env.db);
    // Without --force any existing table refuses the run; the message gives the table count and
    // the database name.
    if (!existing.isEmpty() && !force)
        throw AppError(QString::fromUtf8("Veritabanı boş değil (%1 tablo var): %2\n"
                                         "Eksik tablo ve alanları tamamlamak için --force veriniz.")
                           .arg(existing.size())
                           .arg(env.db->displayName()));
    env.connect();
    // A new database is made without a login; completing an existing one is an administrator's job.
    if (!existing.isEmpty()) {
        ctx.login(env);
        Access(*env.services).requireAdministrator();
    }
    SchemaUpgrade upgrade(*env.services);
    // createAll runs in every case, and only --force adds the repair pass. Its returned column
    // names are collected as TABLE.COLUMN.
    upgrade.createAll();
    QStringList added;
    if (force)
        for (const TableDef& t : SchemaCatalogue::instance().tables())
            for (const QString& c : upgrade.RepairTable(t.name))
                added << t.name + u'.' + c;
    // Views over a table that got columns are made again (PostgreSQL fixed their "*").
    upgrade.EnsureViews();
    if (ctx.options.json) {
        // The table count is read again after creation, so it includes the new tables.
        ctx.printJson(QJsonObject{{QStringLiteral("database"), env.db->displayName()},
                                  {QStringLiteral("tables"), int(listTables(*env.db).size())},
                                  {QStringLiteral("addedColumns"), QJsonArray::fromStringList(added)}});
    } else {
        for (const QString& a : added)
            ctx.print(QString::fromUtf8("Eklenen alan: ") + a);
        ctx.print(QString::fromUtf8("Veritabanı hazır: %1 (%2 tablo)")
                      .arg(env.db->displayName())
                      .arg(listTables(*env.db).size()));
    }
    return 0;
}

int dump(Context& ctx, QStringList args)
{
    expectArgs(args, 0, 0);
    Environment& env = ctx.env();
    QJsonArray tables;
    for (const QString& t : listTables(*env.db)) {
        QList<ColumnInfo> columns = listColumns(*env.db, t);
        // Columns are sorted by name within each table; tables keep the order listTables gives.
        std::sort(columns.begin(), columns.end(),
                  [](const ColumnInfo& a, const ColumnInfo& b) { return a.name < b.name; });
        QJsonArray cols;
        for (const ColumnInfo& c : columns) {
            if (ctx.options.json)
                cols.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), c.type}});
            else
                ctx.print(t + u'\t' + c.name + u'\t' + c.type);
        }
        if (ctx.options.json)
            tables.append(QJsonObject{{QStringLiteral("table"), t}, {QStringLiteral("columns"), cols}});
    }
    QJsonArray views;
    for (const QString& v : listViews(*env.db)) {
        if (ctx.options.json)
            views.append(v);
        else
            ctx.print(v + QStringLiteral("\t(view)"));
    }
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("tables"), tables}, {QStringLiteral("views"), views}});
    return 0;
}

int viewList(Context& ctx, QStringList args)
{
    expectArgs(args, 0, 0);
    // Of these three commands, only view list checks for a login.
    Access(ctx.services()).requireLogin();
    Environment& env = ctx.env();
    const QStringList existing = listViews(*env.db);
    QJsonArray out;
    for (const ViewDef& v : SchemaCatalogue::instance().viewsInOrder()) {
        // The catalogue's name is upper-cased before it is looked up among the listed views.
        const bool exists = existing.contains(v.name.toUpper());
        // current reads the view's flagKey in the Guncelleme section, defaulting to "0"; only "1"
        // counts.
        const bool current = env.services->settings().ReadSetting(QStringLiteral("Guncelleme"), v.flagKey(),
                                                                  QStringLiteral("0")) == QStringLiteral("1");
        if (ctx.options.json)
            out.append(QJsonObject{{QStringLiteral("name"), v.name},
                                   {QStringLiteral("version"), v.version},
                                   {QStringLiteral("exists"), exists},
                                   {QStringLiteral("current"), current}});
        else
            ctx.print(QStringLiteral("%1\t%2\t%3")
                          .arg(v.name, v.version,
                               !exists   ? QStringLiteral("yok")
                               : current ? QStringLiteral("var")
                                         : QString::fromUtf8("var (eski sürüm)")));
    }
    if (ctx.options.json)
        ctx.printJson(QJsonObject{{QStringLiteral("views"), out}});
    return 0;
}

} // namespace

void registerSchemaCommands(CommandTable& table)
{
    // Each entry gives name, usage, help text, handler, option help and an example.
    table.add({QStringLiteral("view list"),
               QStringLiteral("[--json]"),
               QString::fromUtf8("Programın görünümleri, sürümleri ve veritabanında olup olmadıkları."),
               viewList,
               {{QStringLiteral("--json"), QString(), QString::fromUtf8("görünümler JSON olarak")}},
               QStringLiteral("--db sqlite:/srv/personel/personel.db view list")});
    table.add({QStringLiteral("init"),
               QStringLiteral("[--force] [--json]"),
               QString::fromUtf8("Bu sürümün eksiksiz, boş veritabanını kurar (dolu veritabanında --force "
                                 "olmadan reddedilir)."),
               init,
               {{QStringLiteral("--force"), QString(),
                 QString::fromUtf8("dolu veritabanında eksik tablo ve alanları tamamlar")},
                {QStringLiteral("--json"), QString(),
                 QString::fromUtf8("veritabanı, tablo sayısı ve eklenen alanlar JSON olarak")}},
               QStringLiteral("--db sqlite:/srv/personel/personel.db init")});
    table.add(
        {QStringLiteral("schema dump"),
         QStringLiteral("[--json]"),
         QString::fromUtf8("Tablolar ve alanları, veritabanının bildirdiği tipleriyle."),
         dump,
         {{QStringLiteral("--json"), QString(), QString::fromUtf8("tablolar ve görünümler JSON olarak")}},
         QStringLiteral("--db sqlite:/srv/personel/personel.db schema dump")});
}

} // namespace personel::cli
