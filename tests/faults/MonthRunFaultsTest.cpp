// Month runs under concurrency, a busy database, lost connections and a killed process, run as real
// processes.
// After each: every employee's payroll exactly once, each payroll whole (with its work-time rows),
// the counter above every key, and a rerun completes the month.

#include "../payroll/PayrollFixtures.h"
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "payroll/PayrollCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <thread>

namespace personel::test {
namespace {

using namespace personel::payroll;
using namespace personel::payroll::test;

// A QtSql connection of its own, for a helper thread playing another workstation or the operator.
class SideConnection
{
public:
    // Registers a connection under its own name, so each helper thread uses a QSqlDatabase that no
    // other thread touches; ok() tells whether it opened.
    SideConnection(const ConnectionParams& p, const QString& name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            p.kind == DbKind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (p.kind == DbKind::Sqlite) {
            db.setDatabaseName(p.path);
            // A 20-second busy timeout lets this side wait for SQLite's write lock instead of
            // failing at once.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
        } else {
            db.setHostName(p.host);
            db.setPort(p.port);
            db.setUserName(p.user);
            db.setPassword(p.password);
            db.setDatabaseName(p.database);
        }
        m_ok = db.open();
    }
    // The handle is taken and closed in an inner scope, so no QSqlDatabase copy is alive when
    // removeDatabase drops the name; otherwise Qt warns about a connection still in use.
    ~SideConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    // Each call makes a query on the named connection without reopening it.
    QSqlQuery query() const { return QSqlQuery(QSqlDatabase::database(m_name, false)); }

private:
    QString m_name;
    bool m_ok = false;
};

class MonthRunFaults : public ServicesTest
{
protected:
    // SetUp adds employees 1 to 60; a test may add more through addEmployees.
    static constexpr int Employees = 60;

    void SetUp() override
    {
        ServicesTest::SetUp();
        // A seeded database with the standard parameters gives the month run of company 1 what it
        // needs.
        createSeededDatabase(services(), io);
        insertStandardParameters(services(), true);
        addEmployees(Employees);
    }

    void insert(const QString& table, const QVariantHash& values) { insertRow(services(), table, values); }

    // --json is needed because finish expects one JSON object on standard output.
    QStringList cliArgs(const QStringList& command) const
    {
        return QStringList{QStringLiteral("--data-dir"), m_db->tempPath() + QStringLiteral("/data"),
                           QStringLiteral("--db"),       m_db->url(),
                           QStringLiteral("--yes"),      QStringLiteral("--json")} +
               command;
    }

    // The month run under test covers company 1 in March 2024, which expectMonthSound checks as
    // YIL 2024 and AY 3.
    QStringList createMonthArgs() const
    {
        return cliArgs({QStringLiteral("payroll"), QStringLiteral("create-month"),
                        QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--period"),
                        QStringLiteral("2024-03")});
    }

    // Started, not waited for.
    std::unique_ptr<QProcess> startCli(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(personelCliPath());
        p->setArguments(args);
        p->start();
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }

    // Waits up to four minutes, optionally hands back the exit code and standard error, and
    // returns the parsed object. Output that does not parse fails the test and yields an empty
    // object.
    static QJsonObject finish(QProcess& p, int* exitCode = nullptr, QString* err = nullptr)
    {
        EXPECT_TRUE(p.waitForFinished(240000));
        const QString errText = QString::fromUtf8(p.readAllStandardError());
        const QByteArray out = p.readAllStandardOutput();
        if (exitCode)
            *exitCode = p.exitCode();
        if (err)
            *err = errText;
        const QJsonDocument doc = QJsonDocument::fromJson(out);
        EXPECT_TRUE(doc.isObject()) << out.toStdString() << errText.toStdString();
        return doc.object();
    }

    int count(const QString& sql) { return scalar(sql).toInt(); }

    // Cards of company 1 numbered on up to `upTo`.
    void addEmployees(int upTo)
    {
        // All new cards go in one transaction; if the commit fails, the ASSERT returns before
        // m_employees changes.
        Transaction tx(db());
        // Numbering continues from the last card, so addEmployees(600) after SetUp adds cards 61
        // to 600.
        for (int i = m_employees + 1; i <= upTo; ++i) {
            QVariantHash c = standardCard();
            c.insert(QStringLiteral("SICILID"), i);
            // SICILNO is the number padded to four digits, e.g. 7 becomes 0007, and each card's
            // wage is 20000 plus its number.
            c.insert(QStringLiteral("SICILNO"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            c.insert(QStringLiteral("UCRET"), 20000.0 + i);
            insert(QStringLiteral("PSICIL"), c);
        }
        ASSERT_TRUE(tx.commit());
        m_employees = upTo;
    }
    // The highest card number added so far; the complete check expects this many payrolls.
    int m_employees = 0;

    // The invariants every fault must leave intact.
    void expectMonthSound(bool complete)
    {
        // Counts employees who have more than one payroll in the month.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM (SELECT SICILID FROM PBORDRO WHERE YIL = 2024 AND "
                                 "AY = 3 GROUP BY SICILID HAVING COUNT(*) > 1) D")),
            0)
            << "an employee has two payrolls of the month";
        // Every payroll needs work-time rows and every work-time row needs a payroll, so a payroll
        // and its rows must be committed together or not at all.
        EXPECT_EQ(count(QStringLiteral(
                      "SELECT COUNT(*) FROM PBORDRO B WHERE NOT EXISTS (SELECT 1 FROM PBORDROMESAI "
                      "M WHERE M.BORDROID = B.BORDROID)")),
                  0)
            << "a payroll without its work-time rows";
        EXPECT_EQ(count(QStringLiteral(
                      "SELECT COUNT(*) FROM PBORDROMESAI M WHERE NOT EXISTS (SELECT 1 FROM PBORDRO "
                      "B WHERE B.BORDROID = M.BORDROID)")),
                  0);
        const int maxKey = count(QStringLiteral("SELECT COALESCE(MAX(BORDROID), 0) FROM PBORDRO"));
        // The counter is compared with the largest key in PBORDRO across all months, not only
        // March.
        EXPECT_GT(count(QStringLiteral(
                      "SELECT COALESCE(MAX(SIRANO), 0) FROM SAYACLAR WHERE TABLENAME = 'PBORDRO'")),
                  maxKey)
            << "the counter would hand out a stored key again";
        // After a fault the month may be partial, so the payroll count is checked only when a full
        // run is expected.
        if (complete) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = 3")),
                      m_employees);
        }
    }

    // A rerun (nothing else running) leaves every employee with the month's payroll.
    void rerunCompletes()
    {
        // With nothing else touching the database, the run must exit 0 with no failures and leave
        // the month complete.
        auto p = startCli(createMonthArgs());
        int code = -1;
        QString err;
        const QJsonObject r = finish(*p, &code, &err);
        EXPECT_EQ(code, 0) << err.toStdString();
        EXPECT_TRUE(r.value(QStringLiteral("failures")).toArray().isEmpty()) << err.toStdString();
        expectMonthSound(true);
    }
};

TEST_P(MonthRunFaults, TwoRunsAtOnceMakeEachPayrollOnce)
{
    // Both runs start before either is waited for, so they overlap on the same month.
    auto a = startCli(createMonthArgs());
    auto b = startCli(createMonthArgs());
    int codeA = -1, codeB = -1;
    QString errA, errB;
    const QJsonObject ra = finish(*a, &codeA, &errA);
    const QJsonObject rb = finish(*b, &codeB, &errB);
    EXPECT_EQ(codeA, 0) << errA.toStdString();
    EXPECT_EQ(codeB, 0) << errB.toStdString();
    // Between them each employee was made once; what one run found made by the other is reported.
    const int made = ra.value(QStringLiteral("done")).toInt() + rb.value(QStringLiteral("done")).toInt();
    EXPECT_EQ(made, Employees);
    const int seen =
        ra.value(QStringLiteral("alreadyThere")).toInt() + rb.value(QStringLiteral("alreadyThere")).toInt();
    EXPECT_EQ(made + seen,
              ra.value(QStringLiteral("total")).toInt() + rb.value(QStringLiteral("total")).toInt());
    // The run's standard error must not carry this driver warning.
    EXPECT_FALSE(errA.contains(QStringLiteral("Query results lost")));
    expectMonthSound(true);
    // The month calculated again afterwards, without a word from the driver.
    auto again = startCli(
        cliArgs({QStringLiteral("payroll"), QStringLiteral("recalculate-all"), QStringLiteral("--company"),
                 QStringLiteral("1"), QStringLiteral("--period"), QStringLiteral("2024-03")}));
    QString errAgain;
    const QJsonObject r = finish(*again, &codeA, &errAgain);
    EXPECT_EQ(codeA, 0) << errAgain.toStdString();
    // recalculate-all must redo every one of the 60 payrolls.
    EXPECT_EQ(r.value(QStringLiteral("done")).toInt(), Employees);
    EXPECT_FALSE(errAgain.contains(QStringLiteral("Query results lost"))) << errAgain.toStdString();
}

TEST_P(MonthRunFaults, RunBesideAnotherWriterWaitsInsteadOfFailing)
{
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    const ConnectionParams params = m_db->params();
    // Another workstation writing all the time, holding its write lock a little each time.
    std::thread writer([&] {
        SideConnection side(params, QStringLiteral("busy-writer"));
        if (!side.ok())
            return;
        QSqlQuery q = side.query();
        // The WRITER row gives each loop something to update, in the counter table the month run
        // also writes.
        q.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('WRITER', 1)"));
        // On SQLite, BEGIN IMMEDIATE takes the write lock at once, so each 20 ms pause is spent
        // holding it; on PostgreSQL the UPDATE locks the row.
        const QString begin =
            params.kind == DbKind::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
        while (!stop) {
            // A begin refused while the run holds the lock is simply retried.
            if (!q.exec(begin))
                continue;
            q.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = 'WRITER'"));
            QThread::msleep(20);
            q.exec(QStringLiteral("COMMIT"));
            ++writes;
            QThread::msleep(2);
        }
    });
    // The run starts while the writer keeps taking the lock, and it must wait rather than fail.
    auto p = startCli(createMonthArgs());
    int code = -1;
    QString err;
    const QJsonObject r = finish(*p, &code, &err);
    // The writer stops only once the run has finished, so it stays busy for the whole run.
    stop = true;
    writer.join();
    // At least one write went through, so the two really competed.
    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(r.value(QStringLiteral("done")).toInt(), Employees) << err.toStdString();
    // Neither a lock error nor a nested-transaction error may reach standard error.
    EXPECT_FALSE(err.contains(QStringLiteral("locked"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("within a transaction"))) << err.toStdString();
    expectMonthSound(true);
}

TEST_P(MonthRunFaults, CounterLeftBehindIsMovedPastTheKeysAndTheRowTriedAgain)
{
    // Payrolls of another month hold keys 1..5 while the counter says 2.
    for (int id = 1; id <= 5; ++id)
        insert(QStringLiteral("PBORDRO"),
               {{"BORDROID", id}, {"SICILID", id}, {"PFIRMAID", 1}, {"YIL", 2024}, {"AY", 1}});
    for (int id = 1; id <= 5; ++id)
        insert(QStringLiteral("PBORDROMESAI"), {{"BORDROID", id}, {"MESAIID", 1}, {"GUN", 30.0}});
    // The counter row is replaced with 2, below the stored keys 1 to 5, so the run's first keys
    // collide.
    exec(QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = 'PBORDRO'"));
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('PBORDRO', 2)"));

    auto p = startCli(createMonthArgs());
    int code = -1;
    QString err;
    const QJsonObject r = finish(*p, &code, &err);
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(r.value(QStringLiteral("done")).toInt(), Employees) << err.toStdString();
    expectMonthSound(true);
    // The repair is on record in the error log.
    QDir errors(m_db->tempPath() + QStringLiteral("/data/Errors"));
    QString log;
    for (const QString& name : errors.entryList(QDir::Files)) {
        QFile f(errors.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(f.readAll());
    }
    // The log names the counter that was repaired.
    EXPECT_TRUE(log.contains(QStringLiteral("SAYACLAR PBORDRO"))) << log.toStdString();
}

TEST_P(MonthRunFaults, BackendKilledDuringTheRunLosesOnlyThatEmployee)
{
    if (backend() != Backend::Postgres)
        GTEST_SKIP() << "an embedded database has no connection to lose";
    // Our own connections stay; the month run's is killed a few times while it writes.
    const int ownPid = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    const int servicesPid = services().RunSql2(QStringLiteral("SELECT pg_backend_pid()")).value(0).toInt();
    std::atomic<bool> stop{false};
    std::atomic<int> kills{0};
    const ConnectionParams params = m_db->params();
    std::thread killer([&] {
        SideConnection side(params, QStringLiteral("killer"));
        if (!side.ok())
            return;
        QSqlQuery q = side.query();
        // At most 600 rounds of 10 ms and at most 6 kills, so the thread ends even if the run
        // finishes early.
        for (int round = 0; round < 600 && !stop && kills < 6; ++round) {
            QThread::msleep(10);
            // Only once the run is writing payrolls: its start-up and its list of employees are not the
            // fault under test.
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = 3")) ||
                !q.next() || q.value(0).toInt() == 0)
                continue;
            // Terminates every other backend on this database except the three spared ones, which
            // leaves only the month run's connections.
            q.prepare(QStringLiteral(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                "AND pid <> pg_backend_pid() AND pid <> ? AND pid <> ?"));
            q.addBindValue(ownPid);
            q.addBindValue(servicesPid);
            if (q.exec())
                while (q.next())
                    if (q.value(0).toBool()) {
                        ++kills;
                        // The pause gives the run time to reconnect and commit more payrolls
                        // before the next kill.
                        QThread::msleep(120);
                    }
        }
    });
    auto p = startCli(createMonthArgs());
    int code = -1;
    QString err;
    const QJsonObject r = finish(*p, &code, &err);
    stop = true;
    killer.join();
    EXPECT_GT(kills.load(), 0) << "the run ended before a connection could be killed";

    // What was committed is counted as made; every failure says why.
    const int stored = count(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = 3"));
    // The run may die before printing its result; in that case only the database checks apply.
    if (!r.isEmpty()) {
        // done must match the committed rows, so nothing rolled back is claimed as made.
        EXPECT_EQ(r.value(QStringLiteral("done")).toInt(), stored) << err.toStdString();
        for (const QJsonValue& f : r.value(QStringLiteral("failures")).toArray()) {
            const QString reason = f.toObject().value(QStringLiteral("reason")).toString();
            // Each failure's reason has text after 'Hata :', so the cause is never blank.
            EXPECT_FALSE(reason.section(QStringLiteral("Hata :"), 1).trimmed().isEmpty())
                << reason.toStdString();
        }
        // A lost connection costs the employees it hit, not the rest of the run.
        EXPECT_LE(r.value(QStringLiteral("failures")).toArray().size(), kills.load()) << err.toStdString();
    }
    // PostgreSQL's aborted-transaction error would mean the run kept using a transaction after a
    // lost statement.
    EXPECT_FALSE(err.contains(QStringLiteral("current transaction is aborted"))) << err.toStdString();
    expectMonthSound(false);
    rerunCompletes();
}

TEST_P(MonthRunFaults, RunKilledMidwayLeavesWholePayrollsAndIsCompletedByARerun)
{
    // 600 employees make the run long enough to be killed midway.
    addEmployees(600);
    auto p = startCli(createMonthArgs());
    // Killed as soon as some payrolls are committed, long before the month is done.
    const auto made = [&] {
        try {
            return count(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = 3"));
        } catch (const std::runtime_error&) {
            return 0; // the run holds the write lock of the embedded database just now
        }
    };
    // Polls every 5 ms until the first payroll is committed or the process ends.
    while (p->state() == QProcess::Running && made() == 0)
        QThread::msleep(5);
    // On Unix, QProcess::kill sends SIGKILL, so the run gets no chance to clean up.
    p->kill();
    ASSERT_TRUE(p->waitForFinished(30000));
    const int stored = made();
    EXPECT_GT(stored, 0);
    // Some payrolls but not all are stored, leaving a partial month in which each payroll must
    // still be whole.
    ASSERT_LT(stored, m_employees) << "the run ended before it could be killed";
    expectMonthSound(false);
    rerunCompletes();
}

PERSONEL_DB_TEST_SUITE(MonthRunFaults);

} // namespace
} // namespace personel::test
