#pragma once

#include <QString>

namespace personel {

// The two folders the program runs from: the read-only resource folder (report designs, default
// definition files) and the writable data folder, which plays the role of the program folder.
class Folders
{
public:
    Folders(const QString& dataDir, const QString& resourceDir);

    // --data-dir, else $PERSONEL_HOME, else $XDG_DATA_HOME/personel (~/.local/share/personel).
    static QString resolveDataDir(const QString& commandLineValue = {});
    // $PERSONEL_RESOURCES, else the installed share folder beside the program, else the source tree's.
    static QString resolveResourceDir();

    const QString& dataDir() const { return m_dataDir; }
    const QString& resourceDir() const { return m_resourceDir; }

    // The data folder + name + "/", created when missing; the data folder itself for an empty name.
    QString programFolder(const QString& name = {}) const;
    // A path below the data folder; an existing file is found whatever the case of its letters.
    QString dataPath(const QString& relative) const;
    // A path below the resource folder, found the same way.
    QString resourcePath(const QString& relative) const;

    // Stored paths may carry Windows separators.
    static QString normalizePath(const QString& stored);
    // base + relative, each component matched without regard to case when the exact name is
    // absent. Components that do not exist keep the spelling given.
    static QString findPath(const QString& base, const QString& relative);

private:
    QString m_dataDir;
    QString m_resourceDir;
};

} // namespace personel
