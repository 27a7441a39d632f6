/*
 * Keeps program settings in the CONFIG table, one row per program name, section and key, behind an
 * in-memory map keyed by section and key. Reads go through one private routine that serves the map
 * first, then selects the row and stores the caller's default when the row is missing. Writes
 * check column widths, upsert the row and drop the key from the map. Station settings are ordinary
 * settings whose section is prefixed with the computer name.
 */
#include "SettingsStore.h"
#include "Services.h"
#include "core/Errors.h"

namespace personel {

namespace {
const QString SelectSetting =
    QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?");
const QString InsertSetting =
    QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,?)");
} // namespace

QString SettingsStore::ReadSetting(const QString& section, const QString& key, const QString& defaultValue,
                                   const QString& program)
{
    return read(section, key, defaultValue, program, true);
}

QString SettingsStore::readQuietly(const QString& section, const QString& key, const QString& defaultValue)
{
    return read(section, key, defaultValue, QString(), false);
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue,
                            const QString& program, bool reportFailure)
{
    // The map key leaves out the program name, so rows of different programs with the same section
    // and key share one cached entry.
    const QString mapKey = cacheKey(section, key);
    if (m_cacheOn) {
        const auto it = m_cache.constFind(mapKey);
        if (it != m_cache.constEnd())
            return *it;
    }
    const QString prog = program.isEmpty() ? programKey() : program;
    Database& db = m_services.db();
    QString error;
    QString result;
    // With reporting on, a failure shows the error and returns an empty string; quiet reads return
    // the default instead. Nothing is cached in either case.
    if (!db.open(&error)) {
        if (reportFailure)
            m_services.io().error(error);
        return reportFailure ? QString() : defaultValue;
    }
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, SelectSetting, {prog, section, key})) {
        // Not cached: the next read tries again instead of living with an empty value.
        if (reportFailure)
            m_services.io().error(Database::errorText(q.lastError()));
        return reportFailure ? QString() : defaultValue;
    }
    if (q.next()) {
        result = q.value(0).toString();
    } else {
        result = defaultValue;
        QSqlQuery ins = db.newQuery();
        // Two workstations may meet here; the unique key keeps one row and the loser keeps its default.
        if (!db.exec(ins, InsertSetting + QStringLiteral(" ON CONFLICT DO NOTHING"),
                     {prog, section, key, defaultValue}))
            m_services.ShowStatus(QStringLiteral("Config tablosuna yazilamadi: ") +
                                  Database::errorText(ins.lastError()));
    }
    // The map is filled whether or not caching is on; only the lookup above depends on the switch.
    // An entry already present is left unchanged.
    if (!m_cache.contains(mapKey))
        m_cache.insert(mapKey, result);
    return result;
}

std::optional<QString> SettingsStore::lookup(const QString& section, const QString& key,
                                             const QString& program)
{
    Database& db = m_services.db();
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, SelectSetting, {program.isEmpty() ? programKey() : program, section, key}))
        throw AppError(Database::errorText(q.lastError()));
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool SettingsStore::WriteSetting(const QString& section, const QString& key, const QString& value,
                                 const QString& program)
{
    const QString prog = program.isEmpty() ? programKey() : program;
    Database& db = m_services.db();
    // The key leaves the cache both before and after the statement, so no cached value of it
    // outlives the write, whether the write succeeds or fails.
    m_cache.remove(cacheKey(section, key));
    QString error;
    // SQLite would keep a longer text that the server refuses: both refuse it here.
    const auto tooLong = [&](const QString& what, const QString& text, int width) {
        // Only the first field over its width is reported. Example: a 250-character section gives
        // a message naming 200 as the limit and 250 as given, and the key is cut to 60 characters
        // in the text.
        if (error.isEmpty() && text.size() > width)
            error =
                QString::fromUtf8("Ayar kaydedilemedi (%1 / %2): %3 en çok %4 karakter olabilir, %5 karakter "
                                  "verildi.")
                    .arg(section, key.left(60), what)
                    .arg(width)
                    .arg(text.size());
    };
    tooLong(QString::fromUtf8("Program adı"), prog, 50);
    tooLong(QString::fromUtf8("Bölüm"), section, 200);
    tooLong(QString::fromUtf8("Anahtar"), key, 200);
    tooLong(QString::fromUtf8("Değer"), value, 200);
    if (error.isEmpty()) {
        // One statement: two workstations writing the same setting at once both succeed, the later wins.
        try {
            QSqlQuery q = db.newQuery();
            if (!db.exec(q,
                         InsertSetting +
                             QStringLiteral(" ON CONFLICT (PROGNAME, SECTIONSTR, KEYNAME) DO UPDATE "
                                            "SET VALUESTR = excluded.VALUESTR"),
                         {prog, section, key, value}))
                error = Database::errorText(q.lastError());
        } catch (const AppError& e) {
            // An AppError from the statement ends in the same message box as a failed statement,
            // so the caller only sees false.
            error = e.message();
        }
    }
    m_cache.remove(cacheKey(section, key));
    if (!error.isEmpty()) {
        m_services.ShowInfo(error);
        return false;
    }
    return true;
}

// Example: computer name PC1 and section Yazici give the section PC1-Yazici.
QString SettingsStore::stationSection(const QString& section) const
{
    return m_services.ComputerName() + u'-' + section;
}

QString SettingsStore::ReadStationSetting(const QString& section, const QString& key,
                                          const QString& defaultValue)
{
    return ReadSetting(stationSection(section), key, defaultValue);
}

bool SettingsStore::WriteStationSetting(const QString& section, const QString& key, const QString& value)
{
    return WriteSetting(stationSection(section), key, value);
}

double SettingsStore::ReadNumber(const QString& section, const QString& key, const QString& defaultValue,
                                 double fallback)
{
    bool ok = false;
    // A comma decimal separator is accepted: "2,5" reads as 2.5, while "abc" or an empty text
    // gives the fallback.
    const double v = ReadSetting(section, key, defaultValue).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? v : fallback;
}

void SettingsStore::applyCacheSetting()
{
    // Caching is forced on before the read, so the switch itself is served from the cache when it
    // is present, and is then cached. Any stored text other than "1" turns caching off.
    m_cacheOn = true;
    m_cacheOn = ReadSetting(QStringLiteral("Sistem"), QString::fromUtf8("Parametreleri Hafızada Tut"),
                            QStringLiteral("1")) == QStringLiteral("1");
}

} // namespace personel
