/*
 * Tests the schema upgrade service and the command-line init on each supported database. Each
 * parameterised test first runs the full creation through init(). It then checks that catalogue
 * columns exist with matching types, that a current database gets no schema statements, that
 * dropped columns are repaired, and that failed steps keep their flags and are retried. Views are
 * remade only for a new version, and the calendar is filled around a fixed clock. DdlCounter
 * listens to the database's statementStarting signal so a test can assert which CREATE/ALTER/DROP
 * statements ran. Step flags are read straight from the CONFIG table.
 */
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "services/DatabaseCatalog.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace personel;
using namespace personel::test;

namespace {

// Maps a catalogue column type to the spelling listColumns reports, so the two can be compared as
// strings. All four whole-number kinds report "integer", and both text kinds carry their length,
// e.g. a Text column of length 30 gives "text(30)". The empty string after the switch is reached
// only for a value outside the enum, and it then fails the comparison.
QString expectedType(const ColumnDef& c)
{
    using T = ColumnDef::Type;
    switch (c.type) {
    case T::Integer:
    case T::SmallInt:
    case T::Flag:
    case T::Identity:
        return QStringLiteral("integer");
    case T::Float:
        return QStringLiteral("float");
    case T::Text:
    case T::FixedText:
        return QStringLiteral("text(%1)").arg(c.length);
    case T::Memo:
        return QStringLiteral("memo");
    case T::DateTime:
        return QStringLiteral("datetime");
    case T::Blob:
        return QStringLiteral("blob");
    }
    return {};
}

// Counts the statements that change the schema while it lives.
struct DdlCounter
{
    // The lambda captures this, so the connection is held in a field and cut in the destructor;
    // without that a signal after the counter's scope ends would write through a dangling pointer.
    explicit DdlCounter(Database& db)
    {
        connection = QObject::connect(&db, &Database::statementStarting, [this](const QString& sql) {
            // Matches a statement that begins, after optional blanks, with CREATE, ALTER or DROP
            // as a whole word in any case. For example "  create table X" counts, while "INSERT
            // ..." and "DELETE ..." do not. The pattern is static, so it is compiled once for all
            // counters.
            static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
            if (ddl.match(sql).hasMatch())
                statements << sql;
        });
    }
    ~DdlCounter() { QObject::disconnect(connection); }
    QStringList statements;
    QMetaObject::Connection connection;
};

} // namespace

// Fixture shared by the parameterised schema tests. init() builds the whole schema through
// SchemaUpgrade::createAll, and flag() reads one step flag's VALUESTR from CONFIG, with section
// and key quoted as SQL text by the dialect.
class Schema : public ServicesTest
{
protected:
    void init() { SchemaUpgrade(services()).createAll(); }
    QString flag(const QString& section, const QString& key)
    {
        return scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = %1 AND KEYNAME = %2")
                          .arg(Dialect::quoteText(section), Dialect::quoteText(key)))
            .toString();
    }
};

// Compares the live columns of each catalogue table with its definition position by position. Live
// names are expected in upper case, so a column defined as "Adi" must come back as "ADI". The size
// assertion runs before the loop so that an extra or missing column stops the table before indexes
// go out of step.
TEST_P(Schema, InitCreatesEveryCatalogueColumnWithAFittingType)
{
    init();
    int columns = 0;
    for (const TableDef& t : SchemaCatalogue::instance().tables()) {
        const QList<ColumnInfo> have = listColumns(db(), t.name);
        ASSERT_FALSE(have.isEmpty()) << t.name.toStdString();
        ASSERT_EQ(have.size(), t.columns.size()) << t.name.toStdString();
        for (int i = 0; i < have.size(); ++i) {
            EXPECT_EQ(have[i].name, t.columns[i].name.toUpper()) << t.name.toStdString();
            EXPECT_EQ(have[i].type, expectedType(t.columns[i]))
                << t.name.toStdString() << '.' << have[i].name.toStdString();
            ++columns;
        }
    }
    // A floor on the number of checked columns catches a catalogue that was loaded only in part,
    // where every per-table comparison would still pass.
    EXPECT_GT(columns, 1000);
    // A few the payroll, card and user work stand on.
    for (const auto& [table, column] : QList<QPair<QString, QString>>{{"PBORDRO", "BORDROID"},
                                                                      {"PBORDRO", "KKTCVERGIMATRAHI"},
                                                                      {"PBORDRO", "HAYATSIND2"},
                                                                      {"PSICIL", "SICILID"},
                                                                      {"PSICIL", "PDKSKARTNO"},
                                                                      {"PPARAMETRE", "AGITUTAR"},
                                                                      {"USER", "SHIFTUSER"},
                                                                      {"FORMLAR", "FORMADI"},
                                                                      {"PBORDROIZIN", "PBORDROIZINID"},
                                                                      {"DOVIZISL", "KUR1"}})
        EXPECT_TRUE(columnExists(db(), table, column)) << table.toStdString() << '.' << column.toStdString();
    // Every step is marked done.
    for (const SchemaUpgrade::Flag& f : SchemaUpgrade::allFlags())
        EXPECT_EQ(flag(f.section, f.key), f.doneValue()) << f.key.toStdString();
}

// On a database that init() has just made current, the startup steps and the user-table upgrade
// must find nothing to do. They must issue no schema statement and show the user no message.
TEST_P(Schema, StartOnACurrentDatabaseRunsNoDdl)
{
    init();
    DdlCounter ddl(db());
    SchemaUpgrade up(services());
    up.runStartupSteps();
    up.UpgradeUserTable();
    EXPECT_TRUE(ddl.statements.isEmpty()) << ddl.statements.join(u'\n').toStdString();
    EXPECT_TRUE(io.messages().isEmpty());
}

// RepairTable returns the names of the columns it added, so the first call lists ALERJI and the
// second call lists none.
TEST_P(Schema, RepairTableBringsBackADroppedColumn)
{
    init();
    // PostgreSQL drops the card views with the column; the repair makes them again.
    exec(QStringLiteral("ALTER TABLE PSICIL DROP COLUMN ALERJI") +
         (backend() == Backend::Postgres ? QStringLiteral(" CASCADE") : QString()));
    ASSERT_FALSE(columnExists(db(), QStringLiteral("PSICIL"), QStringLiteral("ALERJI")));
    EXPECT_EQ(SchemaUpgrade(services()).RepairTable(QStringLiteral("PSICIL")),
              QStringList{QStringLiteral("ALERJI")});
    EXPECT_TRUE(columnExists(db(), QStringLiteral("PSICIL"), QStringLiteral("ALERJI")));
    // EnsureViews recreates the card views that the PostgreSQL CASCADE dropped. COUNT(ALERJI)
    // counts only non-null values, so it gives 0 on the repaired, empty column as long as the view
    // can be read.
    SchemaUpgrade(services()).EnsureViews();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(ALERJI) FROM QPSICIL")).toInt(), 0);
    EXPECT_TRUE(SchemaUpgrade(services()).RepairTable(QStringLiteral("PSICIL")).isEmpty())
        << "runs twice without harm";

    // A table the program does not know gets the single key column by the house rule.
    SchemaUpgrade(services()).RepairTable(QStringLiteral("YENITABLO"));
    EXPECT_TRUE(columnExists(db(), QStringLiteral("YENITABLO"), QStringLiteral("YENITABLOID")));
}

// The catalogue is a process-wide singleton, so the broken definition is swapped in only for one
// UpgradeSchema1 run and the good one is put back at once. Setting the flag to "1" marks the
// vizite step as pending. It stays "1" after the refused CREATE, turns "0" after the successful
// retry, and a "0" flag stops the step even when the table is gone again.
TEST_P(Schema, FailedStepKeepsItsFlagAndIsTriedAgain)
{
    init();
    SchemaCatalogue& cat = SchemaCatalogue::instance();
    const TableDef good = *cat.table(QStringLiteral("PVIZITE"));
    exec(QStringLiteral("DROP TABLE PVIZITE"));
    settings().WriteSetting(QStringLiteral("Genel"), QStringLiteral("Personel Vizite Tablosunu Olustur"),
                            QStringLiteral("1"));

    // A definition the database refuses: the same column twice.
    TableDef broken = good;
    broken.columns.append(broken.columns.first());
    cat.add(broken);
    SchemaUpgrade(services()).UpgradeSchema1();
    cat.add(good);
    EXPECT_EQ(flag(QStringLiteral("Genel"), QStringLiteral("Personel Vizite Tablosunu Olustur")),
              QStringLiteral("1"));
    EXPECT_FALSE(tableExists(db(), QStringLiteral("PVIZITE")));
    EXPECT_EQ(io.texts(ScriptedUserIo::Message::Error).size(), 1) << "the failure is reported";

    SchemaUpgrade(services()).UpgradeSchema1();
    EXPECT_TRUE(tableExists(db(), QStringLiteral("PVIZITE")));
    EXPECT_EQ(flag(QStringLiteral("Genel"), QStringLiteral("Personel Vizite Tablosunu Olustur")),
              QStringLiteral("0"));

    // Done steps never run again, even when their object went away.
    exec(QStringLiteral("DROP TABLE PVIZITE"));
    DdlCounter ddl(db());
    SchemaUpgrade(services()).UpgradeSchema1();
    EXPECT_TRUE(ddl.statements.isEmpty());
}

// The LOGLISTESI view at version "2" already exists after init(), so no statement runs. Version
// "3" costs exactly two statements, a drop and a create, and records its own flag "LOGLISTESI 3
// Olusturuldu" as "1". Unlike the vizite step, these view flags use "1" for done and "0" for not
// made.
TEST_P(Schema, ViewIsMadeOncePerVersion)
{
    init();
    SchemaUpgrade up(services());
    DdlCounter ddl(db());
    EXPECT_TRUE(up.CreateView(QStringLiteral("2"), QStringLiteral("LOGLISTESI"),
                              QStringLiteral("SELECT LOGID FROM [LOG]"), true, false));
    EXPECT_TRUE(ddl.statements.isEmpty()) << "version 2 exists already";
    EXPECT_TRUE(up.CreateView(QStringLiteral("3"), QStringLiteral("LOGLISTESI"),
                              QStringLiteral("SELECT LOGID, [USER] AS KULLANICI FROM [LOG]"), true, false));
    EXPECT_EQ(ddl.statements.size(), 2) << "dropped and made again";
    EXPECT_EQ(flag(QStringLiteral("Guncelleme"), QStringLiteral("LOGLISTESI 3 Olusturuldu")),
              QStringLiteral("1"));
    // A fresh log row proves the version-3 view really replaced the old one, since only the new
    // definition has the KULLANICI column.
    services().WriteLog(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("Y"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGLISTESI WHERE KULLANICI IS NOT NULL")).toInt(),
              1);
    // A view that cannot be made keeps its flag.
    EXPECT_FALSE(up.CreateView(QStringLiteral("1"), QStringLiteral("[BOZUK]"),
                               QStringLiteral("SELECT NOSUCH FROM NOWHERE"), true, false));
    EXPECT_EQ(flag(QStringLiteral("Guncelleme"), QStringLiteral("[BOZUK] 1 Olusturuldu")),
              QStringLiteral("0"));
}

// Only TAKVIM is created here; init() is not run. With the clock fixed at 2024-02-29, the calendar
// spans from 1699 days before to 8540 days after that date, giving 1699 + 8540 + 1 = 10240 days.
// The distinct count equals the row count, so each day appears once.
TEST_P(Schema, CalendarHoldsOneRowPerDay)
{
    ensureTables(db(), {QStringLiteral("TAKVIM")});
    clock().setFixed(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    SchemaUpgrade up(services());
    up.FillCalendar();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TAKVIM")).toInt(), 10240);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT TARIH) FROM TAKVIM")).toInt(), 10240);
    EXPECT_EQ(QDate::fromString(scalar(QStringLiteral("SELECT MIN(TARIH) FROM TAKVIM")).toString().left(10),
                                Qt::ISODate),
              QDate(2024, 2, 29).addDays(-1699));
    EXPECT_EQ(QDate::fromString(scalar(QStringLiteral("SELECT MAX(TARIH) FROM TAKVIM")).toString().left(10),
                                Qt::ISODate),
              QDate(2024, 2, 29).addDays(8540));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TAKVIM WHERE TARIH = '2024-02-29'")).toInt(), 1);
    // February 2028 is a leap month with 29 rows, and February 2027 has 28, so day stepping
    // follows the real calendar.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM TAKVIM WHERE TARIH >= '2028-02-01' AND TARIH < '2028-03-01'"))
                  .toInt(),
              29);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM TAKVIM WHERE TARIH >= '2027-02-01' AND TARIH < '2027-03-01'"))
                  .toInt(),
              28);

    DdlCounter ddl(db());
    exec(QStringLiteral("DELETE FROM TAKVIM WHERE TARIH > '2030-01-01'"));
    up.FillCalendar();
    // After rows past 2030 are deleted, a second FillCalendar does not refill to the full span,
    // because a calendar that already reaches today is left as it is.
    EXPECT_LT(scalar(QStringLiteral("SELECT COUNT(*) FROM TAKVIM")).toInt(), 10240)
        << "a calendar up to today is kept";
}

PERSONEL_DB_TEST_SUITE(Schema);

// Runs the real command-line program against a SQLite and a PostgreSQL database. A second init
// must refuse with exit code 1 and the "database not empty" message, and init --force must
// succeed. The schema dumps of both backends must then be identical text.
TEST(SchemaCli, InitGivesTheSameSchemaOnBothDatabasesAndRefusesASecondRun)
{
    TestDatabase lite(Backend::Sqlite);
    TestDatabase pg(Backend::Postgres);
    QStringList dumps;
    for (TestDatabase* d : {&lite, &pg}) {
        const QStringList common = {QStringLiteral("--data-dir"), d->tempPath() + QStringLiteral("/data"),
                                    QStringLiteral("--db"), d->url()};
        CliResult r = runPersonelCli(common + QStringList{QStringLiteral("init")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = runPersonelCli(common + QStringList{QStringLiteral("init")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("Veritabanı boş değil"))) << r.err.toStdString();
        r = runPersonelCli(common + QStringList{QStringLiteral("init"), QStringLiteral("--force")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = runPersonelCli(common + QStringList{QStringLiteral("schema"), QStringLiteral("dump")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        dumps << r.out;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_GT(dumps[0].count(u'\n'), 1000);
    // Each dump line is tab-separated, table, column and type for a column, or table and "(view)"
    // for a view.
    EXPECT_TRUE(dumps[0].contains(QStringLiteral("PBORDRO\tBORDROID\tinteger\n")));
    EXPECT_TRUE(dumps[0].contains(QStringLiteral("LOGLISTESI\t(view)\n")));
}

// Points the command line at a PostgreSQL database that does not exist yet and expects init to
// create it with an ICU collation ("i") for the tr-TR locale. section(u'/', 0, -2) cuts the last
// path segment, the database name, from the admin URL. The process id keeps the new name apart
// from other concurrent runs.
TEST(SchemaCli, InitCreatesAMissingServerDatabase)
{
    TestDatabase admin(Backend::Postgres);
    const QString url = admin.url().section(u'/', 0, -2) + QStringLiteral("/YeniFirma_") +
                        QString::number(QCoreApplication::applicationPid());
    const CliResult r =
        runPersonelCli({QStringLiteral("--data-dir"), admin.tempPath() + QStringLiteral("/data"),
                        QStringLiteral("--db"), url, QStringLiteral("init")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QSqlQuery q(admin.connection());
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT datlocprovider, daticulocale FROM pg_database WHERE datname = 'YeniFirma_%1'")
            .arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("i"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("tr-TR"));
    // WITH (FORCE) drops the database even if the finished command left a session attached.
    q.exec(QStringLiteral("DROP DATABASE \"YeniFirma_%1\" WITH (FORCE)")
               .arg(QCoreApplication::applicationPid()));
}
