/*
 * Converts text between Unicode and the supported code pages through iconv. Each call opens its
 * own converter, which unique_ptr closes even when an exception is thrown. encodeText reports the
 * first character that cannot be encoded as an EncodingError. decodeText replaces undecodable
 * bytes with U+FFFD instead of failing. writeTextFile encodes every line first and then hands the
 * bytes to writeFileAtomically.
 */
#include "CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace personel {

const char* codePageName(CodePage cp)
{
    switch (cp) {
    case CodePage::Windows1254:
        return "WINDOWS-1254";
    case CodePage::Iso8859_9:
        return "ISO-8859-9";
    case CodePage::Ibm857:
        return "IBM857";
    case CodePage::Utf8:
        return "UTF-8";
    }
    // Reached only for a value outside the enumerators.
    return "UTF-8";
}

// The position is shown 1-based and the code point as at least four zero-padded hex digits. For
// example, index 3 is reported as character 4.
EncodingError::EncodingError(char32_t character, qsizetype position, CodePage cp)
    : AppError(QStringLiteral("\"%1\" karakteri (U+%2, %3. karakter) %4 kod sayfasında yazılamaz")
                   .arg(QString::fromUcs4(&character, 1))
                   .arg(uint(character), 4, 16, QLatin1Char('0'))
                   .arg(position + 1)
                   .arg(QString::fromLatin1(codePageName(cp)))),
      m_character(character), m_position(position)
{}

namespace {

struct IconvCloser
{
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

iconv_t openIconv(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    // iconv_open signals failure with (iconv_t)-1, not with a null handle.
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw AppError(QStringLiteral("Kod sayfası dönüştürücüsü açılamadı: %1 -> %2")
                           .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
    return cd;
}

} // namespace

QByteArray encodeText(const QString& text, CodePage cp)
{
    QByteArray in = text.toUtf8();
    if (cp == CodePage::Utf8)
        return in;
    std::unique_ptr<void, IconvCloser> cd(openIconv(codePageName(cp), "UTF-8"));
    // UTF-8 input spends at least one byte per character, and a single-byte target spends exactly
    // one, so in.size() always suffices.
    QByteArray out(in.size() + 16, Qt::Uninitialized); // single-byte targets never grow
    char* inp = in.data();
    size_t inLeft = size_t(in.size());
    char* outp = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(static_cast<iconv_t>(cd.get()), &inp, &inLeft, &outp, &outLeft) == size_t(-1)) {
        // The bytes consumed are decoded back and counted in code points, so position counts
        // characters rather than bytes. rest holds the character that failed.
        const qsizetype consumed = inp - in.data();
        const QString before = QString::fromUtf8(in.constData(), consumed);
        const QString rest = QString::fromUtf8(inp, qsizetype(inLeft));
        const char32_t c = rest.isEmpty() ? 0 : rest.toUcs4().value(0);
        throw EncodingError(c, before.toUcs4().size(), cp);
    }
    out.truncate(outp - out.data());
    return out;
}

QString decodeText(const QByteArray& bytes, CodePage cp)
{
    if (cp == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    std::unique_ptr<void, IconvCloser> cd(openIconv("UTF-8", codePageName(cp)));
    QByteArray in = bytes;
    // Each input byte yields at most a few UTF-8 bytes, so four times the input size is enough.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* inp = in.data();
    size_t inLeft = size_t(in.size());
    char* outp = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(static_cast<iconv_t>(cd.get()), &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        // A byte undefined in the code page: keep going with the replacement character.
        if (errno != EILSEQ && errno != EINVAL)
            break;
        static const char replacement[] = "\xEF\xBF\xBD";
        // Any other error, or too little room left, stops the loop and keeps what was converted so
        // far.
        if (outLeft < 3)
            break;
        memcpy(outp, replacement, 3);
        outp += 3;
        outLeft -= 3;
        // One byte is skipped per replacement, then conversion resumes.
        ++inp;
        --inLeft;
    }
    out.truncate(outp - out.data());
    return QString::fromUtf8(out);
}

void writeTextFile(const QString& path, const QStringList& lines, CodePage cp, const QByteArray& eol)
{
    QByteArray bytes;
    // Every line is encoded before anything is written, so an EncodingError leaves the file
    // untouched. eol follows every line, including the last.
    for (const QString& line : lines) {
        bytes += encodeText(line, cp);
        bytes += eol;
    }
    writeFileAtomically(path, bytes);
}

} // namespace personel
