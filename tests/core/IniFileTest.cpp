/*
 * Exercises IniFile as a text-preserving editor: parse takes raw bytes, value, setValue and remove
 * work on sections and keys matched without regard to ASCII case, and serialize gives back the
 * original bytes with only the edited lines changed. Comments, blank lines, section order and the
 * file's own line ending survive a round trip. Input that is not UTF-8 is expected to be decoded
 * and written back as UTF-8. load and save tie the same model to a path.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace personel;

TEST(IniFile, KeepsOrderCommentsAndTurkishText)
{
    IniFile ini;
    ini.parse(QByteArray("; başlık\r\n[Database]\r\nSQL Server 2000=1\r\n\r\n[Personel]\r\n"
                         "Veri Tabanı Dosyası=DB\\TARVONA.MDB\r\n"));
    // Where the stored key has ı the query has I, and ASCII folding does not treat them as equal,
    // so nothing is found.
    EXPECT_EQ(ini.value(QStringLiteral("personel"), QString::fromUtf8("VERI TABANI DOSYASI")), std::nullopt)
        << "only ASCII letters fold";
    // Keeping each ı as stored and changing the case of ASCII letters only makes the same key
    // match.
    EXPECT_TRUE(ini.value(QStringLiteral("personel"), QString::fromUtf8("VERI TABANı DOSYAsı")));
    EXPECT_EQ(ini.value(QStringLiteral("PERSONEL"), QString::fromUtf8("Veri Tabanı Dosyası")).value(),
              QStringLiteral("DB\\TARVONA.MDB"));
    EXPECT_EQ(ini.value(QStringLiteral("database"), QStringLiteral("sql server 2000"), QStringLiteral("0")),
              QStringLiteral("1"));

    // Yeni is expected right after the section's last key and before its blank line, SQL Server
    // 2000 is rewritten in place, and Son becomes a new section at the end.
    ini.setValue(QStringLiteral("Database"), QStringLiteral("Yeni"), QString::fromUtf8("ğüşiöç"));
    ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
    ini.setValue(QStringLiteral("Son"), QStringLiteral("A"), QStringLiteral("b=c"));
    EXPECT_EQ(ini.serialize(),
              QByteArray("; başlık\r\n[Database]\r\nSQL Server 2000=0\r\nYeni=ğüşiöç\r\n\r\n[Personel]\r\n"
                         "Veri Tabanı Dosyası=DB\\TARVONA.MDB\r\n[Son]\r\nA=b=c\r\n"));
    EXPECT_EQ(ini.sections(),
              (QStringList{QStringLiteral("Database"), QStringLiteral("Personel"), QStringLiteral("Son")}));
    // Removal matches section and key in any ASCII case, as lookup does, and reports that a key
    // went.
    EXPECT_TRUE(ini.remove(QStringLiteral("son"), QStringLiteral("a")));
    EXPECT_TRUE(ini.keys(QStringLiteral("Son")).isEmpty());
}

TEST(IniFile, ReadsWindows1254AndLfFiles)
{
    IniFile ini;
    ini.parse(QByteArray("[Sistem]\nAd=\xDE\x75\x62\x65\n"));
    EXPECT_EQ(ini.value(QStringLiteral("Sistem"), QStringLiteral("Ad"), {}), QString::fromUtf8("Şube"));
    ini.setValue(QStringLiteral("Sistem"), QStringLiteral("B"), QStringLiteral("1"));
    EXPECT_EQ(ini.serialize(), QByteArray("[Sistem]\nAd=Şube\nB=1\n")) << "line ends of the file are kept";
}

TEST(IniFile, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    IniFile a(path);
    // A missing path loads as an empty model, so the first save creates the file.
    EXPECT_TRUE(a.load()) << "a missing file loads as empty";
    a.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QStringLiteral("srv"));
    ASSERT_TRUE(a.save());
    IniFile b(path);
    ASSERT_TRUE(b.load());
    EXPECT_EQ(b.value(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), {}),
              QStringLiteral("srv"));

    IniFile bad(dir.filePath(QStringLiteral("missing/dir/x.ini")));
    bad.setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    QString error;
    // A parent directory that does not exist makes save fail and fill the error text instead of
    // creating it.
    EXPECT_FALSE(bad.save(&error));
    EXPECT_FALSE(error.isEmpty());
}
