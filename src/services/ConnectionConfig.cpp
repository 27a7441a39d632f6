#include "ConnectionConfig.h"
#include "IniSettings.h"
#include "SecretBox.h"
#include "core/Folders.h"
#include "core/TurkishText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace personel {

namespace {
const QString DatabaseSection = QStringLiteral("Database");
const QString ServerMode = QStringLiteral("SQL Server 2000");
const QString ServerSection = QStringLiteral("SQL Server Params");
const QString PasswordKey = QStringLiteral("Numeric Pswd Encrypted");
const QString ProgramSection = QStringLiteral("Personel");
const QString FileKey = QString::fromUtf8("Veri Tabanı Dosyası");
} // namespace

ConnectionConfig::ConnectionConfig(const Folders& folders, const IniSettings& ini, SecretBox& secrets)
    : m_folders(folders), m_ini(ini), m_secrets(secrets)
{}

void ConnectionConfig::parseServerName(const QString& server, ConnectionParams& p)
{
    QString s = server.trimmed();
    const qsizetype slash = s.indexOf(u'\\');
    if (slash >= 0)
        s.truncate(slash);
    const qsizetype sep = s.lastIndexOf(QRegularExpression(QStringLiteral("[:,]")));
    if (sep > 0) {
        bool ok = false;
        const int port = s.mid(sep + 1).toInt(&ok);
        if (ok) {
            p.port = port;
            s.truncate(sep);
        }
    }
    p.host = s;
}

QString ConnectionConfig::readPassword() const
{
    const QString stored = m_ini.ReadConnectionSetting(ServerSection, PasswordKey, QString());
    if (stored.isEmpty())
        return QString();
    const auto clear = m_secrets.reveal(stored);
    if (!clear)
        return QString(); // protected under another installation's key: ask the server's own sources
    if (!SecretBox::isProtected(stored))
        m_ini.WriteConnectionSetting(ServerSection, PasswordKey, m_secrets.protect(*clear));
    return *clear;
}

DatabaseChoice ConnectionConfig::ChooseDatabase(const QStringList& parameters) const
{
    DatabaseChoice c;
    if (!parameters.isEmpty()) {
        const QString first = parameters.first();
        const QString upper = asciiUpper(first);
        if (upper.contains(QStringLiteral(".MDB")) || upper.contains(QStringLiteral(".DB")) ||
            upper.contains(QStringLiteral(".SQLITE"))) {
            c.params.kind = DbKind::Sqlite;
            const QString inDb = m_folders.dataPath(QStringLiteral("DB/") + first);
            if (QFileInfo::exists(first)) {
                c.params.path = QFileInfo(first).absoluteFilePath();
                return c;
            }
            if (QFileInfo::exists(inDb)) {
                c.params.path = inDb;
                return c;
            }
            c.message = QString::fromUtf8("Database db\\tarvona.mdb seklinde Exe den sonra yazılmalıdır.");
        } else {
            c.params.kind = DbKind::Postgres;
            c.params.database = first;
            if (parameters.size() > 1)
                parseServerName(parameters.at(1), c.params);
            if (parameters.size() > 2)
                c.params.user = parameters.at(2);
            if (parameters.size() > 3)
                c.message = QString::fromUtf8(
                    "Şifre komut satırında verilemez; PGPASSWORD veya ~/.pgpass kullanınız.");
            if (c.params.host.isEmpty())
                c.params.host = QStringLiteral("localhost");
            return c;
        }
    }

    const bool server =
        m_ini.ReadConnectionSetting(DatabaseSection, ServerMode, QStringLiteral("1")) == QStringLiteral("1");
    if (server) {
        c.params.kind = DbKind::Postgres;
        const QString name =
            m_ini.ReadConnectionSetting(ServerSection, QStringLiteral("Server Name"), QString());
        c.params.user =
            m_ini.ReadConnectionSetting(ServerSection, QStringLiteral("Login Name"), QStringLiteral("SA"));
        c.params.password = readPassword();
        c.params.database =
            m_ini.ReadConnectionSetting(ServerSection, QStringLiteral("Database Name"), QString());
        if (name.trimmed().isEmpty()) {
            c.needsDialog = true;
            return c;
        }
        parseServerName(name, c.params);
        if (c.params.database.isEmpty()) {
            // The standard company database; `personel-cli init` creates it when missing.
            c.params.database = QStringLiteral("VEVADAVIZU");
            m_ini.WriteConnectionSetting(ServerSection, QStringLiteral("Database Name"), c.params.database);
        }
        return c;
    }
    c.params.kind = DbKind::Sqlite;
    const QString file = m_ini.ReadConnectionSetting(ProgramSection, FileKey, defaultEmbeddedFile());
    c.params.path = m_folders.dataPath(file);
    c.needsDialog = !QFileInfo::exists(c.params.path);
    return c;
}

QString ConnectionConfig::BuildConnectionString(const ConnectionParams& p)
{
    if (p.kind == DbKind::Sqlite)
        return QStringLiteral("Provider=SQLite;Data Source=") + p.path;
    return QStringLiteral("Provider=PostgreSQL;User ID=%1;Initial Catalog=%2;Data Source=%3:%4")
        .arg(p.user, p.database, p.host)
        .arg(p.port);
}

void ConnectionConfig::storeServer(const ConnectionParams& p) const
{
    m_ini.WriteConnectionSetting(DatabaseSection, ServerMode, QStringLiteral("1"));
    m_ini.WriteConnectionSetting(ServerSection, QStringLiteral("Server Name"),
                                 p.port == 5432 ? p.host : p.host + u':' + QString::number(p.port));
    m_ini.WriteConnectionSetting(ServerSection, QStringLiteral("Login Name"), p.user);
    m_ini.WriteConnectionSetting(ServerSection, QStringLiteral("Database Name"), p.database);
    m_ini.WriteConnectionSetting(ServerSection, PasswordKey, m_secrets.protect(p.password));
}

ConnectionParams ConnectionConfig::storedServer() const
{
    ConnectionParams p;
    p.kind = DbKind::Postgres;
    parseServerName(m_ini.ReadConnectionSetting(ServerSection, QStringLiteral("Server Name"), QString()), p);
    p.user = m_ini.ReadConnectionSetting(ServerSection, QStringLiteral("Login Name"), QStringLiteral("SA"));
    p.password = readPassword();
    p.database = m_ini.ReadConnectionSetting(ServerSection, QStringLiteral("Database Name"), QString());
    return p;
}

void ConnectionConfig::storeEmbedded(const QString& relativeFile) const
{
    m_ini.WriteConnectionSetting(DatabaseSection, ServerMode, QStringLiteral("0"));
    m_ini.WriteConnectionSetting(ProgramSection, FileKey, relativeFile);
}

} // namespace personel
