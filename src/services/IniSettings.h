#pragma once

#include <QString>

namespace personel {

class Folders;

// Settings kept in ini files of the data folder: the connection file "Database.Ini" and the
// definition files of the code-table screens under "Tnm/". Read at every call, never cached.
class IniSettings
{
public:
    explicit IniSettings(const Folders& folders) : m_folders(folders) {}

    // Value of the key in <data folder>/<file>.Ini; a missing key is written there with the default.
    // Any failure gives the default.
    QString ReadIniSetting(const QString& file, const QString& section, const QString& key,
                           const QString& defaultValue) const;
    bool WriteIniSetting(const QString& file, const QString& section, const QString& key,
                         const QString& value) const;
    QString ReadConnectionSetting(const QString& section, const QString& key,
                                  const QString& defaultValue) const;
    bool WriteConnectionSetting(const QString& section, const QString& key, const QString& value) const;
    // Tnm/<file>.Tnm; a key stored empty counts as missing and is rewritten with the default.
    QString ReadTnmSetting(const QString& file, const QString& section, const QString& key,
                           const QString& defaultValue) const;

    QString iniPath(const QString& file) const;
    QString tnmPath(const QString& file) const;

private:
    QString read(const QString& path, const QString& section, const QString& key, const QString& defaultValue,
                 bool emptyIsMissing) const;
    const Folders& m_folders;
};

} // namespace personel
