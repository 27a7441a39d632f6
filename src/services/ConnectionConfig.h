#pragma once

#include "ConnectionParams.h"

#include <QStringList>
#include <optional>

namespace personel {

class Folders;
class IniSettings;
class SecretBox;

struct DatabaseChoice
{
    ConnectionParams params;
    // Nothing usable is configured: the program shows its database dialog (the CLI stops).
    bool needsDialog = false;
    // A note for the user about the choice (a parameter that could not be used).
    QString message;
};

// Which database to open: the connection file "Database.Ini" of the data folder, unless the
// command line names one. "SQL Server 2000" = "1" is the shared server (PostgreSQL here), anything
// else the embedded file under DB/.
class ConnectionConfig
{
public:
    ConnectionConfig(const Folders& folders, const IniSettings& ini, SecretBox& secrets);

    DatabaseChoice ChooseDatabase(const QStringList& parameters = {}) const;
    // What the connection is, for the status line and messages; never holds the password.
    static QString BuildConnectionString(const ConnectionParams& params);

    // The server password; a clear-text value found in the file is rewritten protected.
    QString readPassword() const;
    void storeServer(const ConnectionParams& params) const;
    // The server, login, password and database the file holds, whatever the stored mode.
    ConnectionParams storedServer() const;
    void storeEmbedded(const QString& relativeFile) const;

    static QString defaultEmbeddedFile() { return QStringLiteral("DB\\personel.db"); }
    // "host", "host:port", "host,port" or "host\instance".
    static void parseServerName(const QString& server, ConnectionParams& params);

private:
    const Folders& m_folders;
    const IniSettings& m_ini;
    SecretBox& m_secrets;
};

} // namespace personel
