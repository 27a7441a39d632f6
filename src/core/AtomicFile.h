#pragma once

#include <QByteArray>
#include <QString>

namespace personel {

// Replaces the file at `path` with `bytes`: written to a temporary file beside it, flushed to disk
// and renamed over it only when every write, the flush and the close went through. On failure the
// old file is untouched, the temporary one removed, and `error` names the file and the reason.
// `mode` is the new file's permission bits; 0 keeps those of the file replaced (else 0666 less the
// umask).
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                        unsigned mode = 0);

// The same, throwing AppError.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace personel
