#include "Database.h"
#include "SqliteFunctions.h"
#include "core/Errors.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDriver>
#include <QTimeZone>
#include <sqlite3.h>

namespace personel {

Database::Database(const ConnectionParams& params, Clock& clock, const QString& connectionName)
    : m_params(params), m_clock(clock), m_name(connectionName)
{}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Database::setParams(const ConnectionParams& params)
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_params = params;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool Database::open(QString* error)
{
    if (isOpen())
        return true;
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(dialect().driverName(), m_name);
    if (m_params.kind == DbKind::Sqlite) {
        db.setDatabaseName(m_params.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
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
    m_transactionDepth = 0;
    m_pgTimeout = 0;
    if (!setUp(error)) {
        db.close();
        return false;
    }
    return true;
}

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
    m_prepared.clear();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
    m_transactionDepth = 0;
}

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
    sqlite3* handle = v.isValid() ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
    if (!handle || !installSqliteFunctions(handle, this)) {
        if (error)
            *error = QStringLiteral("SQLite işlevleri kurulamadı: ") + displayName();
        return false;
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
    if (!zone.isEmpty() && !q.exec(QStringLiteral("SET TIME ZONE ") + Dialect::quoteText(zone)))
        q.exec(QStringLiteral("SET TIME ZONE LOCAL"));
    QString why;
    if (!installPostgresFunctions(q, &why)) {
        if (error)
            *error = QStringLiteral("Uyumluluk işlevleri kurulamadı (%1): %2").arg(displayName(), why);
        return false;
    }
    return true;
}

void Database::applyTimeout(int seconds)
{
    if (m_params.kind == DbKind::Postgres) {
        if (seconds != m_pgTimeout) {
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            if (q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000))) {
                m_pgTimeout = seconds;
            } else if (isConnectionLost(q.lastError())) {
                // Connect again with the session set up as on first use.
                close();
                if (open())
                    applyTimeout(seconds);
            }
        }
    } else {
        sqliteDeadline = seconds > 0 ? QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000 : 0;
    }
}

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
    if (!isOpen())
        open();
    bool ok;
    if (values.isEmpty()) {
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
            if (!ok)
                m_prepared.erase(it);
        }
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                query.addBindValue(bindValue(v));
            ok = query.exec();
        }
    }
    if (m_params.kind == DbKind::Sqlite)
        sqliteDeadline = 0;
    m_lastSeconds = double(started.msecsTo(m_clock.now())) / 1000.0;
    Q_EMIT statementFinished(sql, m_lastSeconds, ok);
    return ok;
}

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

bool Database::isConnectionLost(const QSqlError& error)
{
    if (error.type() == QSqlError::ConnectionError)
        return true;
    const QString t = error.text();
    static const char* const signs[] = {"Bağlantı ",
                                        "server closed the connection",
                                        "no connection to the server",
                                        "terminating connection",
                                        "connection to server",
                                        "could not receive data",
                                        "could not send data"};
    for (const char* s : signs)
        if (t.contains(QString::fromUtf8(s), Qt::CaseInsensitive))
            return true;
    return false;
}

bool Database::withMaintenanceConnection(const ConnectionParams& server, int timeoutSeconds,
                                         const std::function<bool(QSqlDatabase&, QString*)>& work,
                                         QString* error)
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("personel-maintenance-%1").arg(serial.fetchAndAddRelaxed(1));
    bool ok = false;
    QString failure;
    {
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
        db.setConnectOptions(options.join(u';'));
        if (!db.open())
            failure = errorText(db.lastError());
        else
            ok = work(db, &failure);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(params.database);
            if (q.exec() && q.next())
                return true;
            QString quoted = params.database;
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

bool Database::transaction()
{
    if (m_transactionDepth++ > 0)
        return true; // nested: part of the enclosing transaction
    if (!handle().transaction()) {
        m_transactionDepth = 0;
        return false;
    }
    return true;
}

bool Database::commit()
{
    if (m_transactionDepth == 0)
        return false;
    if (--m_transactionDepth > 0)
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.commit())
        return true;
    // A commit that did not go through (SQLite busy) would leave the transaction open and swallow
    // every later write: give it up.
    db.rollback();
    m_pgTimeout = -1;
    return false;
}

bool Database::rollback()
{
    if (m_transactionDepth == 0)
        return false;
    m_transactionDepth = 0;
    // A time-out set inside the transaction is undone with it on PostgreSQL.
    m_pgTimeout = -1;
    return QSqlDatabase::database(m_name, false).rollback();
}

Transaction::Transaction(Database& db) : m_db(db)
{
    m_open = m_db.transaction();
    if (!m_open)
        throw AppError(QStringLiteral("İşlem başlatılamadı: ") +
                       Database::errorText(m_db.handle().lastError()));
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

bool Transaction::commit()
{
    m_open = false;
    return m_db.commit();
}

} // namespace personel
