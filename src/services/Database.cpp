/*
 * Wraps one named Qt SQL connection to either an embedded SQLite file or a PostgreSQL server. It
 * opens lazily on first use through handle, newQuery or exec, and opens again after a lost
 * connection was closed. Every statement runs through exec, which sets the per-statement timeout,
 * binds values in the dialect's form, caches repeatable writes as prepared statements and records
 * failures through noteFailure. Transactions nest by a depth counter: an inner commit only
 * decrements it, while a rollback at any depth or the outermost commit ends the whole transaction
 * in endTransaction. Read-only connections are fenced by an SQLite authorizer or a server role,
 * and Transaction binds one transaction to a scope.
 */
#include "Database.h"
#include "SqliteFunctions.h"
#include "core/Errors.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDriver>
#include <QTimeZone>
#include <sqlite3.h>

namespace personel {

namespace {

// Typed SQL on the embedded database may read, never write, and never the users' or settings' rows.
int readOnlyAuthorizer(void*, int action, const char* first, const char*, const char*, const char* inner)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    // For a read, `first` is the table and `inner` is the innermost view or trigger making the
    // access, so `select * from config` is refused while a select on the QMAAS view that reads
    // CONFIG passes.
    case SQLITE_READ: {
        const QByteArray table = QByteArray(first ? first : "").toUpper();
        // The salary view reads its bank setting itself, as a server view does with its owner's rights.
        if (table == "CONFIG" && QByteArray(inner ? inner : "").toUpper() == "QMAAS")
            return SQLITE_OK;
        return table == "USER" || table == "CONFIG" ? SQLITE_DENY : SQLITE_OK;
    }
    case SQLITE_PRAGMA: {
        const QByteArray pragma = QByteArray(first ? first : "").toLower();
        return pragma == "table_info" || pragma == "table_xinfo" || pragma == "index_list" ||
                       pragma == "index_info" || pragma == "foreign_key_list"
                   ? SQLITE_OK
                   : SQLITE_DENY;
    }
    // Everything else falls here, including inserts, updates, deletes, ATTACH and transaction
    // statements.
    default:
        return SQLITE_DENY;
    }
}

} // namespace

// The name depends only on the database name, so ensureReadOnlyRole and setUpPostgres always agree
// on it. Each character outside a-z and 0-9 becomes "_", and the result is cut to PostgreSQL's
// 63-character identifier limit; "Maaş-2" gives "personel_okur_maa__2".
QString Database::readOnlyRole(const QString& database)
{
    QString name = QStringLiteral("personel_okur_");
    for (const QChar c : database.toLower())
        name += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : QChar(u'_');
    return name.left(63);
}

bool Database::ensureReadOnlyRole(QString* error)
{
    // SQLite has no roles, and a read-only session could not create one.
    if (m_params.kind != DbKind::Postgres || m_params.readOnly)
        return true;
    const QString role = readOnlyRole(m_params.database);
    const QString quoted = dialect().name(role);
    // The DO block creates the role only when it is missing. Granting it to the current login lets
    // a later read-only session of the same login SET ROLE to it. Default privileges cover tables
    // this login creates later. The REVOKE must come after the blanket SELECT grant, or that grant
    // would reopen both tables.
    const QStringList statements = {
        QStringLiteral(
            "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN CREATE ROLE %2 "
            "NOLOGIN; END IF; END$$")
            .arg(Dialect::quoteText(role), quoted),
        QStringLiteral("GRANT %1 TO CURRENT_USER").arg(quoted),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(quoted),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(quoted),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1").arg(quoted),
        // The users' passwords and the settings (with the function passwords) stay out of reach.
        QStringLiteral("REVOKE ALL ON %1, CONFIG FROM %2")
            .arg(dialect().name(QStringLiteral("USER")), quoted),
    };
    // Stops at the first failing statement; those already run stay in effect.
    for (const QString& sql : statements) {
        QSqlQuery q = newQuery();
        if (!exec(q, sql)) {
            if (error)
                *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

// Nothing connects here; the first handle(), newQuery() or exec() opens the connection.
Database::Database(const ConnectionParams& params, Clock& clock, const QString& connectionName)
    : m_params(params), m_clock(clock), m_name(connectionName)
{}

// The rollback comes first because close() under an open transaction only marks it broken and does
// not close.
Database::~Database()
{
    if (m_transactionDepth > 0)
        endTransaction(false);
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

// Same teardown as the destructor, so the next use opens with the new parameters and a fresh
// setUp.
void Database::setParams(const ConnectionParams& params)
{
    if (m_transactionDepth > 0)
        endTransaction(false);
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_params = params;
}

bool Database::isOpen() const
{
    // The `false` argument only looks the connection up and never opens it.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool Database::open(QString* error)
{
    if (isOpen())
        return true;
    // The connection dropped while a transaction is open. Its earlier statements are gone with it,
    // so reopening would let later ones commit without them. The message text is also one of the
    // signs isConnectionLost looks for.
    if (m_transactionDepth > 0) {
        // Reconnecting here would run the rest of the transaction's statements on their own.
        if (error)
            *error =
                QStringLiteral("Veritabanı bağlantısı bir işlemin ortasında koptu; işlem geri alınacak (%1)")
                    .arg(displayName());
        return false;
    }
    // Statements prepared on a connection the driver gave up are unknown to the new one.
    m_prepared.clear();
    // Queries that failed in the old session go too, since they belong to a connection that no
    // longer exists.
    m_discarded.clear();
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(dialect().driverName(), m_name);
    if (m_params.kind == DbKind::Sqlite) {
        db.setDatabaseName(m_params.path);
        // A negative busy timeout is clamped to 0.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, m_params.busyTimeoutMs));
        if (m_params.readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    } else {
        db.setHostName(m_params.host);
        db.setPort(m_params.port);
        db.setUserName(m_params.user);
        db.setPassword(m_params.password);
        db.setDatabaseName(m_params.database);
        db.setConnectOptions(m_params.options);
    }
    if (!db.open()) {
        if (error)
            *error = QStringLiteral("Veritabanına bağlanılamadı (%1): %2")
                         .arg(displayName(), errorText(db.lastError()));
        return false;
    }
    // A fresh session has no transaction and no statement_timeout set, so the bookkeeping starts
    // over.
    m_transactionDepth = 0;
    m_broken = false;
    m_pgTimeout = 0;
    // On a failed setUp the connection is closed, so isOpen() stays false and the next use retries
    // the whole setup.
    if (!setUp(error)) {
        db.close();
        return false;
    }
    return true;
}

// Takes the first seven characters, trimmed and upper-cased: " insert into t" gives "INSERT". With
// two leading spaces it gives "INSER", and the statement does not qualify.
bool Database::isReusableWrite(const QString& sql)
{
    // Only statements whose results nobody reads: a shared prepared query must not be re-run while
    // a caller still walks its rows.
    const QString head = sql.left(7).trimmed().toUpper();
    return (head == QStringLiteral("INSERT") || head == QStringLiteral("UPDATE") ||
            head == QStringLiteral("DELETE")) &&
           !sql.contains(QStringLiteral("RETURNING"), Qt::CaseInsensitive);
}

void Database::close()
{
    // The transaction's statements must keep running on the same session. endTransaction closes it
    // later because m_broken is set.
    if (m_transactionDepth > 0) {
        // Closed when the transaction ends, never under it.
        m_broken = true;
        return;
    }
    m_prepared.clear();
    m_discarded.clear();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
    m_transactionDepth = 0;
}

// Opens on demand, so callers never see a closed connection. They get an AppError instead.
QSqlDatabase Database::handle()
{
    QString error;
    if (!open(&error))
        throw AppError(error);
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Database::newQuery()
{
    QSqlQuery q(handle());
    // Forward-only stops the driver from keeping every fetched row for scrolling back.
    q.setForwardOnly(true);
    return q;
}

bool Database::setUp(QString* error)
{
    return m_params.kind == DbKind::Sqlite ? setUpSqlite(error) : setUpPostgres(error);
}

bool Database::setUpSqlite(QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QVariant v = db.driver()->handle();
    // The Qt SQLite driver hands out its native handle as a QVariant holding a sqlite3 pointer.
    sqlite3* handle = v.isValid() ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
    if (!handle || !installSqliteFunctions(handle, this)) {
        if (error)
            *error = QStringLiteral("SQLite işlevleri kurulamadı: ") + displayName();
        return false;
    }
    if (m_params.readOnly) {
        sqlite3_set_authorizer(handle, readOnlyAuthorizer, nullptr);
        return true;
    }
    // Keys between tables hold on the embedded database as they do on the server.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    return true;
}

bool Database::setUpPostgres(QString* error)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    // Notices ("... does not exist, skipping") are no news to anyone.
    q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    // The workstation's time zone, so that "today" is the same day on the server as here.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // An empty zone id skips the setting. A zone name the server does not know falls back to SET
    // TIME ZONE LOCAL.
    if (!zone.isEmpty() && !q.exec(QStringLiteral("SET TIME ZONE ") + Dialect::quoteText(zone)))
        q.exec(QStringLiteral("SET TIME ZONE LOCAL"));
    // Both the role switch and the read-only transaction default must succeed, or the connection
    // is refused.
    if (m_params.readOnly) {
        const QString role = readOnlyRole(m_params.database);
        if (!q.exec(QStringLiteral("SET ROLE ") + dialect().name(role)) ||
            !q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"))) {
            if (error)
                *error =
                    QString::fromUtf8("Salt okunur bağlantı kurulamadı (%1): %2\nVeritabanının salt okunur "
                                      "rolü yoksa bir yönetici 'personel-cli init --force' ile oluşturur.")
                        .arg(displayName(), errorText(q.lastError()));
            return false;
        }
        return true;
    }
    QString why;
    // The compatibility functions are installed only on read-write connections.
    if (!installPostgresFunctions(q, &why)) {
        if (error)
            *error = QStringLiteral("Uyumluluk işlevleri kurulamadı (%1): %2").arg(displayName(), why);
        return false;
    }
    return true;
}

// On PostgreSQL this sets statement_timeout in milliseconds (30 → 30000, and 0 turns it off).
// m_pgTimeout skips the SET when the value is already in force.
void Database::applyTimeout(int seconds)
{
    if (m_params.kind == DbKind::Postgres) {
        if (seconds != m_pgTimeout) {
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            if (q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000))) {
                m_pgTimeout = seconds;
            } else if (isConnectionLost(q.lastError()) && m_transactionDepth == 0) {
                // Connect again with the session set up as on first use.
                close();
                if (open())
                    applyTimeout(seconds);
            }
        }
    } else {
        // On SQLite this keeps an absolute deadline for the progress callback: 5 seconds at
        // epoch-ms 1000 gives 6000. A value of 0 means no limit.
        sqliteDeadline = seconds > 0 ? QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000 : 0;
    }
}

// The value passes through unchanged for PostgreSQL and for nulls.
QVariant Database::bindValue(const QVariant& value) const
{
    if (m_params.kind != DbKind::Sqlite || value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Dialect::dateText(value.toDate());
    case QMetaType::QDateTime:
        return Dialect::dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value;
    }
}

bool Database::exec(QSqlQuery& query, const QString& sql, const QVariantList& values, int timeoutSeconds)
{
    const QDateTime started = m_clock.now();
    Q_EMIT statementStarting(sql);
    applyTimeout(timeoutSeconds);
    // Inside a transaction a closed connection is never reopened, so the statement fails instead
    // of running outside the transaction.
    if (!isOpen() && m_transactionDepth == 0)
        open();
    bool ok;
    // Read-only statements are always prepared, even without values.
    if (m_params.readOnly) {
        // Prepared, so that a second statement after a ";" is refused by the database itself.
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                query.addBindValue(bindValue(v));
            ok = query.exec();
        }
    } else if (values.isEmpty()) {
        // After a successful statement that isQueryStatement does not accept as a query, every
        // cached prepared write is dropped.
        ok = query.exec(sql);
        // A changed table may no longer fit statements prepared before.
        if (ok && !isQueryStatement(sql))
            m_prepared.clear();
    } else if (isReusableWrite(sql)) {
        // Writes repeated row after row (a month's payrolls) are prepared once per connection.
        auto it = m_prepared.find(sql);
        if (it == m_prepared.end()) {
            QSqlQuery prepared(QSqlDatabase::database(m_name, false));
            ok = prepared.prepare(sql);
            if (ok)
                it = m_prepared.insert(sql, prepared);
        } else {
            ok = true;
        }
        if (ok) {
            // The caller reads the outcome through a handle on the same prepared statement.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            query = *it;
            QT_WARNING_POP
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, bindValue(values[i]));
            ok = query.exec();
            // The failed statement leaves the cache so no later call reuses it. m_discarded keeps
            // it alive until endTransaction, open or close clears the list.
            if (!ok) {
                // Freed once the transaction is over: an aborted server transaction refuses even that.
                m_discarded.append(*it);
                m_prepared.erase(it);
            }
        }
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                query.addBindValue(bindValue(v));
            ok = query.exec();
        }
    }
    if (!ok)
        noteFailure(query.lastError());
    // Cleared after each statement so the deadline cannot stop a later statement that has no
    // timeout of its own.
    if (m_params.kind == DbKind::Sqlite)
        sqliteDeadline = 0;
    // Measured on the program clock, which lastSeconds() and statementFinished both report.
    m_lastSeconds = double(started.msecsTo(m_clock.now())) / 1000.0;
    Q_EMIT statementFinished(sql, m_lastSeconds, ok);
    return ok;
}

// Uses the database's own text when there is one, else Qt's combined text. The driver's text is
// prefixed only when the database gave none and the text does not already contain it. simplified()
// then folds line breaks into one line.
QString Database::errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const QString driver = error.driverText().trimmed();
    if (!driver.isEmpty() && !text.contains(driver) && error.databaseText().isEmpty())
        text = driver + QStringLiteral(": ") + text;
    return text.simplified();
}

namespace {

// SQLite reports its own result codes (a number); PostgreSQL a five-character SQLSTATE.
bool isSqliteCode(const QString& code)
{
    // One to four digits count as SQLite's result code: "5" does, while the SQLSTATE "08006" has
    // five characters and does not.
    if (code.isEmpty() || code.size() > 4)
        return false;
    for (const QChar c : code)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

bool Database::isBusy(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    // 5 and 6 are SQLITE_BUSY and SQLITE_LOCKED. Matching the text catches the same errors when no
    // native code is set.
    if (isSqliteCode(code) && (code == QStringLiteral("5") || code == QStringLiteral("6")))
        return true;
    const QString t = error.text();
    return t.contains(QStringLiteral("database is locked"), Qt::CaseInsensitive) ||
           t.contains(QStringLiteral("database table is locked"), Qt::CaseInsensitive);
}

bool Database::isConnectionLost(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (isSqliteCode(code) || isBusy(error))
        return false;
    // Class 08 (connection exception), and the server shutting the session down.
    if (code.startsWith(QStringLiteral("08")) || code == QStringLiteral("57P01") ||
        code == QStringLiteral("57P02") || code == QStringLiteral("57P03"))
        return true;
    const QString t = error.text();
    static const char* const signs[] = {"server closed the connection", "no connection to the server",
                                        "terminating connection",       "connection to server",
                                        "could not receive data",       "could not send data",
                                        "bir işlemin ortasında koptu"};
    for (const char* s : signs)
        if (t.contains(QString::fromUtf8(s), Qt::CaseInsensitive))
            return true;
    // As a last resort, a connection-type error with a server code counts as lost, unless it is in
    // class 23 (integrity constraint).
    return error.type() == QSqlError::ConnectionError && !code.isEmpty() && !isSqliteCode(code) &&
           !code.startsWith(QStringLiteral("23"));
}

bool Database::isDuplicateKey(const QString& errorText)
{
    // Covers SQLite's wording, PostgreSQL's English wording and the Turkish wording of a server
    // localized in Turkish.
    return errorText.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
           errorText.contains(QStringLiteral("duplicate key value"), Qt::CaseInsensitive) ||
           errorText.contains(QStringLiteral("yinelenen anahtar"), Qt::CaseInsensitive);
}

void Database::noteFailure(const QSqlError& error)
{
    const QString text = errorText(error);
    const bool lost = isConnectionLost(error);
    // Inside a transaction only the first error is kept, because later ones follow from it. A lost
    // connection is only marked, and endTransaction closes it.
    if (m_transactionDepth > 0) {
        if (m_txError.isEmpty())
            m_txError = text;
        if (lost)
            m_broken = true;
        return;
    }
    m_lastError = text;
    // The next statement connects again.
    if (lost)
        close();
}

bool Database::withMaintenanceConnection(const ConnectionParams& server, int timeoutSeconds,
                                         const std::function<bool(QSqlDatabase&, QString*)>& work,
                                         QString* error)
{
    static QAtomicInt serial;
    // The atomic counter gives each call its own connection name, so overlapping calls never share
    // or remove each other's connection.
    const QString name = QStringLiteral("personel-maintenance-%1").arg(serial.fetchAndAddRelaxed(1));
    bool ok = false;
    QString failure;
    {
        // The QSqlDatabase lives in this inner scope so that no copy of it remains when
        // removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        QStringList options;
        if (!server.options.isEmpty())
            options << server.options;
        // A wrong server name must not hold the user for minutes.
        if (timeoutSeconds > 0)
            options << QStringLiteral("connect_timeout=%1").arg(timeoutSeconds);
        // The options join with ";"; a timeout of 0 adds no connect_timeout, leaving the driver's
        // default wait.
        db.setConnectOptions(options.join(u';'));
        if (!db.open())
            failure = errorText(db.lastError());
        else
            ok = work(db, &failure);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // `error` is written only on failure, and the work's own reason wins over an empty one.
    if (!ok && error)
        *error = failure;
    return ok;
}

bool Database::createServerDatabase(const ConnectionParams& params, QString* error)
{
    return withMaintenanceConnection(
        params, 0,
        [&](QSqlDatabase& db, QString* failure) {
            QSqlQuery q(db);
            // The name is bound, so an existing database is found whatever characters it contains.
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(params.database);
            if (q.exec() && q.next())
                return true;
            QString quoted = params.database;
            // Embedded double quotes are doubled for the quoted identifier: my"db becomes
            // "my""db".
            quoted.replace(u'"', QStringLiteral("\"\""));
            if (q.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' "
                                      "LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8'")
                           .arg(quoted)))
                return true;
            *failure = errorText(q.lastError());
            return false;
        },
        error);
}

bool Database::beginOnce(QString* error)
{
    if (!open(error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    // On SQLite the transaction is opened with plain SQL, since BEGIN IMMEDIATE is not something
    // db.transaction() issues.
    if (m_params.kind == DbKind::Sqlite) {
        // Taking the write lock at the start waits for other writers (the busy timeout) instead of
        // failing half-way when a read lock cannot be upgraded.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return true;
        *error = errorText(q.lastError());
        return false;
    }
    if (db.transaction())
        return true;
    *error = errorText(db.lastError());
    // A failed BEGIN on a dropped connection closes it, so transaction()'s second attempt
    // reconnects.
    if (isConnectionLost(db.lastError()) || !isOpen())
        close();
    return false;
}

// The outermost call opens the real transaction. Each nested call must be paired with a commit or
// a rollback.
bool Database::transaction()
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth; // nested: part of the enclosing transaction
        return true;
    }
    QString error;
    bool ok = beginOnce(&error);
    // Nothing has run yet: a connection the server dropped in between is simply made again.
    if (!ok && !isOpen())
        ok = beginOnce(&error);
    if (!ok) {
        m_lastError = error;
        return false;
    }
    m_transactionDepth = 1;
    m_broken = false;
    m_txError.clear();
    return true;
}

bool Database::endTransaction(bool commit)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    bool ok = false;
    // A broken transaction is never committed, since its session is gone.
    if (commit && !m_broken) {
        if (m_params.kind == DbKind::Sqlite) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("COMMIT"));
            if (!ok && m_txError.isEmpty())
                m_txError = errorText(q.lastError());
        } else {
            ok = db.commit();
            if (!ok) {
                if (m_txError.isEmpty())
                    m_txError = errorText(db.lastError());
                if (isConnectionLost(db.lastError()))
                    m_broken = true;
            }
        }
    }
    // A commit that was not attempted or that failed is rolled back, unless the session is already
    // gone.
    if (!ok && !m_broken) {
        // A commit that did not go through (SQLite busy) would leave the transaction open and swallow
        // every later write: give it up. Its own failure ("no transaction is active") is no news.
        if (m_params.kind == DbKind::Sqlite) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK"));
        } else if (!db.rollback() && isConnectionLost(db.lastError())) {
            m_broken = true;
        }
    }
    m_transactionDepth = 0;
    // A time-out set inside the transaction is undone with it on PostgreSQL.
    m_pgTimeout = -1;
    m_discarded.clear();
    // A failed end reports the transaction's first error, and a successful commit clears the last
    // error.
    m_lastError = ok ? QString() : m_txError;
    m_txError.clear();
    if (m_broken) {
        // Only now, with the transaction over, is the connection made again (by the next statement).
        m_broken = false;
        m_prepared.clear();
        db.close();
    }
    return ok;
}

bool Database::commit()
{
    // With no open transaction there is nothing to commit.
    if (m_transactionDepth == 0)
        return false;
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return true;
    }
    return endTransaction(true);
}

// A rollback at any depth ends the whole transaction. After a nested rollback at depth 2, the
// outer commit finds depth 0 and returns false.
bool Database::rollback()
{
    if (m_transactionDepth == 0)
        return false;
    endTransaction(false);
    return true;
}

Transaction::Transaction(Database& db) : m_db(db)
{
    // The constructor throws when no transaction could be started, so a Transaction object always
    // has one open.
    m_open = m_db.transaction();
    if (!m_open)
        throw AppError(QStringLiteral("İşlem başlatılamadı: ") + m_db.lastErrorText());
}

Transaction::~Transaction()
{
    // Since Database::rollback ends the whole transaction, a nested Transaction left without
    // commit also rolls back the enclosing one.
    if (m_open)
        m_db.rollback();
}

bool Transaction::commit()
{
    // Cleared before committing: a failed commit has already rolled back in endTransaction, so the
    // destructor must not roll back again.
    m_open = false;
    return m_db.commit();
}

} // namespace personel
