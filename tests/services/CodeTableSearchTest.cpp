/*
 * Checks how typed search text for one column becomes a SQL condition and how a code-table
 * statement is put together from table, columns, filter, search conditions, order and row limit.
 * The first two tests compare generated text only. searchCondition returns an empty string for
 * input it cannot read, so nothing is added to the query. The database test passes
 * searchCondition's output into buildCodeTableStatement and counts matching rows with LookupNumber
 * on each database kind the suite macro is instantiated for.
 */
#include "services/CodeTableSearch.h"
#include "ServicesFixture.h"

using namespace personel;
using namespace personel::test;
using K = SearchColumn::Kind;

// Each case pairs a column kind, a field and typed text with the exact condition expected; an
// empty expected string means the text is refused. Text gets a prefix LIKE through UPPER_TR unless
// it starts with "=", and quotes are doubled, so an injected OR stays inside the literal.
// "1.500,5" reads the dot as a thousands separator and the comma as the decimal mark, giving
// 1500.5. A bare time becomes a time on 1899-12-30.
TEST(CodeTableSearch, TypedValuesBecomeConditions)
{
    const Dialect& lite = Dialect::of(DbKind::Sqlite);
    struct Case
    {
        K kind;
        const char* field;
        const char* typed;
        const char* sql;
    };
    const Case cases[] = {
        {K::Text, "ADI", "ank", "UPPER_TR(ADI) LIKE UPPER_TR('ank%')"},
        {K::Text, "ADI", "=Ankara", "ADI = 'Ankara'"},
        {K::Text, "ADI", "O'Brien", "UPPER_TR(ADI) LIKE UPPER_TR('O''Brien%')"},
        {K::Text, "ADI", "x' OR 1=1 --", "UPPER_TR(ADI) LIKE UPPER_TR('x'' OR 1=1 --%')"},
        {K::Text, "ADI", "   ", ""},
        {K::Integer, "FIRMAID", "5", "FIRMAID = 5"},
        {K::Integer, "FIRMAID", ">=5", "FIRMAID >= 5"},
        {K::Integer, "FIRMAID", "5a", ""},
        {K::Integer, "FIRMAID", "1; DROP TABLE X", ""},
        {K::Float, "UCRET", "1.500,5", "UCRET = 1500.5"},
        {K::Float, "UCRET", "<>1,5", "UCRET <> 1.5"},
        {K::Boolean, "AKTIF", "1", "AKTIF = 1"},
        {K::Date, "TARIH", ">=01.02.2012", "TARIH >= '2012-02-01'"},
        {K::Date, "TARIH", "31.02.2012", ""},
        {K::Date, "SAAT", "12:30", "SAAT = '1899-12-30 12:30:00'"},
        {K::Text, "USER", "ali", "UPPER_TR(\"USER\") LIKE UPPER_TR('ali%')"},
    };
    for (const Case& c : cases) {
        SearchColumn col;
        col.field = QString::fromUtf8(c.field);
        col.kind = c.kind;
        EXPECT_EQ(searchCondition(col, QString::fromUtf8(c.typed), lite), QString::fromUtf8(c.sql))
            << c.typed;
    }
    // The third member set to true compares a date column by day only: Sqlite wraps the column in
    // date() and Postgres casts it to DATE, so a stored time of day does not block a match.
    SearchColumn dated{QStringLiteral("TARIH"), K::Date, true, {}, {}, {}, {}};
    EXPECT_EQ(searchCondition(dated, QStringLiteral("01.02.2012"), lite),
              QStringLiteral("date(TARIH) = '2012-02-01'"));
    EXPECT_EQ(searchCondition(dated, QStringLiteral("01.02.2012"), Dialect::of(DbKind::Postgres)),
              QStringLiteral("CAST(TARIH AS DATE) = '2012-02-01'"));
    // A lookup column: the typed text is matched against DEPADI in PDEPARTMAN, and DEPT is then
    // tested with IN against the DEPKODU codes of the rows found.
    SearchColumn lookup{QStringLiteral("DEPT"),
                        K::Text,
                        false,
                        QStringLiteral("DEPT"),
                        QStringLiteral("DEPKODU"),
                        QStringLiteral("PDEPARTMAN"),
                        QStringLiteral("DEPADI")};
    EXPECT_EQ(searchCondition(lookup, QStringLiteral("Muh"), lite),
              QStringLiteral(
                  "(DEPT IN (SELECT DEPKODU FROM PDEPARTMAN WHERE UPPER_TR(DEPADI) LIKE UPPER_TR('Muh%')))"));
}

TEST(CodeTableSearch, RowLimitOnlyWhileNothingFilters)
{
    const Dialect& pg = Dialect::of(DbKind::Postgres);
    CodeTableQuery q;
    q.table = QStringLiteral("USER");
    q.listSize = 100;
    // With no columns set there are two blanks before the star; the Postgres dialect quotes USER
    // as lower-case "user", and listSize becomes LIMIT 100.
    EXPECT_EQ(buildCodeTableStatement(q, pg), QStringLiteral("SELECT  * FROM \"user\" LIMIT 100"));
    q.filter = QStringLiteral("YGRUBU = 0");
    q.order = QStringLiteral("KODU");
    EXPECT_EQ(buildCodeTableStatement(q, pg),
              QStringLiteral("SELECT  * FROM \"user\" WHERE YGRUBU = 0 ORDER BY KODU LIMIT 100"));
    // The empty second condition adds no extra AND. Once a condition and a sort column are
    // present, sortColumn replaces the order and the LIMIT is gone, leaving a trailing blank.
    q.conditions = {QStringLiteral("KODU = 'A'"), QString()};
    q.sortColumn = QStringLiteral("ADI");
    EXPECT_EQ(buildCodeTableStatement(q, pg),
              QStringLiteral("SELECT  * FROM \"user\" WHERE YGRUBU = 0 AND KODU = 'A' ORDER BY ADI "));
}

class CodeTableSearchDb : public ServicesTest
{};

TEST_P(CodeTableSearchDb, ConditionsRunOnBothDatabases)
{
    exec(QStringLiteral("CREATE TABLE ARA (ARAID INTEGER, ADI VARCHAR(30), UCRET %1, TARIH %2)")
             .arg(db().dialect().floatType(), db().dialect().dateTimeType()));
    exec(QString::fromUtf8("INSERT INTO ARA VALUES (1, 'ışıklı', 1500.5, '2012-02-01 10:30:00')"));
    exec(QString::fromUtf8("INSERT INTO ARA VALUES (2, 'İzmir', 10, '2012-02-02 00:00:00')"));
    exec(QString::fromUtf8("INSERT INTO ARA VALUES (3, 'Ankara', 20, '2012-03-01 00:00:00')"));
    struct Case
    {
        SearchColumn column;
        const char* typed;
        int rows;
    };
    // "%r%" carries its own wildcards and matches both names with an r. "<=02.02.2012" counts 2
    // rows because the first row's 10:30 time is ignored by the by-day comparison.
    const Case cases[] = {
        {{QStringLiteral("ADI"), K::Text, false, {}, {}, {}, {}}, "IŞIK", 1},
        {{QStringLiteral("ADI"), K::Text, false, {}, {}, {}, {}}, "izm", 1},
        {{QStringLiteral("ADI"), K::Text, false, {}, {}, {}, {}}, "%r%", 2},
        {{QStringLiteral("UCRET"), K::Float, false, {}, {}, {}, {}}, "1.500,5", 1},
        {{QStringLiteral("TARIH"), K::Date, true, {}, {}, {}, {}}, "01.02.2012", 1},
        {{QStringLiteral("TARIH"), K::Date, true, {}, {}, {}, {}}, "<=02.02.2012", 2},
    };
    for (const Case& c : cases) {
        CodeTableQuery q;
        q.table = QStringLiteral("ARA");
        // Selecting COUNT(*) makes LookupNumber return the number of rows the condition matched.
        q.columns = QStringLiteral("COUNT(*)");
        q.conditions << searchCondition(c.column, QString::fromUtf8(c.typed), db().dialect());
        EXPECT_EQ(services().LookupNumber(buildCodeTableStatement(q, db().dialect())), c.rows) << c.typed;
    }
}

PERSONEL_DB_TEST_SUITE(CodeTableSearchDb);
