/*
 * Checks that the Turkish case helpers map dotted and dotless i by Turkish rules whatever the
 * process locale, while the ASCII helpers used for identifiers change ASCII letters only.
 */
#include "core/TurkishText.h"

#include <gtest/gtest.h>

using namespace personel;

TEST(TurkishText, CaseRulesFollowTurkishWhateverTheLocale)
{
    struct Case
    {
        const char* in;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"i", "İ", "i"},
        {"ı", "I", "ı"},
        {"I", "I", "ı"},
        {"İ", "İ", "i"},
        {"ışık", "IŞIK", "ışık"},
        {"istanbul", "İSTANBUL", "istanbul"},
        {"Çağrı Öğüt", "ÇAĞRI ÖĞÜT", "çağrı öğüt"},
        {"SICILID", "SICILID", "sıcılıd"},
        {"abc123-_ ", "ABC123-_ ", "abc123-_ "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trUpper(QString::fromUtf8(c.in)), QString::fromUtf8(c.upper)) << c.in;
        EXPECT_EQ(trLower(QString::fromUtf8(c.in)), QString::fromUtf8(c.lower)) << c.in;
    }
    EXPECT_TRUE(trEqualsNoCase(QString::fromUtf8("ışık"), QString::fromUtf8("IŞIK")));
    // Turkish folding keeps i apart from ı and s apart from Ş, so these differ.
    EXPECT_FALSE(trEqualsNoCase(QString::fromUtf8("isik"), QString::fromUtf8("IŞIK")));
}

TEST(TurkishText, IdentifiersUseAsciiRules)
{
    EXPECT_EQ(asciiUpper(QStringLiteral("sicilid")), QStringLiteral("SICILID"));
    EXPECT_EQ(asciiLower(QStringLiteral("PBORDRO")), QStringLiteral("pbordro"));
    // Non-ASCII letters are left alone rather than turned into Turkish forms.
    EXPECT_EQ(asciiUpper(QString::fromUtf8("iş")), QString::fromUtf8("Iş"));
    EXPECT_TRUE(asciiEqualsNoCase(QStringLiteral("bordroId"), QStringLiteral("BORDROID")));
}
