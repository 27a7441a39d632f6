/*
 * Makes one throw-away database per test. It is either a SQLite file in a temporary directory or a
 * uniquely named PostgreSQL database, created through a shared admin connection to the cluster.
 * Each TestDatabase owns a numbered QtSql connection name, which connection() opens lazily and the
 * destructor closes and removes before any PostgreSQL drop. DbTest builds one database per test
 * from the backend parameter.
 */
#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#ifndef PERSONEL_PGTEST_STATE
#define PERSONEL_PGTEST_STATE ""
#endif

namespace personel::test {

const char* backendName(Backend b)
{
    return b == Backend::Sqlite ? "Sqlite" : "Postgres";
}

QString postgresAdminUrl()
{
    // The environment variable takes precedence over the state file; an empty result tells callers
    // that no cluster is available.
    QString url = qEnvironmentVariable("PERSONEL_TEST_PG");
    if (!url.isEmpty())
        return url;
    QFile f(QStringLiteral(PERSONEL_PGTEST_STATE "/url"));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromUtf8(f.readAll()).trimmed();
    return QString();
}

namespace {

QSqlDatabase adminConnection(const ConnectionParams& p)
{
    const QString name = QStringLiteral("pgtest-admin");
    // Every instance reuses one admin connection name, and it is opened only when not already
    // open, so it stays open across tests.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isOpen()) {
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setDatabaseName(p.database);
        if (!db.open())
            throw std::runtime_error("cannot reach the PostgreSQL test cluster: " +
                                     db.lastError().text().toStdString());
    }
    return db;
}

void exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

} // namespace

TestDatabase::TestDatabase(Backend backend) : m_backend(backend)
{
    // The counter is shared by all instances; fetchAndAddRelaxed returns the old value, giving
    // names such as testdb-0 and then testdb-1.
    static QAtomicInt serial;
    m_connectionName = QStringLiteral("testdb-%1").arg(serial.fetchAndAddRelaxed(1));
    if (backend == Backend::Sqlite) {
        m_params.kind = DbKind::Sqlite;
        m_params.path = m_dir.filePath(QStringLiteral("test.db"));
        return;
    }
    const QString admin = postgresAdminUrl();
    if (admin.isEmpty())
        throw std::runtime_error("no PostgreSQL test cluster: run the tests through ctest (it starts one) "
                                 "or set PERSONEL_TEST_PG to an admin URL");
    QString error;
    auto adminParams = ConnectionParams::parse(admin, &error);
    if (!adminParams)
        throw std::runtime_error(error.toStdString());
    m_params = *adminParams;
    // QUuid::Id128 yields 32 hex digits without braces or hyphens. The first 20 follow "t_", so
    // each test gets its own database name.
    m_params.database = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    // Copying from template0 lets the new database take UTF8 with ICU tr-TR collation, even where
    // template1's settings differ.
    exec(adminConnection(*adminParams),
         QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                        "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8'")
             .arg(m_params.database));
}

TestDatabase::~TestDatabase()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (m_backend == Backend::Postgres) {
        // A destructor must not throw, so a failed drop is only reported on stderr.
        try {
            auto adminParams = ConnectionParams::parse(postgresAdminUrl());
            exec(adminConnection(*adminParams),
                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not drop test database: %s\n", e.what());
        }
    }
}

QString TestDatabase::url() const
{
    if (m_backend == Backend::Sqlite)
        return QStringLiteral("sqlite:") + m_params.path;
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(m_params.user, m_params.host)
        .arg(m_params.port)
        .arg(m_params.database);
}

QSqlDatabase TestDatabase::connection()
{
    // Later calls return the already registered connection instead of adding it again.
    if (QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase::database(m_connectionName);
    QSqlDatabase db;
    if (m_backend == Backend::Sqlite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_params.path);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(m_params.host);
        db.setPort(m_params.port);
        db.setUserName(m_params.user);
        db.setDatabaseName(m_params.database);
    }
    if (!db.open())
        throw std::runtime_error(("cannot open test database: " + db.lastError().text()).toStdString());
    return db;
}

void DbTest::SetUp()
{
    // GetParam supplies the backend given by PERSONEL_DB_TEST_SUITE, so each test body runs once
    // per backend.
    m_db = std::make_unique<TestDatabase>(GetParam());
}

void DbTest::TearDown()
{
    m_db.reset();
}

} // namespace personel::test
