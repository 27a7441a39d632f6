#pragma once

#include "ConnectionParams.h"
#include "Dialect.h"
#include "core/Clock.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>

namespace personel {

// The program's one database connection. It opens on first use and again after a lost
// connection was closed; every statement passes the hooks around it (monitor, long-statement log).
class Database : public QObject
{
    Q_OBJECT
public:
    Database(const ConnectionParams& params, Clock& clock,
             const QString& connectionName = QStringLiteral("DB"));
    ~Database() override;

    const ConnectionParams& params() const { return m_params; }
    void setParams(const ConnectionParams& params);
    DbKind kind() const { return m_params.kind; }
    const Dialect& dialect() const { return Dialect::of(m_params.kind); }
    Clock& clock() const { return m_clock; }
    // What to show the user about where the data is (no password).
    QString displayName() const { return m_params.displayUrl(); }

    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;
    // The open connection; throws AppError when it cannot be opened.
    QSqlDatabase handle();

    // A query object on the open connection.
    QSqlQuery newQuery();
    // Prepares and runs one statement with bound values. `timeoutSeconds` > 0 stops a statement
    // that runs longer. On failure the query carries the error and false is returned.
    bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, int timeoutSeconds = 0);
    // The statement's error text in one line, as reported to users.
    static QString errorText(const QSqlError& error);
    // The server connection is gone (never for SQLite, whose file has no connection to lose, and
    // never for a busy database, which is only waited for).
    static bool isConnectionLost(const QSqlError& error);
    // SQLite's "database is locked": another process holds the write lock longer than we waited.
    static bool isBusy(const QSqlError& error);
    // A unique key refused the row (both databases' wording).
    static bool isDuplicateKey(const QString& errorText);
    // What to report after a failure: inside a transaction (and after its rollback) the first error
    // that broke it, else the last failed statement's; a rollback never overwrites it.
    QString lastErrorText() const { return m_transactionDepth > 0 ? m_txError : m_lastError; }
    // Creates a missing PostgreSQL database (Turkish ICU locale) through the server's maintenance
    // database with the same login. True when the database exists afterwards.
    static bool createServerDatabase(const ConnectionParams& params, QString* error);
    // Runs work on a short-lived connection to the server's maintenance database "postgres" with the
    // given login. False with the reason when the connection or the work failed.
    static bool withMaintenanceConnection(const ConnectionParams& server, int timeoutSeconds,
                                          const std::function<bool(QSqlDatabase&, QString*)>& work,
                                          QString* error);

    // The server role typed SQL runs under: SELECT on every table but the users' and the settings'.
    static QString readOnlyRole(const QString& database);
    // Creates or refreshes that role for the connected server database (needs the right to create roles).
    bool ensureReadOnlyRole(QString* error);

    // The value as it must be bound: dates as ISO text on SQLite (never Qt's "T" form).
    QVariant bindValue(const QVariant& value) const;

    bool transaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Last statement's duration measured on the program clock.
    double lastSeconds() const { return m_lastSeconds; }

Q_SIGNALS:
    void statementStarting(const QString& sql);
    void statementFinished(const QString& sql, double seconds, bool ok);

private:
    bool setUp(QString* error);
    // A statement failed: keep its error and drop a lost connection, but never inside a transaction.
    void noteFailure(const QSqlError& error);
    bool beginOnce(QString* error);
    bool endTransaction(bool commit);
    bool setUpSqlite(QString* error);
    bool setUpPostgres(QString* error);
    void applyTimeout(int seconds);

    static bool isReusableWrite(const QString& sql);

    ConnectionParams m_params;
    Clock& m_clock;
    QHash<QString, QSqlQuery> m_prepared;
    QList<QSqlQuery> m_discarded;
    QString m_name;
    int m_transactionDepth = 0;
    bool m_broken = false; // the connection died inside the open transaction
    QString m_txError;     // first error of the open transaction
    QString m_lastError;
    int m_pgTimeout = 0;
    double m_lastSeconds = 0;

public:
    // Deadline of the running statement on SQLite, in ms since epoch; 0 when none. Read by the
    // engine's progress callback.
    qint64 sqliteDeadline = 0;
};

// Commits on success, rolls back when left without commit(): one user operation, one transaction.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    bool commit();

private:
    Database& m_db;
    bool m_open = false;
};

} // namespace personel
