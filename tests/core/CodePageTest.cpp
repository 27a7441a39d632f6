/*
 * Checks conversion between Unicode text and the three code pages. encodeText and decodeText must
 * map the same Turkish letters to each page's bytes and back. A character a page cannot hold must
 * raise EncodingError with the character, its position and the page name. writeTextFile must end
 * lines in CRLF and, when encoding fails, keep the earlier file and leave no other file behind.
 */
#include "core/CodePage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace personel;

TEST(CodePage, TurkishLettersInEachCodePage)
{
    const QString text = QString::fromUtf8("ĞÜŞİÖÇğüşıöç");
    struct Case
    {
        CodePage cp;
        QByteArray bytes;
    };
    const Case cases[] = {
        {CodePage::Windows1254, QByteArray("\xD0\xDC\xDE\xDD\xD6\xC7\xF0\xFC\xFE\xFD\xF6\xE7")},
        {CodePage::Iso8859_9, QByteArray("\xD0\xDC\xDE\xDD\xD6\xC7\xF0\xFC\xFE\xFD\xF6\xE7")},
        {CodePage::Ibm857, QByteArray("\xA6\x9A\x9E\x98\x99\x80\xA7\x81\x9F\x8D\x94\x87")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeText(text, c.cp), c.bytes) << codePageName(c.cp);
        EXPECT_EQ(decodeText(c.bytes, c.cp), text) << codePageName(c.cp);
    }
}

TEST(CodePage, UnrepresentableCharacterIsNamedNotReplaced)
{
    try {
        encodeText(QString::fromUtf8("Ali € Veli"), CodePage::Iso8859_9);
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.character(), U'€');
        // Position 4 is the index of the euro sign after "Ali ".
        EXPECT_EQ(e.position(), 4);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("€"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ISO-8859-9")));
    }
    // The euro sign exists in 1254, so the same text is fine there.
    EXPECT_EQ(encodeText(QString::fromUtf8("€"), CodePage::Windows1254), QByteArray("\x80"));
    // A letter beyond the BMP is counted as one character.
    try {
        encodeText(QString::fromUtf8("a😀b"), CodePage::Windows1254);
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        // The emoji takes two UTF-16 units, but character() returns it whole as one code point.
        EXPECT_EQ(e.position(), 1);
        EXPECT_EQ(e.character(), U'😀');
    }
}

TEST(CodePage, TextFileHasCrLfAndLeavesNothingBehindOnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    writeTextFile(path, {QString::fromUtf8("ŞUBAT"), QStringLiteral("2")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every line, the last one included, ends in CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("\xDEUBAT\r\n2\r\n"));
    f.close();

    // A failing write keeps the earlier file intact and leaves no temporary behind.
    EXPECT_THROW(writeTextFile(path, {QStringLiteral("ok"), QString::fromUtf8("✓")}), EncodingError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xDEUBAT\r\n2\r\n"));
    // Only out.txt is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A missing target folder is reported as AppError.
    EXPECT_THROW(writeTextFile(dir.filePath(QStringLiteral("no/such/dir/x.txt")), {QStringLiteral("a")}),
                 AppError);
}
