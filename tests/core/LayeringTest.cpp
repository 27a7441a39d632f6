// The GUI's floors: the form framework and the subsystems' screens stand below the main window and
// never include it, so that screens reach each other only through the context's opener.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Layering, FrameworkAndSubsystemScreensNeverIncludeTheMainWindowsFolder)
{
    // PERSONEL_TEST_DATA is a build-time path, and the sources sit two levels above it.
    const QDir src(QStringLiteral(PERSONEL_TEST_DATA "/../../src"));
    ASSERT_TRUE(src.exists());
    // Matches quoted includes under app/, allowing spaces around '#' and before include, so
    // spacing cannot hide one.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"app/([^\"]+)\""));
    // stdforms plus every top-level folder's ui subfolder, skipping app itself.
    QStringList folders{QStringLiteral("stdforms")};
    for (const QString& sub : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sub != QStringLiteral("app") && src.exists(sub + QStringLiteral("/ui")))
            folders << sub + QStringLiteral("/ui");
    int files = 0;
    QStringList offenders;
    for (const QString& folder : folders) {
        QDirIterator it(src.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            int line = 0;
            // Lines are counted from 1 so each offender is reported as path:line, and a trailing
            // carriage return does not stop the match.
            for (const QByteArray& text : f.readAll().split('\n')) {
                ++line;
                if (include.match(QString::fromUtf8(text)).hasMatch())
                    offenders << src.relativeFilePath(path) + u':' + QString::number(line);
            }
        }
    }
    // Without this, a wrong source path would find no files and pass with no offenders.
    EXPECT_GT(files, 10);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QStringLiteral(", ")).toStdString();
}

} // namespace
