#pragma once

#include "ConnectionParams.h"

#include <QStringList>

namespace personel {

class Environment;
class Folders;
class Users;

// The databases a login can see on a PostgreSQL server: every database that is not a template,
// except the maintenance database "postgres". Reached through "postgres" with the given login;
// an unreachable server fails after `timeoutSeconds`. Empty list and `error` set on failure.
QStringList listServerDatabases(const ConnectionParams& server, QString* error, int timeoutSeconds = 5);

// The embedded database files ("*.db", any case) in the data folder's "DB/" folder, sorted.
QStringList listEmbeddedDatabases(const Folders& folders);
// The embedded database "DB/<file>" of the data folder.
ConnectionParams embeddedDatabase(const Folders& folders, const QString& file);

enum class SwitchResult { UserKept, LoginNeeded };

// Makes `params` the program's database and the one every later start opens: the connection is
// reopened there (schema brought up to date, an empty database created complete), the choice is
// stored in the connection file (the server password only protected), the settings cache emptied,
// the rights switch read again and the current user looked up there. LoginNeeded when nobody is
// logged in or the user is not there with the same password: the login screen is due.
// Throws AppError when the database cannot be opened; the previous one is then open again and
// nothing is stored.
SwitchResult switchDatabase(Environment& env, Users* users, const ConnectionParams& params);

} // namespace personel
