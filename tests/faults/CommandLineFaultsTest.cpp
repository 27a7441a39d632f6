// What administrators type wrong, and several of them at once.

#include "CliRunner.h"
#include "ServicesFixture.h"
#include "services/DatabaseCatalog.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>

namespace personel::test {
namespace {

// Builds the tool's arguments by putting a data folder and a database URL in front of the command.
QStringList withData(const QString& dataDir, const QString& url, const QStringList& command)
{
    return QStringList{QStringLiteral("--data-dir"), dataDir, QStringLiteral("--db"), url} + command;
}

TEST(MissingDatabase, AMistypedFileIsNeverCreated)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    // typo.db is a path that must never come into being, while empty.db is made as a file of zero
    // bytes.
    const QString typo = dir.filePath(QStringLiteral("typo.db"));
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    // A read, a write and a schema dump, so that no kind of command creates or fills a database as
    // a side effect.
    const QList<QStringList> commands = {
        {QStringLiteral("setting"), QStringLiteral("get"), QStringLiteral("Sistem"), QStringLiteral("X")},
        {QStringLiteral("record"), QStringLiteral("insert"), QStringLiteral("PUNVAN"),
         QStringLiteral("UNVANADI=A")},
        {QStringLiteral("schema"), QStringLiteral("dump")},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        // A missing file fails with exit 1, says it was not found and points to init, and the
        // attempt does not create it.
        CliResult r = runPersonelCli(withData(data, QStringLiteral("sqlite:") + typo, command));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("bulunamadı"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("init"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(typo));
        // A zero-byte file is refused as empty and stays at zero bytes.
        r = runPersonelCli(withData(data, QStringLiteral("sqlite:") + empty, command));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("boş"))) << r.err.toStdString();
        EXPECT_EQ(QFile(empty).size(), 0);
    }
    // init is the way to a new database.
    CliResult r = runPersonelCli(withData(data, QStringLiteral("sqlite:") + typo, {QStringLiteral("init")}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Once init has run, a read of an absent key with --default exits 0.
    r = runPersonelCli(withData(data, QStringLiteral("sqlite:") + typo,
                                {QStringLiteral("setting"), QStringLiteral("get"), QStringLiteral("Sistem"),
                                 QStringLiteral("X"), QStringLiteral("--default"), QStringLiteral("7")}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

class CommandLineFaults : public ServicesTest
{
protected:
    QStringList args(const QStringList& command) const
    {
        return withData(m_db->tempPath() + QStringLiteral("/data"), m_db->url(), command);
    }
};

class EmptyDatabase : public DbTest
{
protected:
    // Counts the tables of the test database; -1 means the count query returned no row.
    int tables()
    {
        QSqlQuery q(database().connection());
        // SQLite lists its tables in sqlite_master, PostgreSQL in information_schema under the
        // public schema.
        q.exec(backend() == Backend::Sqlite
                   ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")
                   : QStringLiteral(
                         "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(EmptyDatabase, IsNotFilledByAnyCommandButInit)
{
    {
        // A database file that exists but holds no table.
        QSqlQuery q(database().connection());
        // Creating and then dropping a table makes sure the database has really been written to
        // before the check, yet holds no table.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE GECICI (A INTEGER)")));
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE GECICI")));
    }
    const QString data = database().tempPath() + QStringLiteral("/data");
    CliResult r = runPersonelCli(withData(
        data, database().url(),
        {QStringLiteral("setting"), QStringLiteral("get"), QStringLiteral("Sistem"), QStringLiteral("X")}));
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    // The refusal names the cause, and the command creates no table along the way.
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("hiç tablo yok"))) << r.err.toStdString();
    EXPECT_EQ(tables(), 0);
    r = runPersonelCli(withData(data, database().url(), {QStringLiteral("init")}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only init fills the database; more than 50 tables is taken as the full schema.
    EXPECT_GT(tables(), 50);
}

PERSONEL_DB_TEST_SUITE(EmptyDatabase);

TEST_P(CommandLineFaults, TextsWiderThanTheirColumnsAreRefusedOnBothDatabases)
{
    // The full schema exists first, so a refusal can only come from the width checks.
    SchemaUpgrade(services()).createAll();
    struct Case
    {
        const char* what;
        QStringList command;
        const char* message;
    };
    // Ş is outside ASCII, so 201 of them take 402 bytes in UTF-8. Because 200 of them (400 bytes)
    // are still accepted below, widths are counted in characters.
    const QString wide201(201, u'Ş');
    // Each setting part and the counter name is one character over its width, and the message must
    // name that width.
    const QList<Case> cases = {
        {"setting value",
         {QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Sistem"), QStringLiteral("K"),
          wide201},
         "200"},
        {"setting key",
         {QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Sistem"), wide201,
          QStringLiteral("1")},
         "200"},
        {"setting section",
         {QStringLiteral("setting"), QStringLiteral("set"), wide201, QStringLiteral("K"),
          QStringLiteral("1")},
         "200"},
        {"counter name", {QStringLiteral("counter"), QStringLiteral("next"), QString(51, u'C')}, "50"},
    };
    const int settingsBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = runPersonelCli(args(c.command));
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // The refused counter name left no counter row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME LIKE 'CCCC%'")).toInt(),
              0);
    // The start-up of the runs may store defaults, never the refused rows.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE LENGTH(VALUESTR) > 200 OR LENGTH(KEYNAME) "
                              "> 200 OR LENGTH(SECTIONSTR) > 200"))
            .toInt(),
        0);
    EXPECT_GE(scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt(), settingsBefore);
    // Exactly at the width is fine.
    const CliResult r =
        runPersonelCli(args({QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Sistem"),
                             QStringLiteral("K"), QString(200, u'Ş')}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST_P(CommandLineFaults, WorkstationsWritingOneSettingAtOnceAllSucceed)
{
    SchemaUpgrade(services()).createAll();
    // Four tool processes start together in each round, and all of them finish before the next
    // round begins, so rounds are ordered while the writers within a round race.
    constexpr int Writers = 4;
    constexpr int Rounds = 6;
    int failures = 0;
    QStringList errors;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (int w = 0; w < Writers; ++w) {
            auto p = std::make_unique<QProcess>();
            // Each value is writer-round, e.g. 2-5 for writer 2 in round 5, so the stored value
            // tells which round wrote last.
            p->start(personelCliPath(),
                     args({QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Sistem"),
                           QStringLiteral("Paylasilan"), QStringLiteral("%1-%2").arg(w).arg(round)}));
            running.push_back(std::move(p));
        }
        for (auto& p : running) {
            p->waitForFinished(60000);
            // A non-zero exit counts as a failure, and its standard error is kept for the report.
            if (p->exitCode() != 0) {
                ++failures;
                errors << QString::fromUtf8(p->readAllStandardError());
            }
        }
    }
    EXPECT_EQ(failures, 0) << errors.join(u'\n').toStdString();
    // Concurrent first writes of the key must still leave exactly one CONFIG row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME = 'Paylasilan'")).toInt(), 1);
    // Which writer of the last round wins is not fixed; the value must only come from round 5.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME = 'Paylasilan'"))
                    .toString()
                    .endsWith(QStringLiteral("-%1").arg(Rounds - 1)));
}

PERSONEL_DB_TEST_SUITE(CommandLineFaults);

} // namespace
} // namespace personel::test
