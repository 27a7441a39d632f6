/*
 * Resolves the data and resource folders and builds paths below them. Stored paths may use
 * backslashes or a different letter case than the files on disk. Static resolvers pick each folder
 * from the command line, the environment or fallbacks. findPath walks the path one component at a
 * time, matching names without regard to case until a component cannot be found.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef PERSONEL_SOURCE_RESOURCES
#define PERSONEL_SOURCE_RESOURCES ""
#endif

namespace personel {

// Both folders are stored absolute and cleaned. Only the data folder is created.
Folders::Folders(const QString& dataDir, const QString& resourceDir)
    : m_dataDir(QDir::cleanPath(QDir(dataDir).absolutePath())),
      m_resourceDir(QDir::cleanPath(QDir(resourceDir).absolutePath()))
{
    QDir().mkpath(m_dataDir);
}

QString Folders::resolveDataDir(const QString& commandLineValue)
{
    if (!commandLineValue.isEmpty())
        return commandLineValue;
    const QString home = qEnvironmentVariable("PERSONEL_HOME");
    if (!home.isEmpty())
        return home;
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return xdg + QStringLiteral("/personel");
}

QString Folders::resolveResourceDir()
{
    const QString env = qEnvironmentVariable("PERSONEL_RESOURCES");
    if (!env.isEmpty())
        return env;
    // applicationDirPath needs an application instance, so the installed location is tried only
    // when one exists.
    if (QCoreApplication::instance()) {
        const QString installed =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/personel/resources");
        if (QFileInfo::exists(installed))
            return installed;
    }
    // The build's source resource path, empty unless it was defined at compile time.
    return QString::fromUtf8(PERSONEL_SOURCE_RESOURCES);
}

QString Folders::programFolder(const QString& name) const
{
    if (name.isEmpty())
        return m_dataDir + u'/';
    QString path = findPath(m_dataDir, normalizePath(name));
    QDir().mkpath(path);
    return path + u'/';
}

QString Folders::dataPath(const QString& relative) const
{
    return findPath(m_dataDir, normalizePath(relative));
}

QString Folders::resourcePath(const QString& relative) const
{
    return findPath(m_resourceDir, normalizePath(relative));
}

QString Folders::normalizePath(const QString& stored)
{
    QString p = stored;
    p.replace(u'\\', u'/');
    // The trailing slash is dropped, but a lone "/" is kept. For example, "RAPOR\\2020\\" becomes
    // "RAPOR/2020".
    while (p.endsWith(u'/') && p.size() > 1)
        p.chop(1);
    return p;
}

QString Folders::findPath(const QString& base, const QString& relative)
{
    const QString rel = normalizePath(relative);
    if (QDir::isAbsolutePath(rel))
        return rel;
    QString current = base;
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    bool searching = true;
    for (const QString& part : parts) {
        QString next = current + u'/' + part;
        // The exact name is tried first. Otherwise the directory listing is scanned for a
        // case-insensitive match: with base /d, "raporlar/x.txt" finds /d/RAPORLAR.
        if (searching && !QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QString found;
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            if (found.isEmpty())
                searching = false;
            else
                next = current + u'/' + found;
        }
        current = next;
    }
    return current;
}

} // namespace personel
