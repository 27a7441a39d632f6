/*
 * Lists the selectable databases, PostgreSQL ones on a server or SQLite files in the DB folder,
 * and makes a chosen one the program's database. switchDatabase reopens the connection through
 * Environment, stores the choice only after that succeeded, then asks Users whether the logged-in
 * user stays.
 */
#include "DatabaseSwitch.h"
#include "Database.h"
#include "Environment.h"
#include "Users.h"
#include "core/Folders.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace personel {

QStringList listServerDatabases(const ConnectionParams& server, QString* error, int timeoutSeconds)
{
    QStringList names;
    QString failure;
    // A timeout of zero or less is raised to one second; a failed query reaches failure through
    // why.
    Database::withMaintenanceConnection(
        server, qMax(1, timeoutSeconds),
        [&](QSqlDatabase& db, QString* why) {
            QSqlQuery q(db);
            // Templates and the maintenance database are excluded; at most 1000 names, sorted.
            if (!q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND "
                                       "datname <> 'postgres' ORDER BY datname LIMIT 1000"))) {
                *why = Database::errorText(q.lastError());
                return false;
            }
            while (q.next())
                names << q.value(0).toString();
            return true;
        },
        &failure);
    if (error)
        *error = failure;
    return names;
}

QStringList listEmbeddedDatabases(const Folders& folders)
{
    QDir dir(folders.programFolder(QStringLiteral("DB")));
    dir.setNameFilters({QStringLiteral("*.db")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

ConnectionParams embeddedDatabase(const Folders& folders, const QString& file)
{
    ConnectionParams p;
    p.kind = DbKind::Sqlite;
    p.path = folders.programFolder(QStringLiteral("DB")) + file;
    return p;
}

namespace {

// The connection file keeps files of the DB folder relative, as the default is written.
QString storedEmbeddedPath(const Folders& folders, const QString& path)
{
    const QFileInfo file(path);
    const QString dbFolder = QDir::cleanPath(folders.programFolder(QStringLiteral("DB")));
    // Both paths are cleaned first; a file directly in the DB folder, such as a.db, is stored as
    // "DB\a.db", any other by its absolute path.
    if (QDir::cleanPath(file.absolutePath()) == dbFolder)
        return QStringLiteral("DB\\") + file.fileName();
    return file.absoluteFilePath();
}

} // namespace

SwitchResult switchDatabase(Environment& env, Users* users, const ConnectionParams& params)
{
    // Switching first: if it throws, nothing below runs and the stored choice stays the previous
    // one.
    env.switchTo(params);
    if (params.kind == DbKind::Postgres)
        env.config.storeServer(params);
    else
        env.config.storeEmbedded(storedEmbeddedPath(env.folders, params.path));

    Session& session = env.services->session();
    if (!users) {
        session.loggedIn = false;
        return SwitchResult::LoginNeeded;
    }
    // Loaded from the new database before the recheck; a session not logged in, or a rejected
    // user, is ended.
    users->loadRightsSwitch();
    if (!session.loggedIn || !users->recheckAfterSwitch()) {
        session.loggedIn = false;
        return SwitchResult::LoginNeeded;
    }
    // The new database's own audit switch decides from now on.
    env.services->applyAuditUser(session.userCode);
    return SwitchResult::UserKept;
}

} // namespace personel
