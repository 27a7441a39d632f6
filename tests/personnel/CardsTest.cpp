/*
 * Tests of company and title card rules. companyChoice and checkChoice validate choice fields with
 * a message that lists the allowed values. titleTotal sums each month's value times that month's
 * headcount, rounded to kuruş. titleBudgetQuantities and titleBudgetQuantity describe the budget
 * quantities, and copyJanuary copies one quantity's January value into its other months. The first
 * tests need no database. The Cards fixture builds the schema, sets the audit user and seeds
 * company 2 and title 5, so its tests go through TDDSet editing, beforePost hooks, post and the
 * rows added to LOG.
 */
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "personnel/PersonnelCards.h"
#include "services/DDSet.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QHash>

namespace personel::test {
namespace {

using namespace personel::personnel;

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The refusal of a check, empty when it passes.
template <typename Check> QString refusal(Check check)
{
    try {
        check();
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}

TEST(CompanyChoices, AValueOutsideItsListIsRefusedNamingTheAllowedOnes)
{
    // Matching is case-sensitive, so "normal" is refused. A null or empty value is accepted, the
    // hazard class accepts 1 to 12, and 0 is accepted.
    struct Case
    {
        const char* field;
        QVariant value;
        const char* expected; // empty: accepted
    } cases[] = {
        {"TEHLIKEDURUMU", u8("Yüksek"),
         "Tehlike Durumu için geçersiz değer: Yüksek (izin verilenler: Alt, "
         "Normal, Üst)"},
        {"TEHLIKEDURUMU", u8("Üst"), ""},
        {"TEHLIKEDURUMU", QStringLiteral("normal"),
         "Tehlike Durumu için geçersiz değer: normal (izin "
         "verilenler: Alt, Normal, Üst)"},
        {"KAPSAM", u8("Özel"), ""},
        {"KAPSAM", QStringLiteral("Kamu"), ""},
        {"KAPSAM", QStringLiteral("Yabanci"),
         "Kapsam için geçersiz değer: Yabanci (izin verilenler: Kamu, Özel)"},
        {"KAPSAM", QVariant(), ""},
        {"KAPSAM", QString(), ""},
        {"TEHLIKESINIFI", 12, ""},
        {"TEHLIKESINIFI", 1, ""},
        {"TEHLIKESINIFI", 13,
         "Tehlike Sınıfı için geçersiz değer: 13 (izin verilenler: 1, 2, 3, 4, 5, 6, 7, 8, "
         "9, 10, 11, 12)"},
        {"TEHLIKESINIFI", -1,
         "Tehlike Sınıfı için geçersiz değer: -1 (izin verilenler: 1, 2, 3, 4, 5, 6, 7, 8, "
         "9, 10, 11, 12)"},
        // what the dataset saves for an empty number column
        {"TEHLIKESINIFI", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.toString().toStdString());
        // The field is looked up by its lowercase name, so companyChoice must find it regardless
        // of case.
        const Choice* choice = companyChoice(QString::fromLatin1(c.field).toLower());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(refusal([&] { checkChoice(*choice, c.value); }), u8(c.expected));
    }
    // UNVAN is not a choice field, so no Choice is returned.
    EXPECT_EQ(companyChoice(QStringLiteral("UNVAN")), nullptr);
}

TEST(TitleBudget, EachMonthsValueTimesItsHeadcountRoundedToKurus)
{
    // Only months holding both a value and a headcount contribute. In the second case M02 has no
    // P02 and P03 has no M03, so the total stays 1000 × 2.
    struct Case
    {
        const char* name;
        QHash<QString, QVariant> row;
        double expected;
    } cases[] = {
        {"two employees at 1000 in January", {{"M01", 1000.0}, {"P01", 2.0}}, 2000},
        {"null months count 0", {{"M01", 1000.0}, {"P01", 2.0}, {"M02", 500.0}, {"P03", 4.0}}, 2000},
        {"every month", {{"M03", 10.0}, {"P03", 1.0}, {"M12", 2.5}, {"P12", 4.0}}, 20},
        {"the house rounding: a half kuruş goes up", {{"M01", 0.125}, {"P01", 1.0}}, 0.13},
        {"floating-point noise is gone", {{"M01", 0.1}, {"P01", 3.0}, {"M02", 0.2}, {"P02", 3.0}}, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact EXPECT_EQ on doubles depends on the rounding: 0.125 becomes 0.13, and 0.1×3 +
        // 0.2×3 compares equal to 0.9.
        EXPECT_EQ(titleTotal([&](const QString& column) { return c.row.value(column); }, QStringLiteral("M")),
                  c.expected);
    }
    // A quantity's total reads its own columns.
    const QHash<QString, QVariant> row{{"M01", 1000.0}, {"ISC01", 140.0}, {"P01", 2.0}};
    // With the ISC prefix, only ISC01 × P01 = 140 × 2 = 280 counts, and M01 is ignored.
    EXPECT_EQ(titleTotal([&](const QString& column) { return row.value(column); }, QStringLiteral("ISC")),
              280);
}

TEST(TitleBudget, FiveQuantitiesHaveATotalAndTheCommandLineNamesThemInAnyCase)
{
    QStringList prefixes, totals;
    for (const TitleQuantity& q : titleBudgetQuantities()) {
        prefixes << q.prefix;
        totals << q.total;
    }
    EXPECT_EQ(prefixes.join(u' '), QStringLiteral("M ISC ISV GV DV"));
    EXPECT_EQ(totals.join(u' '), QStringLiteral("BTOPLAM ISCTOPLAM ISVTOPLAM GVTOPLAM DVTOPLAM"));
    // titleQuantities holds eight entries, more than the five budget quantities above.
    EXPECT_EQ(titleQuantities().size(), 8);
    // A prefix is accepted in lowercase, while P is refused with the list of the five budget
    // prefixes.
    EXPECT_EQ(titleBudgetQuantity(QStringLiteral("isc")).total, QStringLiteral("ISCTOPLAM"));
    EXPECT_EQ(refusal([] { titleBudgetQuantity(QStringLiteral("P")); }),
              u8("Geçersiz bütçe kalemi: P (izin verilenler: M, ISC, ISV, GV, DV)"));
    // The month is padded to two digits after the prefix.
    EXPECT_EQ(monthColumn(QStringLiteral("GV"), 3), QStringLiteral("GV03"));
}

class Cards : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        // With an audit user applied, each successful post is expected to add a LOG row.
        services().applyAuditUser(QStringLiteral("TEST"));
        exec(QStringLiteral(
            "INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN, ADRES1, IL, SSKSICILNO, TEHLIKEDURUMU) "
            "VALUES (2, 'ABC', 'ABC Ltd', 'Cadde 1', 'ANKARA', '1234', 'Alt')"));
        // Title 5 has M01 1500 and M05 7, headcounts P01 2 and P02 3, and ISC01 10 and ISC02 4.
        // Every other month column is null.
        exec(QStringLiteral("INSERT INTO PUNVAN (UNVANID, UNVANADI, M01, M05, P01, P02, ISC01, ISC02) "
                            "VALUES (5, 'MUHASEBECI', 1500, 7, 2, 3, 10, 4)"));
    }

    int auditRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(); }

    void open(TDDSet& ds, const QString& table, const QString& filter)
    {
        ds.eTableName = table;
        ds.eFilter = filter;
        ds.open();
        // The filter "1 = 0" must open empty and any other filter exactly one row. An ASSERT
        // failure here leaves only this helper.
        ASSERT_EQ(ds.rowCount(), filter == QStringLiteral("1 = 0") ? 0 : 1);
    }
};

TEST_P(Cards, ACompanyOutsideItsChoicesIsNotSavedNorAudited)
{
    TDDSet ds(services());
    open(ds, QStringLiteral("PFIRMA"), QStringLiteral("FIRMAID = 2"));
    // The hook throws through checkCompanyCard, so a refused value makes post return false, with
    // the refusal in lastError.
    ds.beforePost = [](TDDSet& d) {
        checkCompanyCard(d);
        return true;
    };
    const int audited = auditRows();
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("TEHLIKEDURUMU"), u8("Yüksek"));
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.lastError(),
              u8("Tehlike Durumu için geçersiz değer: Yüksek (izin verilenler: Alt, Normal, Üst)"));
    // The refused edit leaves the stored value and the audit count unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEHLIKEDURUMU FROM PFIRMA WHERE FIRMAID = 2")).toString(),
              QStringLiteral("Alt"));
    EXPECT_EQ(auditRows(), audited);

    // Corrected, the same edit is saved with its audit row; the empty hazard class saved as 0 passes.
    ds.setFieldValue(QStringLiteral("TEHLIKEDURUMU"), u8("Üst"));
    ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEHLIKEDURUMU FROM PFIRMA WHERE FIRMAID = 2")).toString(),
              u8("Üst"));
    EXPECT_EQ(auditRows(), audited + 1);
    // The audit text records each change as column:old->new.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE [TABLE] = 'PFIRMA'"))
                    .toString()
                    .contains(u8("TEHLIKEDURUMU:Alt->Üst")));
}

TEST_P(Cards, ACompanyCardIsCheckedChoicesFirstThenItsRequiredFieldsInOrder)
{
    struct Case
    {
        const char* name;
        // Each case starts from company 2's complete seeded card and applies only these values.
        QList<std::pair<const char*, QVariant>> values; // over a complete card
        const char* expected;
    } cases[] = {
        {"complete", {}, ""},
        {"a wrong choice before every missing field",
         {{"KISAADI", QVariant()}, {"KAPSAM", QStringLiteral("Yarı")}},
         "Kapsam için geçersiz değer: Yarı (izin verilenler: Kamu, Özel)"},
        {"the first missing field only",
         {{"IL", QVariant()}, {"KISAADI", QString()}, {"SSKSICILNO", QVariant()}},
         "Firma KISAADI Bilgisi Girilmelidir."},
        {"UNVAN",
         {{"UNVAN", QStringLiteral("  ")}, {"ADRES1", QVariant()}},
         "Firma UNVAN Bilgisi Girilmelidir."},
        {"ADRES1", {{"ADRES1", QVariant()}, {"IL", QVariant()}}, "Firma ADRES Bilgisi Girilmelidir."},
        {"IL", {{"IL", QString()}, {"SSKSICILNO", QVariant()}}, "Firma İL Bilgisi Girilmelidir."},
        {"SSKSICILNO", {{"SSKSICILNO", QVariant()}}, "Firma SSKSICILNO Bilgisi Girilmelidir."},
        {"the hazard class is a choice too",
         {{"TEHLIKESINIFI", 15}, {"KISAADI", QVariant()}},
         "Tehlike Sınıfı için geçersiz değer: 15 (izin verilenler: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own dataset and never posts, so one case's edits cannot reach the
        // next.
        TDDSet ds(services());
        open(ds, QStringLiteral("PFIRMA"), QStringLiteral("FIRMAID = 2"));
        ASSERT_TRUE(ds.edit());
        for (const auto& [column, value] : c.values)
            ds.setFieldValue(QString::fromLatin1(column), value);
        // A wrong choice is reported before any missing field, and only the first missing field in
        // the order KISAADI, UNVAN, ADRES1, IL, SSKSICILNO is named.
        EXPECT_EQ(refusal([&] { checkCompanyCard(ds); }), u8(c.expected));
    }
}

TEST_P(Cards, TheTotalsOfAStoredTitleAndCopyingJanuaryOfOneQuantity)
{
    TDDSet ds(services());
    open(ds, QStringLiteral("PUNVAN"), QStringLiteral("UNVANID = 5"));
    // Stored nulls count 0: January only.
    EXPECT_EQ(titleTotal(ds, 0, QStringLiteral("M")), 3000);
    EXPECT_EQ(titleTotal(ds, 0, QStringLiteral("ISC")), 32);
    EXPECT_EQ(titleTotal(ds, 0, QStringLiteral("DV")), 0);

    const int audited = auditRows();
    ASSERT_TRUE(ds.edit());
    // A lowercase prefix is accepted, and only the M months are rewritten.
    copyJanuary(ds, QStringLiteral("m"));
    ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const QString where = QStringLiteral(" FROM PUNVAN WHERE UNVANID = 5");
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT ") + monthColumn(QStringLiteral("M"), month) + where).toDouble(),
            1500);
        // the headcount and the other quantities as they were
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT ") + monthColumn(QStringLiteral("P"), month) + where).toDouble(),
            month == 1   ? 2
            : month == 2 ? 3
                         : 0);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT ") + monthColumn(QStringLiteral("ISC"), month) + where).toDouble(),
            month == 1   ? 10
            : month == 2 ? 4
                         : 0);
    }
    EXPECT_EQ(auditRows(), audited + 1);
    // After the copy, M totals 1500 × 2 + 1500 × 3 = 7500, because only P01 and P02 hold
    // headcounts.
    EXPECT_EQ(titleTotal(ds, 0, QStringLiteral("M")), 7500);

    // A null January empties the other months of its quantity (the save above stored its nulls as 0).
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("GV01"), QVariant());
    ds.setFieldValue(QStringLiteral("GV05"), 12.5);
    // GV01 is null, so every later GV month is cleared, GV05's 12.5 included, while other
    // quantities keep their values.
    copyJanuary(ds, QStringLiteral("GV"));
    for (int month = 2; month <= 12; ++month)
        EXPECT_TRUE(ds.fieldValue(monthColumn(QStringLiteral("GV"), month)).isNull()) << month;
    EXPECT_EQ(ds.fieldValue(QStringLiteral("ISC02")).toDouble(), 4);

    // An unknown prefix and the headcount prefix are both refused, and P02 stays 3.
    EXPECT_FALSE(refusal([&] { copyJanuary(ds, QStringLiteral("X")); }).isEmpty());
    EXPECT_FALSE(refusal([&] { copyJanuary(ds, QStringLiteral("P")); }).isEmpty());
    EXPECT_EQ(ds.fieldValue(QStringLiteral("P02")).toDouble(), 3);
}

TEST_P(Cards, ATotalNeedsItsColumnsInTheStatement)
{
    TDDSet ds(services());
    // Only UNVANID and M01 are selected, so titleTotal must refuse because it cannot find the P01
    // column.
    ds.eColumns = QStringLiteral("UNVANID,M01");
    open(ds, QStringLiteral("PUNVAN"), QStringLiteral("UNVANID = 5"));
    EXPECT_EQ(refusal([&] { titleTotal(ds, 0, QStringLiteral("M")); }),
              QStringLiteral("Alan bulunamadı: PUNVAN.P01"));
}

PERSONEL_DB_TEST_SUITE(Cards);

} // namespace
} // namespace personel::test
