/*
 * Builds everything a run needs, in a fixed order: folders, the key file, ini access and
 * connection config, then the database choice, an optional busy timeout, the Database and the
 * Services built on it. A --db URL takes precedence over the connection file for the choice.
 * start() is the usual entry point: it checks that an embedded file exists unless creation is
 * allowed, opens the database, checks for tables, then calls connect() and either creates the
 * whole schema or runs the startup upgrade steps. switchTo() reruns start() on new parameters and
 * puts the old ones back if that fails.
 */
#include "Environment.h"
#include "DatabaseCatalog.h"
#include "SchemaCatalogue.h"
#include "SchemaUpgrade.h"
#include "core/Errors.h"

#include <QFileInfo>
#include <sys/vfs.h>

namespace personel {

// Asks statfs about the folder holding the path, made absolute first, so the file itself need not
// exist yet. If statfs fails, the path counts as local.
bool isNetworkFileSystem(const QString& path)
{
    struct statfs fs;
    const QByteArray dir = QFileInfo(path).absolutePath().toLocal8Bit();
    if (statfs(dir.constData(), &fs) != 0)
        return false;
    // The cast gives one unsigned width to compare with the UL constants, whatever signed type
    // f_type has on the platform.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

// The initializers rely on declaration order. Both secrets and ini take folders, and config takes
// folders, ini and secrets, so folders must be complete before any of them is built.
Environment::Environment(const StartOptions& o, UserIo& io)
    : folders(Folders::resolveDataDir(o.dataDir), Folders::resolveResourceDir()),
      secrets(folders.dataDir() + QStringLiteral("/personel.key")), ini(folders),
      config(folders, ini, secrets)
{
    // A fixed date from the options is set before the clock is handed to Database and Services.
    if (o.today)
        clock.setToday(*o.today);
    // A --db URL that fails to parse aborts construction with the parser's message. When a URL is
    // given, ChooseDatabase is never consulted.
    if (!o.dbUrl.isEmpty()) {
        QString error;
        const auto p = ConnectionParams::parse(o.dbUrl, &error);
        if (!p)
            throw AppError(error);
        choice.params = *p;
    } else {
        choice = config.ChooseDatabase(o.parameters);
    }
    // Only an existing connection file is read: a run on --db alone leaves no file behind.
    if (QFileInfo::exists(ini.iniPath(QStringLiteral("Database")))) {
        // The current timeout is passed as the default, so a missing key is written back with that
        // value. Only a whole number from 0 to 600000 replaces it; for example "abc", "-5" or
        // "700000" keep the value from the choice.
        bool ok = false;
        const int ms = ini.ReadConnectionSetting(QStringLiteral("Database"),
                                                 QStringLiteral("Mesgul Bekleme Suresi (ms)"),
                                                 QString::number(choice.params.busyTimeoutMs))
                           .trimmed()
                           .toInt(&ok);
        if (ok && ms >= 0 && ms <= 600000)
            choice.params.busyTimeoutMs = ms;
    }
    db = o.connectionName.isEmpty() ? std::make_unique<Database>(choice.params, clock)
                                    : std::make_unique<Database>(choice.params, clock, o.connectionName);
    // Services is built only after db exists, because it is handed *db.
    services = std::make_unique<Services>(*db, folders, io, clock);
    services->setSecrets(&secrets);
    // SQLite's locking cannot be trusted over a network share: one workstation per file.
    if (choice.params.kind == DbKind::Sqlite && isNetworkFileSystem(choice.params.path))
        io.warning(
            QString::fromUtf8(
                "Veritabanı dosyası bir ağ paylaşımında: %1\n"
                "Yerel veritabanı paylaşılamaz; birden çok iş istasyonu için sunucu veritabanı kullanınız.")
                .arg(choice.params.path));
}

// Services is released explicitly before the Database it was built on.
Environment::~Environment()
{
    services.reset();
    db.reset();
}

void Environment::open()
{
    QString error;
    if (!db->open(&error))
        throw AppError(error);
}

// Only SQLite files are checked; other kinds return at once. A file of zero bytes fails just as a
// missing one does.
void Environment::requireExistingFile() const
{
    const ConnectionParams& p = db->params();
    if (p.kind != DbKind::Sqlite)
        return;
    const QFileInfo file(p.path);
    if (!file.exists())
        throw AppError(QString::fromUtf8("Veritabanı dosyası bulunamadı: %1\n"
                                         "Yeni bir veritabanı için: personel-cli --db sqlite:%1 init")
                           .arg(p.path));
    if (file.size() == 0)
        throw AppError(QString::fromUtf8("Veritabanı dosyası boş: %1\n"
                                         "Yeni bir veritabanı için: personel-cli --db sqlite:%1 init")
                           .arg(p.path));
}

// Without createIfEmpty, the file must exist before open() and the opened database must already
// hold at least one table.
void Environment::start(bool createIfEmpty)
{
    if (!createIfEmpty)
        requireExistingFile();
    open();
    // Emptiness has to be measured before connect(), because connect() creates CONFIG, SAYACLAR
    // and LOG, and after that no database would look empty.
    const bool empty = listTables(*db).isEmpty();
    if (empty && !createIfEmpty)
        throw AppError(QString::fromUtf8("Veritabanında hiç tablo yok: %1\n"
                                         "Yeni bir veritabanı için: personel-cli --db %1 init")
                           .arg(db->displayName()));
    connect();
    SchemaUpgrade upgrade(*services);
    if (empty)
        upgrade.createAll();
    else
        upgrade.runStartupSteps();
}

// The settings cache is cleared on each change of parameters, so values read from one database are
// never served for the other.
void Environment::switchTo(const ConnectionParams& params)
{
    const ConnectionParams previous = db->params();
    const bool wasOpen = db->isOpen();
    db->setParams(params);
    services->settings().ClearSettingCache();
    // On any exception the old parameters come back, and the old database is reconnected only if
    // it was open before. A failed reconnect is swallowed so that the original exception is the
    // one rethrown.
    try {
        start();
    } catch (...) {
        db->setParams(previous);
        services->settings().ClearSettingCache();
        if (wasOpen) {
            try {
                connect();
            } catch (const AppError&) {
                // The next statement tries again and reports.
            }
        }
        throw;
    }
    // The choice is replaced only after start() has succeeded, so a failed switch leaves it
    // describing the previous database.
    choice = DatabaseChoice{params, false, QString()};
}

// Called by start() after open(); calling open() again here keeps connect() usable on its own.
void Environment::connect()
{
    open();
    // Every database the program opens has its settings, counter and audit tables.
    ensureTables(*db, {QStringLiteral("CONFIG"), QStringLiteral("SAYACLAR"), QStringLiteral("LOG")});
    services->loadStartupSettings();
}

} // namespace personel
