#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace personel {

class Services;

// Settings in the CONFIG table: read with a default (the default is stored when the key is new),
// written by replacing the row, cached in memory while "Parametreleri Hafızada Tut" is on.
class SettingsStore
{
public:
    explicit SettingsStore(Services& services) : m_services(services) {}

    static QString programKey() { return QStringLiteral("REDAZ"); }

    QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue,
                        const QString& program = {});
    bool WriteSetting(const QString& section, const QString& key, const QString& value,
                      const QString& program = {});
    QString ReadStationSetting(const QString& section, const QString& key, const QString& defaultValue);
    bool WriteStationSetting(const QString& section, const QString& key, const QString& value);
    QString stationSection(const QString& section) const;

    // Switches are on exactly when the text is "1".
    bool ReadSwitch(const QString& section, const QString& key, const QString& defaultValue)
    {
        return ReadSetting(section, key, defaultValue) == QStringLiteral("1");
    }
    // A number, or the fallback when the text is not one.
    double ReadNumber(const QString& section, const QString& key, const QString& defaultValue,
                      double fallback);

    void ClearSettingCache() { m_cache.clear(); }
    void setCacheEnabled(bool on) { m_cacheOn = on; }
    bool cacheEnabled() const { return m_cacheOn; }
    // Start-up rule: forced on, then the setting decides.
    void applyCacheSetting();
    // The stored value without storing a default; empty when the key is missing. Failures throw.
    std::optional<QString> lookup(const QString& section, const QString& key, const QString& program = {});
    // For the error reporter: no message on failure, the default instead.
    QString readQuietly(const QString& section, const QString& key, const QString& defaultValue);

private:
    QString read(const QString& section, const QString& key, const QString& defaultValue,
                 const QString& program, bool reportFailure);
    static QString cacheKey(const QString& section, const QString& key) { return section + u' ' + key; }
    Services& m_services;
    QHash<QString, QString> m_cache;
    bool m_cacheOn = true;
};

} // namespace personel
