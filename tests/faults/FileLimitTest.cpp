// File writers on a full disk: a child process with a small file-size limit (and SIGXFSZ ignored)
// sees its writes fail with EFBIG, as on a disk that filled up. The old file must stay as it was.

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/IniFile.h"
#include "services/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace personel::test {
namespace {

// The result of a write done in a forked child: whether it reported success, and the error text
// sent back over a pipe.
struct ChildOutcome
{
    bool ok = false;
    QString error;
};

// Runs `write` in a child whose files may not grow past `limit` bytes.
ChildOutcome underFileLimit(rlim_t limit, const std::function<bool(QString*)>& write)
{
    // The pipe carries the child's error text back. The parent closes its write end so that its
    // read loop ends when the child exits.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {false, QStringLiteral("pipe")};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Without ignoring SIGXFSZ the child would be killed on passing the limit. With the signal
        // ignored, the write fails with EFBIG and the code's own error path runs.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are set to the same value, so the child cannot raise the soft one.
        struct rlimit rl
        {
            limit, limit
        };
        ::setrlimit(RLIMIT_FSIZE, &rl);
        QString error;
        bool ok = false;
        try {
            ok = write(&error);
        } catch (const AppError& e) {
            error = e.message();
        }
        // The exit status carries the outcome: 10 for success and 20 for failure. _exit skips the
        // atexit handlers and stream flushes inherited from the test process.
        const QByteArray bytes = error.toUtf8();
        if (::write(pipeFds[1], bytes.constData(), size_t(bytes.size())) < 0)
            ok = !ok;
        ::close(pipeFds[1]);
        ::_exit(ok ? 10 : 20);
    }
    ::close(pipeFds[1]);
    QByteArray text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed, or exited with any other status, counts as a failure.
    return {WIFEXITED(status) && WEXITSTATUS(status) == 10, QString::fromUtf8(text)};
}

// Reads a file whole, or returns a marker when it cannot be opened, so a deleted file shows up in
// the comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(FileLimit, WritersKeepTheOldFileWhenTheDiskIsFull)
{
    // 20000 bytes is far past the 4096-byte limit used below.
    const QString big(20000, u'x');
    struct Case
    {
        const char* name;
        std::function<bool(const QString& path, QString* error)> write;
    };
    const Case cases[] = {
        {"ini file (the error log's writer)",
         [&](const QString& path, QString* error) {
             IniFile f(path);
             if (!f.load())
                 return false;
             f.setValue(QStringLiteral("15.12.2026"), QStringLiteral("10:00:00 : ADMIN"), big);
             return f.save(error);
         }},
        {"text file in a code page",
         [&](const QString& path, QString*) {
             // writeTextFile reports failure only by throwing, which underFileLimit turns into
             // error text.
             writeTextFile(path, {big, big});
             return true;
         }},
        {"bytes replaced at once",
         [&](const QString& path, QString* error) { return saveFileAtomically(path, big.toUtf8(), error); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ErrorLog.Txt"));
        // The file already holds an earlier log entry, which each failed write must leave byte for
        // byte.
        const QByteArray old = "[14.12.2026]\r\n09:00:00 : ADMIN=an earlier error\r\n";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const ChildOutcome r = underFileLimit(4096, [&](QString* error) { return c.write(path, error); });
        EXPECT_FALSE(r.ok) << "a failed write reported as success";
        // The error must name the file and the system's reason, whose text for EFBIG includes 'too
        // large'.
        EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("too large"), Qt::CaseInsensitive))
            << r.error.toStdString();
        EXPECT_EQ(contents(path), old);
        // Hidden files are listed too, so a dot-named temporary file would also show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("ErrorLog.Txt")})
            << "a temporary file was left behind";
        // Without the limit the same write goes through.
        QString error;
        // The test process itself has no limit, so the same writer must succeed and replace the
        // file.
        EXPECT_TRUE(c.write(path, &error)) << error.toStdString();
        EXPECT_GE(contents(path).size(), 20000);
    }
}

TEST(FileLimit, AKeyFileThatCannotBeWrittenIsNotLeftHalfWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("personel.key"));
    // Eight bytes are too few for the key file, so creating it inside protect fails.
    const ChildOutcome r = underFileLimit(8, [&](QString*) {
        SecretBox box(path);
        return !box.protect(QStringLiteral("secret")).isEmpty();
    });
    EXPECT_FALSE(r.ok);
    // Neither the key file nor any temporary file is left behind, so a later run cannot read a
    // half-written key.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    SecretBox box(path);
    EXPECT_FALSE(box.protect(QStringLiteral("secret")).isEmpty());
    // Without the limit the key is written, and neither group nor others can read it.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

} // namespace
} // namespace personel::test
