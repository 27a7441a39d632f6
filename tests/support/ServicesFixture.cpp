/*
 * Sets up each services test on the fresh database that DbTest made, with registered tables and an
 * Environment whose data folder sits in the test's temporary directory. The environment is
 * connected in SetUp and released before the database in TearDown. scalar and exec run
 * dialect-translated SQL on the test's own connection.
 */
#include "ServicesFixture.h"
#include "schema/AllTables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace personel::test {

void ServicesTest::SetUp()
{
    DbTest::SetUp();
    registerAllTables();
    StartOptions o;
    o.dataDir = database().tempPath() + QStringLiteral("/data");
    o.dbUrl = database().url();
    m_env = std::make_unique<Environment>(o, io);
    m_env->connect();
}

void ServicesTest::TearDown()
{
    m_env.reset();
    DbTest::TearDown();
}

QVariant ServicesTest::scalar(const QString& sql)
{
    QSqlQuery q(database().connection());
    if (!q.exec(db().dialect().translateUserSql(sql)))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    // An empty result gives a null QVariant instead of throwing.
    return q.next() ? q.value(0) : QVariant();
}

void ServicesTest::exec(const QString& sql)
{
    QSqlQuery q(database().connection());
    if (!q.exec(db().dialect().translateUserSql(sql)))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

} // namespace personel::test
