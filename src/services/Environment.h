#pragma once

#include "ConnectionConfig.h"
#include "Database.h"
#include "IniSettings.h"
#include "SecretBox.h"
#include "Services.h"
#include "core/Clock.h"
#include "core/Folders.h"

#include <memory>

namespace personel {

// Whether the folder of the path lies on a network file system.
bool isNetworkFileSystem(const QString& path);

struct StartOptions
{
    QString dataDir;
    QString dbUrl;          // overrides the connection file
    QStringList parameters; // the program's positional parameters
    std::optional<QDate> today;
    QString connectionName; // empty: the program's one connection; tests open two databases side by side
};

// Everything a run of the program (window, CLI or test) stands on, built in the start-up order:
// folders, the database choice, the connection, the shared services.
class Environment
{
public:
    Environment(const StartOptions& options, UserIo& io);
    ~Environment();

    Folders folders;
    Clock clock;
    SecretBox secrets;
    IniSettings ini;
    ConnectionConfig config;
    DatabaseChoice choice;
    std::unique_ptr<Database> db;
    std::unique_ptr<Services> services;

    // Opens the database. Throws AppError with the reason.
    void open();
    // Opens the database, makes sure its settings, counter and audit tables exist and reads the
    // start-up settings.
    void connect();
    // A program start: connect, then bring the schema up to date. A database without any table is
    // created complete when `createIfEmpty`; otherwise a missing or empty database is an error
    // (a mistyped path must not become a new database).
    void start(bool createIfEmpty = true);
    // Throws AppError unless the embedded database file exists and is not empty.
    void requireExistingFile() const;
    // Closes the connection and starts again on another database. When that fails the previous
    // database is open again and the AppError is passed on.
    void switchTo(const ConnectionParams& params);
};

} // namespace personel
