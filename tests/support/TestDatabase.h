#pragma once

#include "services/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable QString values in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace personel::test {

enum class Backend { Sqlite, Postgres };

const char* backendName(Backend b);
inline void PrintTo(Backend b, std::ostream* os)
{
    *os << backendName(b);
}

// Admin URL of the throw-away PostgreSQL cluster the test run started; empty when none runs.
QString postgresAdminUrl();

// A fresh, empty database for one test: a temporary SQLite file, or a new PostgreSQL database
// (ICU locale tr-TR) in the test cluster, dropped again at the end.
class TestDatabase
{
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend backend() const { return m_backend; }
    const ConnectionParams& params() const { return m_params; }
    // "sqlite:PATH" or "postgresql://..." as personel-cli --db takes it.
    QString url() const;
    // A plain QtSql connection to the database, opened on first use.
    QSqlDatabase connection();
    // A folder that lives as long as the database, for data folders and output files.
    QString tempPath() const { return m_dir.path(); }

private:
    Backend m_backend;
    ConnectionParams m_params;
    QTemporaryDir m_dir;
    QString m_connectionName;
};

// Base of every database test; runs once per backend.
class DbTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;
    Backend backend() const { return GetParam(); }
    TestDatabase& database() { return *m_db; }

    std::unique_ptr<TestDatabase> m_db;
};

struct BackendName
{
    std::string operator()(const ::testing::TestParamInfo<Backend>& info) const
    {
        return backendName(info.param);
    }
};

} // namespace personel::test

// Every database test suite runs on both databases.
#define PERSONEL_DB_TEST_SUITE(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Db, Suite,                                                                                           \
        ::testing::Values(::personel::test::Backend::Sqlite, ::personel::test::Backend::Postgres),           \
        ::personel::test::BackendName())
