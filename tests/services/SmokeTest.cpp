#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace personel;
using namespace personel::test;

class QtSqlSmoke : public DbTest
{};

TEST_P(QtSqlSmoke, OpensWritesAndReadsATable)
{
    QSqlDatabase db = database().connection();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "CREATE TABLE SMOKE (SMOKEID INTEGER PRIMARY KEY, ADI VARCHAR(50), TUTAR DOUBLE PRECISION)")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO SMOKE (SMOKEID, ADI, TUTAR) VALUES (?, ?, ?)")));
    q.addBindValue(1);
    q.addBindValue(QString::fromUtf8("Işıl Çağlar"));
    q.addBindValue(2284.72);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ADI, TUTAR FROM SMOKE WHERE SMOKEID = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8("Işıl Çağlar"));
    EXPECT_EQ(q.value(1).toDouble(), 2284.72);
}

TEST_P(QtSqlSmoke, EachTestGetsAnEmptyDatabase)
{
    QSqlDatabase db = database().connection();
    QSqlQuery q(db);
    EXPECT_FALSE(q.exec(QStringLiteral("SELECT * FROM SMOKE"))) << "table of another test is visible";
}

PERSONEL_DB_TEST_SUITE(QtSqlSmoke);
