// The connection and transaction layer when the database is busy, full, or gone.

#include "ServicesFixture.h"
#include "core/Errors.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QSqlError>
#include <QSqlQuery>

namespace personel::test {
namespace {

// Fixture whose SetUp adds table T and whose run() turns every outcome of a statement into a bool
// plus optional error text, so tests can provoke failures without their own try blocks.
class TransactionFaults : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Each test gets a fresh T with an integer key, so a second insert of the same ID is the
        // duplicate-key failure the tests provoke on both databases.
        services().RunSql2(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)"));
    }

    // Executes sql on a fresh query of db() and returns false when the statement fails or when
    // newQuery or exec throws AppError. It fills *error, if given, with the driver text or the
    // exception message, and never lets an AppError escape.
    bool run(const QString& sql, QString* error = nullptr)
    {
        try {
            QSqlQuery q = db().newQuery();
            const bool ok = db().exec(q, sql);
            // The driver error is read from this query while it still exists; callers that pass no
            // pointer only get the bool.
            if (!ok && error)
                *error = Database::errorText(q.lastError());
            return ok;
        } catch (const AppError& e) {
            // No connection to run on (and none made inside a transaction).
            if (error)
                *error = e.message();
            return false;
        }
    }
};

// The duplicate-key error must stay the reported one through a later failing statement, through
// the rollback at scope end, and afterwards.
TEST_P(TransactionFaults, TheFirstErrorIsReportedNotTheRollbacks)
{
    QString first;
    {
        // Leaving this block without commit must roll back: the count of zero below shows that the
        // first, successful insert is gone too.
        Transaction tx(db());
        ASSERT_TRUE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (1, 'a')")));
        ASSERT_FALSE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (1, 'b')"), &first));
        // On the server every later statement fails as well; on either database it is not the news.
        run(QStringLiteral("INSERT INTO T (ID, V) VALUES (2, 'c')"));
        // Compared while the transaction is still open, so the later statement's failure must not
        // have overwritten the first error.
        EXPECT_EQ(db().lastErrorText(), first);
    }
    // isDuplicateKey works on the text alone, so it must recognise the wording of both databases.
    EXPECT_TRUE(Database::isDuplicateKey(first)) << first.toStdString();
    EXPECT_EQ(db().lastErrorText(), first);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    // The connection carries on.
    EXPECT_TRUE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (3, 'd')")));
}

// Two ways to make a commit fail. On SQLite the file may not grow past one more page; on the
// server a deferred unique key on V rejects equal values only at commit. Either way nothing may
// remain and the error must name the cause.
TEST_P(TransactionFaults, ACommitThatFailsNamesTheCauseAndLeavesNothing)
{
    if (backend() == Backend::Sqlite) {
        // A full disk, as SQLite sees it: the file may not grow.
        const int pages = services().RunSql2(QStringLiteral("PRAGMA page_count")).value(0).toInt();
        // One page beyond the current size: 50 rows of more than 4000 characters cannot fit, so an
        // insert or the commit fails with an error whose text contains "full".
        ASSERT_TRUE(run(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1)));
    } else {
        // The server refuses at commit: a deferred key checked only then.
        ASSERT_TRUE(
            run(QStringLiteral("ALTER TABLE T ADD CONSTRAINT T_V UNIQUE (V) DEFERRABLE INITIALLY DEFERRED")));
    }
    bool committed = true;
    QString statementError;
    try {
        Transaction tx(db());
        // On SQLite each value is a distinct string of over 4000 characters. On the server every V
        // is 'same', so the second row already breaks the deferred key, but only the commit checks
        // it.
        const QString big = QString(4000, u'x');
        // The loop stops at the first statement error; on the server none is expected, so all 50
        // rows are inserted before the commit.
        for (int i = 0; i < 50 && statementError.isEmpty(); ++i)
            run(QStringLiteral("INSERT INTO T (ID, V) VALUES (%1, '%2')")
                    .arg(i)
                    .arg(backend() == Backend::Sqlite ? big + QString::number(i) : QStringLiteral("same")),
                &statementError);
        // As every service does: a failed statement ends the operation.
        if (!statementError.isEmpty())
            throw AppError(statementError);
        // A refused commit is expected to return false; an AppError thrown from the block counts
        // as not committed too.
        committed = tx.commit();
    } catch (const AppError&) {
        committed = false;
    }
    EXPECT_FALSE(committed);
    const QString reported = db().lastErrorText();
    EXPECT_FALSE(reported.isEmpty());
    // The message must be the cause, not a follow-on error from rolling back a transaction the
    // database had already ended.
    EXPECT_FALSE(reported.contains(QStringLiteral("no transaction is active"))) << reported.toStdString();
    if (backend() == Backend::Sqlite) {
        EXPECT_TRUE(reported.contains(QStringLiteral("full"))) << reported.toStdString();
    } else {
        EXPECT_TRUE(Database::isDuplicateKey(reported)) << reported.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(TransactionFaults, ALostConnectionFailsTheWholeTransactionThenConnectsAgain)
{
    if (backend() != Backend::Postgres)
        GTEST_SKIP() << "an embedded database has no connection to lose";
    // Backend pid of the session before it is killed; compared at the end to show that a new
    // session was opened.
    const int pid = services().RunSql2(QStringLiteral("SELECT pg_backend_pid()")).value(0).toInt();
    bool committed = true;
    {
        Transaction tx(db());
        ASSERT_TRUE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (1, 'before')")));
        // Kills the server session that holds the open transaction and its first row.
        exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        QString error;
        // Statements after the kill must fail instead of reconnecting; a reconnect would write row
        // 3 outside the transaction.
        EXPECT_FALSE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (2, 'lost')"), &error));
        // No silent reconnection: the rest of the transaction must not be written on its own.
        EXPECT_FALSE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (3, 'after')")));
        // The layer keeps the transaction marked open, so the caller's commit is what reports the
        // loss.
        EXPECT_TRUE(db().inTransaction());
        committed = tx.commit();
        EXPECT_FALSE(db().lastErrorText().isEmpty());
    }
    EXPECT_FALSE(committed);
    // Row 1 was written before the kill, so a count of zero shows it was lost with the session.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    // The next operation connects again.
    {
        Transaction tx(db());
        EXPECT_TRUE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (4, 'next')")));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_NE(services().RunSql2(QStringLiteral("SELECT pg_backend_pid()")).value(0).toInt(), pid);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

TEST_P(TransactionFaults, ABusyDatabaseIsWaitedForAndNeverTakenForALostConnection)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "the server has no database-wide write lock";
    ConnectionParams p = db().params();
    // A short busy timeout keeps the wait brief before the lock error is raised.
    p.busyTimeoutMs = 150;
    db().setParams(p);
    QSqlQuery other(database().connection());
    // BEGIN IMMEDIATE takes SQLite's write lock at once on this second connection, so db() cannot
    // begin a write transaction until the COMMIT below.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QString why;
    try {
        // The constructor is expected to throw, so beginning the transaction is where the lock is
        // waited for and then reported.
        Transaction tx(db());
        ADD_FAILURE() << "the write lock of the other connection was not seen";
    } catch (const AppError& e) {
        why = e.message();
    }
    // The error must say the database is locked, not that the connection was lost.
    EXPECT_TRUE(why.contains(QStringLiteral("locked"))) << why.toStdString();
    // A counter drawn while busy fails alone; the connection and the caller's state stay whole.
    EXPECT_THROW(services().NextCounter(QStringLiteral("T")), AppError);
    EXPECT_TRUE(db().isOpen());
    EXPECT_FALSE(db().inTransaction());
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    {
        Transaction tx(db());
        // The counter for T starts at 1, so the draw that failed while busy used no value.
        EXPECT_EQ(services().NextCounter(QStringLiteral("T")), 1);
        EXPECT_TRUE(run(QStringLiteral("INSERT INTO T (ID, V) VALUES (1, 'x')")));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

TEST_P(TransactionFaults, AUniqueIndexOverStoredDuplicatesListsThemAndWaits)
{
    SchemaUpgrade up(services());
    up.createAll();
    const QString flagSection = QStringLiteral("Guncelleme YeniIndeksler");
    const QString flagKey =
        SchemaUpgrade::createIndexFlagKey(QStringLiteral("PBORDRO"), QStringLiteral("UX_PBORDRO_SICILDONEM"));
    // createAll leaves this flag at 1, meaning the unique index on PBORDRO was made.
    ASSERT_EQ(settings().ReadSetting(flagSection, flagKey, QStringLiteral("0")), QStringLiteral("1"));
    // A database of the earlier version: no unique key, and one employee paid twice in March.
    exec(QStringLiteral("DROP INDEX UX_PBORDRO_SICILDONEM"));
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, SICILNO, FIRMA) VALUES (7, '0007', 1)"));
    for (int id : {70, 71})
        exec(QStringLiteral(
                 "INSERT INTO PBORDRO (BORDROID, SICILID, PFIRMAID, YIL, AY) VALUES (%1, 7, 1, 2024, 3)")
                 .arg(id));
    exec(QStringLiteral(
        "INSERT INTO PBORDRO (BORDROID, SICILID, PFIRMAID, YIL, AY) VALUES (72, 7, 1, 2024, 4)"));
    // Resetting the flag makes UpgradeSchema3 try to create the index again.
    settings().WriteSetting(flagSection, flagKey, QStringLiteral("0"));
    // Only the messages of the following upgrade run are checked.
    io.clear();

    up.UpgradeSchema3();
    const QString errors = io.texts(ScriptedUserIo::Message::Error).join(u'\n');
    EXPECT_TRUE(errors.contains(QStringLiteral("SICILID=7 YIL=2024 AY=3 (BORDROID 70, 71)")))
        << errors.toStdString();
    // Payroll 72 is for April, so it is no duplicate and must not be listed.
    EXPECT_FALSE(errors.contains(QStringLiteral("72"))) << errors.toStdString();
    // The cache is cleared so that ReadSetting sees what UpgradeSchema3 stored, not a remembered
    // value.
    settings().ClearSettingCache();
    // The flag stays 0 while duplicates remain, so the next start tries again.
    EXPECT_EQ(settings().ReadSetting(flagSection, flagKey, QStringLiteral("0")), QStringLiteral("0"));

    // Once the clerk removed the extra one, the next start makes the key.
    exec(QStringLiteral("DELETE FROM PBORDRO WHERE BORDROID = 71"));
    io.clear();
    up.UpgradeSchema3();
    EXPECT_TRUE(io.texts(ScriptedUserIo::Message::Error).isEmpty());
    settings().ClearSettingCache();
    EXPECT_EQ(settings().ReadSetting(flagSection, flagKey, QStringLiteral("0")), QStringLiteral("1"));
    QString error;
    EXPECT_FALSE(
        run(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID, PFIRMAID, YIL, AY) VALUES (73, 7, 1, "
                           "2024, 3)"),
            &error));
    // The new index now refuses a second payroll for the same employee and month.
    EXPECT_TRUE(Database::isDuplicateKey(error)) << error.toStdString();
}

// Instantiates the parameterised tests; each test reads backend() to choose or skip its database.
PERSONEL_DB_TEST_SUITE(TransactionFaults);

} // namespace
} // namespace personel::test
