#pragma once

#include <QString>
#include <optional>

namespace personel {

enum class DbKind { Sqlite, Postgres };

// Where the database is. SQLite is the embedded one-workstation database; PostgreSQL the shared
// server. The password is held only in memory.
struct ConnectionParams
{
    DbKind kind = DbKind::Sqlite;
    QString path; // SQLite file
    QString host; // PostgreSQL
    int port = 5432;
    QString user;
    QString password;
    QString database;
    QString options; // extra driver options (PostgreSQL connect options)
    // How long a SQLite statement waits for another process's write lock before "database is locked".
    int busyTimeoutMs = 5000;
    // The connection for typed SQL: opened read-only (SQLite), or under the database's read-only role
    // in read-only transactions (PostgreSQL); one prepared statement at a time.
    bool readOnly = false;

    // "sqlite:PATH", "postgresql://user[:password]@host[:port]/db[?k=v&...]" (also "postgres://").
    static std::optional<ConnectionParams> parse(const QString& url, QString* error = nullptr);
    // The same form without the password, for messages and logs.
    QString displayUrl() const;
};

} // namespace personel
