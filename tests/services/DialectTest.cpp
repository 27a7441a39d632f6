/*
 * Table-driven tests fix how the Dialect service renders and reads SQL for SQLite and PostgreSQL.
 * They cover four things: deciding whether a statement is a query, formatting literals and
 * identifiers, rewriting user-written SQL, and normalising date values read back from either
 * backend. Each Dialect is obtained once through Dialect::of and held by const reference. Checks
 * that hold for both backends loop over the two of them.
 */
#include "services/Dialect.h"

#include <gtest/gtest.h>

using namespace personel;

// The expected rule is that a case-insensitive SELECT must begin at the first, second or third
// character. Up to two blanks or an opening parenthesis may come before it. Three blanks push it
// to the fourth character, which makes the statement a command. A SELECT nested inside INSERT or
// UPDATE does not count.
TEST(Dialect, QueryOrCommandClassification)
{
    struct Case
    {
        const char* sql;
        bool query;
    };
    const Case cases[] = {
        {"SELECT * FROM PSICIL", true},
        {"  SELECT 1", true}, // two leading blanks
        {"select 1", true},
        {"(SELECT 1)", true},
        {"   SELECT 1", false}, // SELECT at the fourth character
        {"INSERT INTO X SELECT * FROM Y", false},
        {"UPDATE X SET A = (SELECT 1)", false},
        {"DELETE FROM X", false},
        {"", false},
        {"SEL", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isQueryStatement(QString::fromUtf8(c.sql)), c.query) << c.sql;
}

TEST(Dialect, LiteralsAndNames)
{
    const Dialect& lite = Dialect::of(DbKind::Sqlite);
    const Dialect& pg = Dialect::of(DbKind::Postgres);
    // Embedded single quotes are doubled, and a null string still yields an empty quoted literal.
    EXPECT_EQ(Dialect::quoteText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(Dialect::quoteText(QString()), QStringLiteral("''"));
    for (const Dialect* d : {&lite, &pg}) {
        EXPECT_EQ(d->dateLiteral(QDate(2012, 2, 1)), QStringLiteral("'2012-02-01'"));
        EXPECT_EQ(d->dateTimeLiteral(QDateTime(QDate(2012, 3, 31), QTime(9, 5, 7))),
                  QStringLiteral("'2012-03-31 09:05:07'"));
        EXPECT_EQ(d->timeLiteral(QStringLiteral("hh:mm"), QTime(8, 30)), QStringLiteral("'08:30'"));
    }
    struct Num
    {
        double v;
        const char* text;
    };
    // Expected numbers are written with no exponent (1e-7 gives 0.0000001) and no trailing
    // fraction on whole values. The 0.1 + 0.2 case expects all seventeen significant digits.
    const Num numbers[] = {{2284.72, "2284.72"},
                           {0.1 + 0.2, "0.30000000000000004"},
                           {-5, "-5"},
                           {1e-7, "0.0000001"},
                           {123456789012.5, "123456789012.5"},
                           {100, "100"},
                           {0, "0"}};
    for (const Num& n : numbers)
        EXPECT_EQ(Dialect::numberLiteral(n.v), QString::fromUtf8(n.text)) << n.text;

    // SQLite quotes every name as given. PostgreSQL quotes USER in lower case but leaves SICILID
    // bare.
    EXPECT_EQ(lite.name(QStringLiteral("USER")), QStringLiteral("\"USER\""));
    EXPECT_EQ(pg.name(QStringLiteral("USER")), QStringLiteral("\"user\""))
        << "the form unquoted names fold to";
    EXPECT_EQ(pg.name(QStringLiteral("SICILID")), QStringLiteral("SICILID"));
    EXPECT_EQ(lite.name(QStringLiteral("table")), QStringLiteral("\"table\""));
}

TEST(Dialect, UserSqlTranslation)
{
    const Dialect& lite = Dialect::of(DbKind::Sqlite);
    const Dialect& pg = Dialect::of(DbKind::Postgres);
    // Bracketed names become dialect names, and ISNULL( becomes IFNULL( only on SQLite. Text
    // inside quotes and after -- is left untouched.
    const QString sql =
        QStringLiteral("SELECT [USER], ISNULL(A,0) FROM [LOG] WHERE X = '[not a name]' -- [comment]");
    EXPECT_EQ(
        pg.translateUserSql(sql),
        QStringLiteral("SELECT \"user\", ISNULL(A,0) FROM \"log\" WHERE X = '[not a name]' -- [comment]"));
    EXPECT_EQ(
        lite.translateUserSql(sql),
        QStringLiteral("SELECT \"USER\", IFNULL(A,0) FROM \"LOG\" WHERE X = '[not a name]' -- [comment]"));
    // A doubled quote keeps the string open, so [x] is not rewritten. MYISNULL and ISNULL without
    // a parenthesis are not whole-function matches.
    EXPECT_EQ(lite.translateUserSql(QStringLiteral("SELECT 'it''s [x]', MYISNULL(a), a ISNULL")),
              QStringLiteral("SELECT 'it''s [x]', MYISNULL(a), a ISNULL"));
}

TEST(Dialect, DatesReadBackInOneTextForm)
{
    // SQLite hands dates back as text, PostgreSQL as date-times: one form either way.
    const QVariant date = QDate(2020, 3, 1);
    const QVariant midnight = QDateTime(QDate(2020, 3, 1), QTime(0, 0));
    const QVariant moment = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5));
    // A midnight value collapses to a bare date, and other times use T with whole seconds. A null
    // date-time, February 30 and non-date text each give an empty string.
    const std::pair<QVariant, const char*> cases[] = {
        {date, "2020-03-01"},
        {midnight, "2020-03-01"},
        {moment, "2024-03-15T10:30:05"},
        {QStringLiteral("2020-03-01"), "2020-03-01"},
        {QStringLiteral("2020-03-01 00:00:00"), "2020-03-01"},
        {QStringLiteral("2024-03-15 10:30:05"), "2024-03-15T10:30:05"},
        {QStringLiteral("2024-03-15T10:30:05.000"), "2024-03-15T10:30:05"},
        {QVariant(QMetaType(QMetaType::QDateTime)), ""},
        {QStringLiteral("2024-02-30"), ""},
        {QStringLiteral("AHMET"), ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Dialect::isoMomentText(value), QString::fromLatin1(text)) << value.toString().toStdString();
}
