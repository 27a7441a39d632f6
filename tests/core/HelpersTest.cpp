/*
 * Exercises the core helpers one by one: amount rounding and Turkish number text, month periods,
 * the settable clock, data-folder choice and path look-up, and the scripted and command-line
 * question handlers. Rounding and parsing are table-driven. The other tests call each operation in
 * sequence on one object, so later expectations depend on earlier calls, such as ScriptedUserIo
 * consuming its queued answers in order.
 */
#include "core/CliUserIo.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/Folders.h"
#include "core/Money.h"
#include "core/Period.h"
#include "core/ScriptedUserIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cfenv>
#include <gtest/gtest.h>

using namespace personel;

TEST(Money, RoundAmountFollowsTheProgramRule)
{
    struct Case
    {
        double in;
        int decimals;
        double out;
    };
    // Positive halves round up in every case here, e.g. 2.5 to 3 and 4.5 to 5, so the two signs
    // follow different rules.
    const Case cases[] = {
        {0.125, 2, 0.13},      {0.375, 2, 0.38}, {0.135, 2, 0.14},
        {2284.72, 2, 2284.72}, {1.005, 2, 1.0}, // 100.49999... after scaling: not a half
        {-0.125, 2, -0.12},                     // negative halves go to even
        {2.5, 0, 3.0},         {3.5, 0, 4.0},    {-2.5, 0, -2.0},
        {-3.5, 0, -4.0},       {4.5, 0, 5.0},    {2.4, 0, 2.0},
        {2.5, 1, 3.0},         {0.0, 2, 0.0},    {1234567.125, 2, 1234567.13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundAmount(c.in, c.decimals), c.out) << c.in << " with " << c.decimals;

    // Independent of the floating-point rounding mode left behind by someone else.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(roundAmount(2.4, 0), 2.0);
    // Restores the default mode so later tests in the process see round-to-nearest; the EXPECT
    // above does not abort, so this runs even when it fails.
    std::fesetround(FE_TONEAREST);
}

TEST(Period, ParseAndArithmetic)
{
    EXPECT_EQ(Period::parse(QStringLiteral("2024-02")), (Period{2024, 2}));
    // A month of 13 and a two-digit year are both rejected.
    EXPECT_EQ(Period::parse(QStringLiteral("2024-13")), std::nullopt);
    EXPECT_EQ(Period::parse(QStringLiteral("24-01")), std::nullopt);
    // 2024 is a leap year and 2023 is not, hence 29 and 28 days.
    EXPECT_EQ((Period{2024, 2}).days(), 29);
    EXPECT_EQ((Period{2023, 2}).lastDay(), QDate(2023, 2, 28));
    EXPECT_EQ((Period{2023, 12}).next(), (Period{2024, 1}));
    EXPECT_EQ((Period{2024, 1}).previous(), (Period{2023, 12}));
    EXPECT_EQ((Period{2024, 3}).toString(), QStringLiteral("2024-03"));
    EXPECT_LT((Period{2023, 12}), (Period{2024, 1}));
}

TEST(Clock, TodayPinsTheDateAndTestsPinTheMoment)
{
    Clock c;
    c.setToday(QDate(2012, 3, 31));
    EXPECT_EQ(c.today(), QDate(2012, 3, 31));
    c.setFixed(QDateTime(QDate(2020, 1, 1), QTime(23, 59, 59)));
    // advance counts milliseconds: 2000 ms after 23:59:59 is 00:00:01 on the next day.
    c.advance(2000);
    EXPECT_EQ(c.now(), QDateTime(QDate(2020, 1, 2), QTime(0, 0, 1)));
    // After reset the clock follows the real date again.
    c.reset();
    EXPECT_EQ(c.today(), QDate::currentDate());
}

TEST(Folders, DataFolderChoiceAndCaseInsensitiveLookUp)
{
    QTemporaryDir dir;
    qputenv("PERSONEL_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    // An explicit folder wins, then PERSONEL_HOME, then XDG_DATA_HOME with personel appended.
    EXPECT_EQ(Folders::resolveDataDir(QStringLiteral("/x/y")), QStringLiteral("/x/y"));
    EXPECT_EQ(Folders::resolveDataDir(), dir.filePath(QStringLiteral("home")));
    qunsetenv("PERSONEL_HOME");
    qputenv("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(Folders::resolveDataDir(), QStringLiteral("/xdg/personel"));

    Folders f(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("res")));
    EXPECT_TRUE(QDir(f.dataDir()).exists()) << "created when missing";
    const QString errors = f.programFolder(QStringLiteral("Errors"));
    EXPECT_EQ(errors, f.dataDir() + QStringLiteral("/Errors/"));
    EXPECT_TRUE(QDir(errors).exists());
    EXPECT_EQ(f.programFolder(), f.dataDir() + u'/');

    QDir(f.dataDir()).mkpath(QStringLiteral("Tnm"));
    QFile file(f.dataDir() + QStringLiteral("/Tnm/Meslek.tnm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Look-up ignores case in folder and file names and turns backslashes into slashes, returning
    // the spelling found on disk.
    EXPECT_EQ(f.dataPath(QStringLiteral("TNM\\MESLEK.Tnm")), f.dataDir() + QStringLiteral("/Tnm/Meslek.tnm"));
    EXPECT_EQ(f.dataPath(QStringLiteral("tnm/Yeni.Tnm")), f.dataDir() + QStringLiteral("/Tnm/Yeni.Tnm"))
        << "missing files keep the given spelling in the existing folder";
    EXPECT_EQ(f.programFolder(QStringLiteral("tnm")), f.dataDir() + QStringLiteral("/Tnm/"))
        << "an existing folder is reused whatever its case";
    EXPECT_EQ(Folders::normalizePath(QStringLiteral("DB\\TARVONA.MDB")), QStringLiteral("DB/TARVONA.MDB"));
}

TEST(UserIo, ScriptedAnswersAndUnexpectedQuestions)
{
    ScriptedUserIo io;
    io.expectConfirm(true, QStringLiteral("Emin misiniz"));
    io.expectText(QStringLiteral("abc"));
    // An expected text matches when it is part of the question.
    EXPECT_TRUE(io.confirm(QStringLiteral("Silinecek ; Emin misiniz ?")));
    EXPECT_EQ(io.askText(QStringLiteral("Ad")), QStringLiteral("abc"));
    EXPECT_TRUE(io.allAnswered());
    // Once the queue is empty, any further question throws.
    EXPECT_THROW(io.confirm(QStringLiteral("?")), UnansweredQuestion);

    io.expectConfirm(true, QStringLiteral("Sil"));
    EXPECT_THROW(io.confirm(QStringLiteral("Kaydet ?")), UnansweredQuestion) << "a different question";
    ScriptedUserIo other;
    other.expectYesNoCancel(Answer::Cancel);
    // A question that does not match the next expectation in text or kind throws and leaves that
    // expectation in place, as the yesNoCancel call below still gets Cancel.
    EXPECT_THROW(other.confirm(QStringLiteral("Sil ?")), UnansweredQuestion)
        << "a different kind of question";
    EXPECT_EQ(other.yesNoCancel(QStringLiteral("Sil ?")), Answer::Cancel);

    io.information(QStringLiteral("a"));
    io.status(QStringLiteral("b"));
    EXPECT_EQ(io.texts(ScriptedUserIo::Message::Information), QStringList{QStringLiteral("a")});
    EXPECT_EQ(io.texts(ScriptedUserIo::Message::Status), QStringList{QStringLiteral("b")});

    // A step below the given number returns true, and the given step returns false.
    io.cancelProgressAt(3);
    EXPECT_TRUE(io.progressStep(2));
    EXPECT_FALSE(io.progressStep(3));
}

TEST(UserIo, CommandLineNeedsAnAnswerGivenInAdvance)
{
    FILE* sink = std::tmpfile();
    CliUserIo io(sink, sink);
    // With no policy set, a question cannot be answered and throws.
    EXPECT_THROW(io.confirm(QStringLiteral("Emin misiniz ?")), UnansweredQuestion);
    io.setPolicy(CliUserIo::Policy::Yes);
    EXPECT_TRUE(io.confirm(QStringLiteral("Emin misiniz ?")));
    EXPECT_EQ(io.yesNoCancel(QStringLiteral("?")), Answer::Yes);
    io.setPolicy(CliUserIo::Policy::No);
    EXPECT_FALSE(io.confirm(QStringLiteral("Emin misiniz ?")));
    EXPECT_EQ(io.yesNoCancel(QStringLiteral("?")), Answer::No);
    std::fclose(sink);
}

TEST(Money, AmountsAreShownAndReadInTurkishForm)
{
    struct Case
    {
        double value;
        const char* shown;
    } shown[] = {
        {1500.5, "1.500,5"}, {2000, "2.000"}, {0, "0"}, {-1234567.891, "-1.234.567,89"}, {0.05, "0,05"}};
    // Amounts use '.' for thousands and ',' for decimals, show no decimals where none are needed
    // and keep at most two, e.g. -1234567.891 shows as -1.234.567,89.
    for (const Case& c : shown)
        EXPECT_EQ(formatAmountTr(c.value), QString::fromUtf8(c.shown)) << c.value;
    struct Typed
    {
        const char* text;
        bool ok;
        double value;
    } typed[] = {
        {"1.500,5", true, 1500.5}, {"1500,5", true, 1500.5}, {"1.500", true, 1500}, {"12.5", true, 12.5},
        {" 7 ", true, 7},          {"12,x", false, 0},       {"", false, 0},        {"1e300", false, 0},
        {"nan", false, 0}};
    // A dot groups thousands in "1.500" but is the decimal point in "12.5". Surrounding spaces are
    // allowed, while empty text, stray letters, 1e300 and nan are refused.
    for (const Typed& t : typed) {
        double v = -1;
        EXPECT_EQ(parseAmountTr(QString::fromUtf8(t.text), v), t.ok) << t.text;
        if (t.ok) {
            EXPECT_DOUBLE_EQ(v, t.value) << t.text;
        }
    }
}
