#pragma once

#include "AtomicFile.h"

#include "Errors.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace personel {

enum class CodePage { Windows1254, Iso8859_9, Ibm857, Utf8 };

// Name as iconv knows it, and the label used in messages.
const char* codePageName(CodePage cp);

// A character the target code page cannot hold. The caller adds which record it belongs to.
class EncodingError : public AppError
{
public:
    EncodingError(char32_t character, qsizetype position, CodePage cp);
    char32_t character() const { return m_character; }
    qsizetype position() const { return m_position; }

private:
    char32_t m_character;
    qsizetype m_position;
};

// Whole text to the code page; throws EncodingError for the first character it cannot hold.
QByteArray encodeText(const QString& text, CodePage cp);
QString decodeText(const QByteArray& bytes, CodePage cp);

// Writes the lines, each ended by `eol`, in the code page, under a temporary name renamed when
// complete. Throws EncodingError (nothing written) or AppError when the file cannot be written.
void writeTextFile(const QString& path, const QStringList& lines, CodePage cp = CodePage::Windows1254,
                   const QByteArray& eol = "\r\n");

} // namespace personel
