/*
 * Checks how a typed grid-filter cell becomes an SQL condition: parseCell fills a Criterion from
 * the column name, its kind and the typed text, and toSql writes it for a database dialect. Also
 * checks that groups join criteria under a joiner, that orderText writes a sort list, that
 * group-tab captions become conditions, and that tableOfStatement finds the table a statement
 * reads.
 */
#include "stdforms/GridFilter.h"
#include "services/Dialect.h"
#include "stdforms/StdFormLogic.h"
#include "stdforms/TableForm.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace personel;
using namespace personel::gridfilter;

namespace {

// Returns an empty string when parseCell rejects the typed text; otherwise the single criterion's
// SQL for the given database, SQLite unless stated.
QString cell(const QString& column, ColumnKind kind, const QString& typed, DbKind db = DbKind::Sqlite)
{
    Criterion c;
    if (!parseCell(column, kind, typed, c))
        return {};
    return toSql(c, Dialect::of(db));
}

} // namespace

TEST(GridFilter, TextBecomesTurkishInsensitivePrefixLike)
{
    // A trailing % is added only when the text has none: "ank" becomes 'ank%', while "an%" stays
    // as typed.
    EXPECT_EQ(cell("ADI", ColumnKind::Text, "ank"), QStringLiteral(" (UPPER_TR(ADI) LIKE UPPER_TR('ank%'))"));
    EXPECT_EQ(cell("ADI", ColumnKind::Text, "an%"), QStringLiteral(" (UPPER_TR(ADI) LIKE UPPER_TR('an%'))"));
}

TEST(GridFilter, TurkishDecimalCommaIsUnderstood)
{
    // Dot is the thousands separator and comma the decimal mark: "1.500,5" gives 1500.5. The ".."
    // form gives a range, so "1..2,5" becomes BETWEEN 1 AND 2.5.
    EXPECT_EQ(cell("UCRET", ColumnKind::Float, "1,5"), QStringLiteral(" (UCRET = 1.5)"));
    EXPECT_EQ(cell("UCRET", ColumnKind::Float, "1.500,5"), QStringLiteral(" (UCRET = 1500.5)"));
    EXPECT_EQ(cell("UCRET", ColumnKind::Float, ">=2,25"), QStringLiteral(" (UCRET >= 2.25)"));
    EXPECT_EQ(cell("UCRET", ColumnKind::Float, "1..2,5"), QStringLiteral(" (UCRET BETWEEN 1 AND 2.5)"));
}

TEST(GridFilter, NullTestsGiveOneTerm)
{
    // An operator typed with no value tests for null: "=" alone gives IS NULL and "<>" alone gives
    // IS NOT NULL.
    const QString isNull = cell("ADI", ColumnKind::Text, "=");
    EXPECT_EQ(isNull, QStringLiteral(" (ADI IS NULL)"));
    EXPECT_EQ(cell("ADI", ColumnKind::Text, "<>"), QStringLiteral(" (ADI IS NOT NULL)"));
}

TEST(GridFilter, DatesUseTheDatabaseLiteral)
{
    // The expected text is built from the dialect's own date literal, so it holds whatever form
    // each database writes. "01.02.2024" reads as day.month.year, which is 1 February.
    const QString one = cell("TARIH", ColumnKind::Date, ">=01.02.2024");
    EXPECT_EQ(one, QStringLiteral(" (TARIH>= ") + Dialect::of(DbKind::Sqlite).dateLiteral(QDate(2024, 2, 1)) +
                       u')');
    const QString range = cell("TARIH", ColumnKind::Date, "01.02.2024..29.02.2024", DbKind::Postgres);
    EXPECT_TRUE(range.contains(QStringLiteral(" BETWEEN "))) << range.toStdString();
    EXPECT_TRUE(range.contains(Dialect::of(DbKind::Postgres).dateLiteral(QDate(2024, 2, 29))));
}

TEST(GridFilter, TypedTextNeverBecomesSql)
{
    // The single quote is doubled inside the literal, so the name stays part of the pattern.
    EXPECT_EQ(cell("ADI", ColumnKind::Text, "O'Brien"),
              QStringLiteral(" (UPPER_TR(ADI) LIKE UPPER_TR('O''Brien%'))"));
    // Not a number: matches nothing instead of reaching the statement.
    EXPECT_EQ(cell("UCRET", ColumnKind::Float, "1; DROP TABLE X"), QStringLiteral(" (1=0)"));
    // Text that does not parse as the column's kind becomes the term (1=0), which matches no row.
    EXPECT_EQ(cell("TARIH", ColumnKind::Date, "x' OR 1=1"), QStringLiteral(" (1=0)"));
}

TEST(GridFilter, GroupsAndOrder)
{
    // NotOr joins the items with OR and wraps the whole group in NOT ( ... ).
    Group g;
    g.joiner = Joiner::NotOr;
    Criterion a, b;
    parseCell("A", ColumnKind::Integer, "1", a);
    parseCell("B", ColumnKind::Integer, "<>", b);
    g.items << a << b;
    EXPECT_EQ(toSql(g, Dialect::of(DbKind::Sqlite)), QStringLiteral("NOT ( (A = 1) OR  (B IS NOT NULL))"));
    // The flag false gives ascending with no keyword, true adds DESC, and entries are joined by
    // commas.
    EXPECT_EQ(orderText({{"A", false}, {"B", true}}), QStringLiteral("A,B DESC"));
}

TEST(GroupTabs, CaptionGivesTheValueAlone)
{
    const Dialect& d = Dialect::of(DbKind::Sqlite);
    // A caption of the form "&N value: description" filters on the value before the colon, written
    // as a quoted literal. The "&0 HEPSI" and "ALL" captions give no condition. A numeric value
    // such as 5 is written unquoted, quotes are doubled, and a dd.mm.yyyy value becomes the
    // dialect's date literal.
    EXPECT_EQ(stdform::groupTabCondition("&2 Mail: e-posta ayarları", "SECTIONSTR", d),
              QStringLiteral("SECTIONSTR='Mail'"));
    EXPECT_EQ(stdform::groupTabCondition("&0 HEPSI", "SECTIONSTR", d), QString());
    EXPECT_EQ(stdform::groupTabCondition("&3 ALL", "SECTIONSTR", d), QString());
    EXPECT_EQ(stdform::groupTabCondition("&1 5:: bes", "DURUM", d), QStringLiteral("DURUM=5"));
    EXPECT_EQ(stdform::groupTabCondition("&1 O'Neil", "ADI", d), QStringLiteral("ADI='O''Neil'"));
    EXPECT_EQ(stdform::groupTabCondition("&1 01.02.2024", "TARIH", d),
              QStringLiteral("TARIH=") + d.dateLiteral(QDate(2024, 2, 1)));
}

TEST(TableForm, TableOfStatement)
{
    // A bare name is returned unchanged; from a SELECT, the table named after FROM is returned.
    EXPECT_EQ(tableOfStatement("PBOLUM"), QStringLiteral("PBOLUM"));
    EXPECT_EQ(tableOfStatement("SELECT KODU, ADI FROM PUNVAN WHERE X=1"), QStringLiteral("PUNVAN"));
}
