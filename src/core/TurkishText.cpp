/*
 * Maps letter case one character at a time. The Turkish i letters are mapped by hand, and every
 * other character goes through QChar's own toUpper or toLower. The string forms rewrite each
 * UTF-16 unit in place, so the length never changes.
 */
#include "TurkishText.h"

namespace personel {

namespace {
constexpr char16_t DotlessSmallI = 0x0131;  // ı
constexpr char16_t DottedCapitalI = 0x0130; // İ
} // namespace

QChar trUpper(QChar c)
{
    if (c == u'i')
        return QChar(DottedCapitalI);
    if (c == QChar(DotlessSmallI))
        return QChar(u'I');
    return c.toUpper();
}

QChar trLower(QChar c)
{
    if (c == u'I')
        return QChar(DotlessSmallI);
    if (c == QChar(DottedCapitalI))
        return QChar(u'i');
    return c.toLower();
}

QString trUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = trUpper(c);
    return out;
}

QString trLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = trLower(c);
    return out;
}

bool trEqualsNoCase(const QString& a, const QString& b)
{
    // The length test skips the copies when the sizes differ. Comparing the trUpper forms makes
    // "i" match "İ" but not "I".
    return a.size() == b.size() && trUpper(a) == trUpper(b);
}

QString asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

bool asciiEqualsNoCase(const QString& a, const QString& b)
{
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}

} // namespace personel
