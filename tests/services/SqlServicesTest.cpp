#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

class SqlServices : public ServicesTest
{};

TEST_P(SqlServices, QuotedTextAndDateLiteralsRoundTrip)
{
    Services& s = services();
    ASSERT_TRUE(s.RunSqlW(QStringLiteral("CREATE TABLE T (ID INTEGER, AD VARCHAR(30), D %1)")
                              .arg(s.dialect().dateTimeType()))
                    .ok());
    const QDate feb1(2012, 2, 1);
    // One row through a literal, one through a bound date: both must compare equal to the literal.
    ASSERT_TRUE(s.RunSqlW(QStringLiteral("INSERT INTO T (ID, AD, D) VALUES (1, %1, %2)")
                              .arg(s.QuoteText(QStringLiteral("O'Brien")), s.SqlDate(feb1)))
                    .ok());
    ASSERT_TRUE(s.RunSqlW(QStringLiteral("INSERT INTO T (ID, AD, D) VALUES (?, ?, ?)"),
                          {2, QStringLiteral("x"), feb1})
                    .ok());
    ASSERT_TRUE(s.RunSqlW(QStringLiteral("INSERT INTO T (ID, AD, D) VALUES (?, ?, ?)"),
                          {3, QStringLiteral("y"), QDateTime(QDate(2012, 3, 31), QTime(13, 45, 0))})
                    .ok());
    EXPECT_EQ(s.LookupNumber(QStringLiteral("SELECT COUNT(*) FROM T WHERE D = ") + s.SqlDate(feb1)), 2);
    EXPECT_EQ(s.LookupText(QStringLiteral("SELECT AD FROM T WHERE ID = 1")), QStringLiteral("O'Brien"));
    EXPECT_EQ(s.LookupNumber(QStringLiteral("SELECT COUNT(*) FROM T WHERE D > ") + s.SqlDate(feb1)), 1);
    EXPECT_EQ(s.LookupNumber(QStringLiteral("SELECT COUNT(*) FROM T WHERE D = ") +
                             s.SqlDateTime(QDateTime(QDate(2012, 3, 31), QTime(13, 45, 0)))),
              1);
    SqlResult r = s.RunSqlW(QStringLiteral("SELECT D FROM T WHERE ID = 3"));
    EXPECT_EQ(r.value(QStringLiteral("d")).toDateTime(), QDateTime(QDate(2012, 3, 31), QTime(13, 45, 0)))
        << "field names match without regard to case";
    // The compatibility functions read the stored dates on both databases.
    EXPECT_EQ(s.LookupText(s.TranslateUserSql(QStringLiteral(
                  "SELECT CAST(YEAR(D) AS VARCHAR(4)) || '/' || CAST(MONTH(D) AS VARCHAR(2)) || '/' || "
                  "CAST(DAY(D) AS VARCHAR(2)) FROM T WHERE ID = 1"))),
              QStringLiteral("2012/2/1"));
    EXPECT_EQ(s.LookupNumber(QStringLiteral("SELECT COUNT(*) FROM T WHERE %1 = 3")
                                 .arg(s.dialect().datePart(QStringLiteral("MONTH"), QStringLiteral("D")))),
              1);
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(SqlServices, CompatibilityFunctionsAndTurkishCase)
{
    Services& s = services();
    EXPECT_EQ(s.LookupText(QStringLiteral("SELECT UPPER_TR('i')")), QString::fromUtf8("İ"));
    EXPECT_EQ(s.LookupText(QStringLiteral("SELECT UPPER_TR('ışık istanbul')")),
              QString::fromUtf8("IŞIK İSTANBUL"));
    EXPECT_EQ(s.LookupText(QStringLiteral("SELECT LOWER_TR('IŞIK İ')")), QString::fromUtf8("ışık i"));
    EXPECT_EQ(s.LookupNumber(s.TranslateUserSql(QStringLiteral("SELECT ISNULL(NULL, 7)"))), 7);
    EXPECT_EQ(s.LookupNumber(s.TranslateUserSql(QStringLiteral("SELECT ISNULL(2.5, 0)"))), 2.5);
    clock().setFixed(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    const QString now = s.LookupText(QStringLiteral("SELECT GETDATE()"));
    EXPECT_FALSE(now.isEmpty());
    EXPECT_EQ(s.LookupNumber(s.TranslateUserSql(QStringLiteral("SELECT MONTH('2012-02-01')"))), 2);
    EXPECT_EQ(s.LookupText(s.TranslateUserSql(
                  QStringLiteral("SELECT [KEYNAME] FROM [CONFIG] WHERE [SECTIONSTR] = 'TL'"))),
              QStringLiteral("TL Std Kusurat"));
    EXPECT_TRUE(io.messages().isEmpty()) << io.messages().first().text.toStdString();
}

TEST_P(SqlServices, FailurePolicyOfEachRunner)
{
    Services& s = services();
    const QString badCommand = QStringLiteral("UPDATE NO_SUCH_TABLE SET A = 1");
    const QString badQuery = QStringLiteral("SELECT A FROM NO_SUCH_TABLE");

    EXPECT_FALSE(s.RunSql(badCommand).ok());
    ASSERT_EQ(io.messages().size(), 1);
    EXPECT_EQ(io.messages()[0].kind, Kind::Status);
    io.clear();

    EXPECT_FALSE(s.RunSql(badQuery).ok());
    EXPECT_TRUE(io.messages().isEmpty()) << "RunSql fails queries silently";

    for (auto run : {&Services::RunSqlW, &Services::RunSqlL}) {
        io.clear();
        EXPECT_FALSE((s.*run)(badCommand, {}).ok());
        ASSERT_EQ(io.texts(Kind::Error).size(), 1);
        EXPECT_TRUE(io.texts(Kind::Error)[0].endsWith(QStringLiteral(" ") + badCommand))
            << "the statement is named";
        io.clear();
        EXPECT_FALSE((s.*run)(badQuery, {}).ok());
        ASSERT_EQ(io.texts(Kind::Error).size(), 1);
        EXPECT_TRUE(io.texts(Kind::Error)[0].startsWith(QStringLiteral("Query Calismadi : ")));
    }

    for (auto run : {&Services::RunSql2, &Services::RunSql3, &Services::RunSql4, &Services::RunSql5,
                     &Services::RunSql6}) {
        io.clear();
        EXPECT_THROW((s.*run)(badCommand, {}), AppError) << "commands fail to the caller";
        EXPECT_FALSE((s.*run)(badQuery, {}).ok());
        ASSERT_EQ(io.texts(Kind::Information).size(), 1);
        EXPECT_TRUE(io.texts(Kind::Information)[0].startsWith(QStringLiteral("Query Calismadi : ")));
    }

    io.clear();
    EXPECT_FALSE(s.RecordExists(badQuery));
    EXPECT_EQ(io.texts(Kind::Error).size(), 1);
    io.clear();
    EXPECT_FALSE(s.RecordExistsQuiet(badQuery));
    EXPECT_EQ(io.texts(Kind::Error).size(), 0);
    EXPECT_EQ(io.texts(Kind::Status).size(), 1);
    io.clear();
    EXPECT_EQ(s.LookupText(badQuery), QString());
    ASSERT_EQ(io.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(io.texts(Kind::Error)[0].startsWith(QStringLiteral("SQLLookup: ") + badQuery));
    io.clear();
    EXPECT_EQ(s.LookupNumber(badQuery), 0);
    EXPECT_EQ(io.texts(Kind::Information).size(), 1);

    // Row tests and look-ups on good statements.
    io.clear();
    SqlResult row;
    EXPECT_TRUE(s.RecordExists(QStringLiteral("SELECT KEYNAME, VALUESTR FROM CONFIG WHERE SECTIONSTR = ?"),
                               {QStringLiteral("TL")}, &row));
    EXPECT_EQ(row.value(QStringLiteral("VALUESTR")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(s.RecordExists(QStringLiteral("SELECT 1 FROM CONFIG WHERE SECTIONSTR = 'none'")));
    EXPECT_EQ(s.LookupText(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'none'")),
              QString());
    EXPECT_EQ(s.LookupNumber(QStringLiteral("SELECT NULL")), 0);
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(SqlServices, CommandsReportRowsAndQueriesIterate)
{
    Services& s = services();
    ASSERT_TRUE(s.RunSqlW(QStringLiteral("CREATE TABLE N (V INTEGER)")).ok());
    for (int i = 1; i <= 3; ++i)
        s.RunSqlW(QStringLiteral("INSERT INTO N (V) VALUES (?)"), {i});
    EXPECT_EQ(s.RunSqlW(QStringLiteral("UPDATE N SET V = V + 10 WHERE V > 1")).rowsAffected(), 2);
    SqlResult r = s.RunSqlW(QStringLiteral("  SELECT V FROM N ORDER BY V"));
    QList<int> seen;
    for (; !r.eof(); r.next())
        seen << r.value(0).toInt();
    EXPECT_EQ(seen, (QList<int>{1, 12, 13}));
    EXPECT_TRUE(s.RunSqlW(QStringLiteral("SELECT V FROM N WHERE V > 100")).eof());
}

TEST_P(SqlServices, CounterStartsAtOneAndKeepsTheNextFreeNumber)
{
    Services& s = services();
    EXPECT_EQ(s.NextCounter(QStringLiteral("PSICIL")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'PSICIL'")).toInt(), 2);
    EXPECT_EQ(s.NextCounterQ(QStringLiteral("PSICIL")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'PSICIL'")).toInt(), 3);
    EXPECT_EQ(s.NextCounter(QStringLiteral("PBORDRO")), 1) << "each table has its own counter";
    exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO = 59 WHERE TABLENAME = 'PSICIL'"));
    EXPECT_EQ(s.NextCounter(QStringLiteral("PSICIL")), 59);
    EXPECT_EQ(s.NextCounter(QStringLiteral("O'Brien")), 1) << "names are bound, not pasted";

    exec(QStringLiteral("DROP TABLE SAYACLAR"));
    try {
        s.NextCounter(QStringLiteral("PSICIL"));
        FAIL() << "a missing counter table must not hand out a key";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QString::fromUtf8("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")));
    }
}

TEST_P(SqlServices, TwoProcessesDrawDistinctKeys)
{
    // Two workstations drawing at the same time: 1..1000, each exactly once.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList args = {QStringLiteral("--db"),       database().url(),
                              QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                              QStringLiteral("counter"),    QStringLiteral("next"),
                              QStringLiteral("CONC"),       QStringLiteral("--count"),
                              QStringLiteral("500")};
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(PERSONEL_BINARY_DIR "/src/cli/personel-cli"), args);
    }
    QSet<int> keys;
    int total = 0;
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QList<QByteArray> lines = p->readAllStandardOutput().trimmed().split('\n');
        for (const QByteArray& l : lines) {
            keys.insert(l.toInt());
            ++total;
        }
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(keys.size(), 1000) << "a key was handed out twice";
    EXPECT_TRUE(keys.contains(1) && keys.contains(1000) && !keys.contains(0) && !keys.contains(1001));
}

TEST_P(SqlServices, RoundAmountFollowsTheDecimalsSetting)
{
    Services& s = services();
    EXPECT_EQ(s.RoundAmount(0.125), 0.13);
    EXPECT_EQ(s.RoundAmount(2284.715), 2284.72);
    settings().WriteSetting(QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), QStringLiteral("0"));
    s.loadStartupSettings();
    struct Case
    {
        double in, out;
    };
    for (const Case& c : {Case{2.5, 3}, Case{3.5, 4}, Case{-2.5, -2}, Case{0.125, 0}, Case{1234.5, 1235}})
        EXPECT_EQ(s.RoundAmount(c.in), c.out) << c.in;
}

TEST_P(SqlServices, ErrorLogWrittenWhenShowingIsOff)
{
    Services& s = services();
    settings().WriteSetting(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"),
                            QStringLiteral("0"));
    s.session().userCode = QStringLiteral("S");
    clock().setFixed(QDateTime(QDate(2012, 3, 31), QTime(14, 5, 9)));
    EXPECT_FALSE(s.RunSqlW(QStringLiteral("SELECT A FROM NO_SUCH_TABLE")).ok());
    EXPECT_FALSE(s.RunSqlW(QStringLiteral("SELECT B FROM NO_SUCH_TABLE")).ok());
    EXPECT_TRUE(io.texts(Kind::Error).isEmpty());
    IniFile log(s.errorLogPath());
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys(QStringLiteral("31.03.2012"));
    ASSERT_EQ(keys.size(), 2) << "two errors in the same second are both kept";
    EXPECT_EQ(keys[0], QStringLiteral("14:05:09 : S"));
    EXPECT_TRUE(log.value(QStringLiteral("31.03.2012"), keys[1], {})
                    .startsWith(QStringLiteral("Query Calismadi : ")));

    settings().WriteSetting(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"),
                            QStringLiteral("0"));
    settings().WriteSetting(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"),
                            QStringLiteral("1"));
    QFile::remove(s.errorLogPath());
    s.ReportError(QStringLiteral("shown only"));
    EXPECT_EQ(io.texts(Kind::Error), QStringList{QStringLiteral("shown only")});
    EXPECT_FALSE(QFile::exists(s.errorLogPath()));
}

TEST_P(SqlServices, FullErrorLogIsPutAsideAndANewOneStarted)
{
    Services& s = services();
    settings().WriteSetting(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"),
                            QStringLiteral("0"));
    clock().setFixed(QDateTime(QDate(2012, 3, 31), QTime(14, 5, 9)));
    {
        QFile big(s.errorLogPath());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(5 * 1024 * 1024, 'x'));
    }
    s.ReportError(QStringLiteral("after rotation"));
    EXPECT_TRUE(
        QFile::exists(s.ProgramFolder(QStringLiteral("Errors")) + QStringLiteral("31.03.2012ErrorLog.Txt")));
    IniFile log(s.errorLogPath());
    ASSERT_TRUE(log.load());
    EXPECT_EQ(log.keys(QStringLiteral("31.03.2012")).size(), 1);
}

TEST_P(SqlServices, LongStatementWritesOneLogRow)
{
    Services& s = services();
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL Log tutma aktif"),
                            QStringLiteral("1"));
    s.loadStartupSettings();
    s.session().auditUser = QStringLiteral("S (MUHASEBE1)");
    clock().setFixed(QDateTime(QDate(2012, 3, 31), QTime(14, 0, 0)));
    const QString slow = QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME <> 'it''s slow'");
    // The statement "takes" four seconds on the program clock.
    QObject::connect(&db(), &Database::statementStarting, [&](const QString& sql) {
        if (sql == slow)
            clock().advance(4000);
    });
    s.RunSqlW(QStringLiteral("SELECT 1"));
    s.RunSqlW(slow);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ISLEM FROM LOG")).toString(), QStringLiteral("SQLTEST"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT [TABLE] FROM LOG")).toString(), QStringLiteral("UZUNZAMAN"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT [USER] FROM LOG")).toString(), QStringLiteral("S (MUHASEBE1)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG")).toString(),
              QStringLiteral("Sure (sn): 4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ICERIK1 FROM LOG")).toString(),
              QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME <> \"it\"\"s slow\""));

    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL Log tutma aktif"),
                            QStringLiteral("0"));
    s.loadStartupSettings();
    s.RunSqlW(slow);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 1) << "log switched off";
}

TEST_P(SqlServices, WriteLogCleansAndCutsTheChangeText)
{
    Services& s = services();
    s.session().userCode = QStringLiteral("ADMINISTRATOR");
    s.session().computerName = QStringLiteral("MUHASEBE1-PC");
    clock().setFixed(QDateTime(QDate(2012, 3, 31), QTime(9, 8, 7)));
    s.WriteLog(QStringLiteral("PROGTARIH"), QStringLiteral("12"), QStringLiteral("DEGISTI"),
               QStringLiteral("it's \"new\" ") + QString(200, u'x'));
    EXPECT_EQ(scalar(QStringLiteral("SELECT [USER] FROM LOG")).toString(), QStringLiteral("ADMIN(MUHASEBE)"));
    const QString change = scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG")).toString();
    EXPECT_EQ(change.size(), 100);
    EXPECT_TRUE(change.startsWith(QStringLiteral("its new x")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SAAT FROM LOG")).toString(), QStringLiteral("09:08:07"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TARIH = '2012-03-31'")).toInt(), 1);
}

TEST_P(SqlServices, CommandTraceWhileTheReportScreenIsOpen)
{
    Services& s = services();
    s.session().userCode = QStringLiteral("S");
    clock().setFixed(QDateTime(QDate(2012, 3, 31), QTime(9, 0, 0)));
    s.RunSqlW(QStringLiteral("UPDATE CONFIG SET VALUESTR = VALUESTR WHERE 1 = 0"));
    const QString file = s.ProgramFolder(QStringLiteral("Actions")) + QStringLiteral("SQL31.03.2012");
    EXPECT_FALSE(QFile::exists(file));
    s.setTraceCommands(true);
    s.RunSqlW(QStringLiteral("UPDATE CONFIG SET VALUESTR = VALUESTR WHERE 1 = 0"));
    s.RunSqlW(QStringLiteral("SELECT 1")); // queries are not traced
    IniFile trace(file);
    ASSERT_TRUE(trace.load());
    const QStringList keys = trace.keys(QStringLiteral("Liste"));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(keys[0].startsWith(QStringLiteral("31.03.2012 09:00:00 (")));
    const QString v = trace.value(QStringLiteral("Liste"), keys[0], {});
    EXPECT_TRUE(v.contains(QString::fromUtf8(" Kullanıcı : S \"UPDATE CONFIG")));
}

TEST_P(SqlServices, StatementMonitorForHighLevelUsers)
{
    Services& s = services();
    QStringList lines;
    QObject::connect(&s, &Services::sqlMonitor, [&](const QString& l) { lines << l; });
    s.RunSqlW(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(lines.isEmpty());
    s.session().level = 6;
    s.RunSqlW(QStringLiteral("SELECT 2"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" : SELECT 2")));
}

PERSONEL_DB_TEST_SUITE(SqlServices);

// A server connection can drop; the next statement connects again.
TEST(SqlServicesPostgres, LostConnectionIsClosedAndReopened)
{
    TestDatabase database(Backend::Postgres);
    ScriptedUserIo io;
    StartOptions o;
    o.dataDir = database.tempPath() + QStringLiteral("/data");
    o.dbUrl = database.url();
    Environment env(o, io);
    env.connect();
    Services& s = *env.services;
    ASSERT_EQ(s.LookupNumber(QStringLiteral("SELECT 1")), 1);
    // The server drops the program's connection (restart, network, administrator).
    QSqlQuery admin(database.connection());
    ASSERT_TRUE(admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                          "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    ASSERT_TRUE(admin.next()) << "the program's connection was not found";
    ASSERT_TRUE(admin.value(0).toBool());
    EXPECT_FALSE(s.RunSqlL(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).ok());
    ASSERT_EQ(io.texts(Kind::Error).size(), 1);
    EXPECT_FALSE(io.texts(Kind::Error)[0].startsWith(QStringLiteral("Query Calismadi")))
        << io.texts(Kind::Error)[0].toStdString();
    EXPECT_EQ(s.LookupNumber(QStringLiteral("SELECT 41 + 1")), 42);
    EXPECT_TRUE(env.db->isOpen());

    // The new connection has its session set up as on first use.
    io.clear();
    SqlResult r =
        s.RunSqlW(QStringLiteral("SELECT current_setting('statement_timeout'), current_setting('TimeZone')"));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("5min"));
    EXPECT_NE(r.value(1).toString(), QString());
    EXPECT_TRUE(io.messages().isEmpty());
}
