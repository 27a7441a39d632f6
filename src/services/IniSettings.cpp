/*
 * Reads and writes single keys of ini files in the data folder, loading the file afresh through
 * IniFile on every call. A read that finds no key returns the default and stores it, so the first
 * read seeds the file. The Tnm variant also treats a value stored as empty as missing. Empty
 * section or key names become XXX before any access.
 */
#include "IniSettings.h"
#include "core/Folders.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace personel {

namespace {
// Reads and writes both use this replacement, so a value written under an empty key is found again
// by a read with an empty key.
QString orXXX(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("XXX") : s;
}
} // namespace

QString IniSettings::iniPath(const QString& file) const
{
    return m_folders.dataPath(file + QStringLiteral(".Ini"));
}

QString IniSettings::tnmPath(const QString& file) const
{
    m_folders.programFolder(QStringLiteral("Tnm"));
    return m_folders.dataPath(QStringLiteral("Tnm/") + file + QStringLiteral(".Tnm"));
}

QString IniSettings::read(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue, bool emptyIsMissing) const
{
    IniFile ini(path);
    // If load() fails, the default is returned and nothing is written.
    if (!ini.load())
        return defaultValue;
    const auto value = ini.value(orXXX(section), orXXX(key));
    // For example, a key stored as "" is returned as "" by ReadIniSetting, but ReadTnmSetting
    // replaces it with the default.
    if (value && !(emptyIsMissing && value->isEmpty()))
        return *value;
    // The result of save() is not checked: the default is returned whether or not the write
    // succeeded.
    ini.setValue(orXXX(section), orXXX(key), defaultValue);
    ini.save();
    return defaultValue;
}

QString IniSettings::ReadIniSetting(const QString& file, const QString& section, const QString& key,
                                    const QString& defaultValue) const
{
    return read(iniPath(file), section, key, defaultValue, false);
}

// Returns false without writing when the file does not load; otherwise it returns whatever save()
// reports.
bool IniSettings::WriteIniSetting(const QString& file, const QString& section, const QString& key,
                                  const QString& value) const
{
    IniFile ini(iniPath(file));
    if (!ini.load())
        return false;
    ini.setValue(orXXX(section), orXXX(key), value);
    return ini.save();
}

QString IniSettings::ReadConnectionSetting(const QString& section, const QString& key,
                                           const QString& defaultValue) const
{
    return ReadIniSetting(QStringLiteral("Database"), section, key, defaultValue);
}

bool IniSettings::WriteConnectionSetting(const QString& section, const QString& key,
                                         const QString& value) const
{
    return WriteIniSetting(QStringLiteral("Database"), section, key, value);
}

QString IniSettings::ReadTnmSetting(const QString& file, const QString& section, const QString& key,
                                    const QString& defaultValue) const
{
    return read(tnmPath(file), section, key, defaultValue, true);
}

} // namespace personel
