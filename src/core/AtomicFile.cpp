/*
 * Implements the atomic file replacement declared in AtomicFile.h using POSIX calls. The temporary
 * file sits in the target's directory, so rename stays on one filesystem.
 */
#include "AtomicFile.h"
#include "Errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace personel {

namespace {

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* error, unsigned mode)
{
    // Every failure path ends here, so error is filled in only when a caller passed one.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QString::fromUtf8("Dosya yazılamadı: %1 (%2)").arg(path, why);
        return false;
    };
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temp =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    // mkstemp rewrites the XXXXXX suffix in place, which is why temp is a mutable buffer. It
    // creates the file with restrictive permissions, hence the fchmod below.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(reason(errno));
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(reason(code));
    };

    if (mode == 0) {
        struct stat st;
        if (::stat(target.constData(), &st) == 0) {
            // Only the permission bits are kept. For example, st_mode 0100644 becomes 0644.
            mode = st.st_mode & 07777;
        } else {
            // umask can only be read by setting it, so it is set to 0 and then restored. For
            // example, a mask of 022 gives 0666 & ~022 = 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
    }
    if (::fchmod(fd, mode_t(mode)) != 0)
        return abandon(errno);

    const char* p = bytes.constData();
    qint64 left = bytes.size();
    // write may store fewer bytes than asked, so the loop advances by n. EINTR retries, and a
    // zero-byte write is treated as EIO so the loop cannot spin forever.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        if (n == 0)
            return abandon(EIO);
        p += n;
        left -= n;
    }
    // A full disk may show itself only when the data reaches it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return abandon(errno);
    // After close the descriptor is gone, so only the temporary file is removed here instead of
    // calling abandon.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(reason(code));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(reason(code));
    }
    return true;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!saveFileAtomically(path, bytes, &error))
        throw AppError(error);
}

} // namespace personel
