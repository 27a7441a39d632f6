/*
 * Tests of company access and of personnel card rules. CompanyAccess::parse turns a user's company
 * text into whole ids and an SQL condition, which is checked in memory and also run against seeded
 * PFIRMA rows. The CardRules fixture seeds companies, titles and departments, with two personnel
 * cards using company 1, title 5 and department MUH. Against it, the tests check that command-line
 * record deletes refuse keys those cards use, that checkCompanyRequiredFields names the first
 * missing field in a fixed order, and that departmentPickFilter offers a company's departments
 * plus the shared ones. The CardRules fixture defined in one namespace block is used again by the
 * tests in the block after it.
 */
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "personnel/CompanyAccess.h"
#include "personnel/PersonnelRules.h"
#include "services/DDSet.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QSqlQuery>

namespace personel::test {
namespace {

using personel::personnel::CompanyAccess;

TEST(CompanyAccess, TheUsersCompanyTextIsReadAsWholeIds)
{
    // Empty or blank text means all companies and no condition. Commas, semicolons and spaces all
    // separate ids, and a repeated id is kept once. Text that is not a number, a 0, or a number
    // too large to read is dropped. When nothing valid is left, the condition is "1 = 0", which
    // matches no row.
    struct Case
    {
        const char* text;
        bool all;
        QList<int> ids;
        const char* condition;
    } cases[] = {
        {"", true, {}, ""},
        {"   ", true, {}, ""},
        {",3,8,", false, {3, 8}, "FIRMAID IN (3, 8)"},
        // pasted into "IN(0" + text + "0)" this read as companies 3 and 80
        {"3,8", false, {3, 8}, "FIRMAID IN (3, 8)"},
        {",13,", false, {13}, "FIRMAID IN (13)"},
        {" 2 ; 5 ,2", false, {2, 5}, "FIRMAID IN (2, 5)"},
        {",x,", false, {}, "1 = 0"},
        {",0,", false, {}, "1 = 0"},
        {"1) OR (1=1", false, {1}, "FIRMAID IN (1)"},
        {",99999999999,4,", false, {4}, "FIRMAID IN (4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CompanyAccess a = CompanyAccess::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(a.all(), c.all);
        EXPECT_EQ(a.ids(), c.ids);
        EXPECT_EQ(a.condition(), QString::fromUtf8(c.condition));
    }
    // allows compares whole ids, so access to 3 does not reach 13 or 30, while empty text allows
    // any company.
    const CompanyAccess a = CompanyAccess::parse(QStringLiteral(",3,"));
    EXPECT_TRUE(a.allows(3));
    EXPECT_FALSE(a.allows(13));
    EXPECT_FALSE(a.allows(30));
    EXPECT_TRUE(CompanyAccess::parse(QString()).allows(13));
}

// Companies 13, 30 and 80 are seeded next to 2 and 3, so matching digits as substrings of "3" or
// "8" would show up as extra rows.
class CompanyAccessDb : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        for (int id : {2, 3, 13, 30, 80})
            services().RunSql2(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (?, ?)"),
                               {id, QStringLiteral("F%1").arg(id)});
    }

    // Replaces every USER row with one user AYSE holding the given company text. The table name
    // goes through the dialect because USER is written per backend.
    QList<int> visibleTo(const QString& firma)
    {
        services().RunSql2(QStringLiteral("DELETE FROM %1").arg(db().dialect().name(QStringLiteral("USER"))));
        services().RunSql2(QStringLiteral("INSERT INTO %1 (KODU, FIRMA) VALUES ('AYSE', ?)")
                               .arg(db().dialect().name(QStringLiteral("USER"))),
                           {firma});
        // The lookup uses "ayse" while the row stores "AYSE", and the expectations below require
        // it to find that row.
        const QString where = CompanyAccess::ofUser(services(), QStringLiteral("ayse")).condition();
        QSqlQuery q(database().connection());
        // An empty condition adds no WHERE clause, so every company is listed.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT FIRMAID FROM PFIRMA") +
                           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                           QStringLiteral(" ORDER BY FIRMAID")));
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
};

TEST_P(CompanyAccessDb, TheConditionShowsExactlyTheUsersCompanies)
{
    EXPECT_EQ(visibleTo(QString()), (QList<int>{2, 3, 13, 30, 80}));
    // Company 8 does not exist, so ",3,8," shows only company 3, and 13, 30 and 80 stay hidden.
    EXPECT_EQ(visibleTo(QStringLiteral(",3,8,")), (QList<int>{3}));
    EXPECT_EQ(visibleTo(QStringLiteral("3,8")), (QList<int>{3}));
    EXPECT_EQ(visibleTo(QStringLiteral(",13,")), (QList<int>{13}));
    EXPECT_EQ(visibleTo(QStringLiteral(",yok,")), QList<int>{});
    // Nobody by that code: nothing to see.
    EXPECT_TRUE(CompanyAccess::ofUser(services(), QStringLiteral("NOBODY")).ids().isEmpty());
    // An unknown user gets neither ids nor full access.
    EXPECT_FALSE(CompanyAccess::ofUser(services(), QStringLiteral("NOBODY")).all());
}

PERSONEL_DB_TEST_SUITE(CompanyAccessDb);

} // namespace
} // namespace personel::test

namespace personel::test {
namespace {

// Company 1, title 5 and department MUH are used by both cards; company 2, title 6 and department
// BOS are free.
class CardRules : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        for (const char* sql :
             {"INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (1, 'KULLANILAN')",
              "INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (2, 'BOS')",
              "INSERT INTO PUNVAN (UNVANID, UNVANADI) VALUES (5, 'MUHASEBECI')",
              "INSERT INTO PUNVAN (UNVANID, UNVANADI) VALUES (6, 'BOS')",
              "INSERT INTO PDEPARTMAN (DEPKODU, DEPADI) VALUES ('MUH', 'MUHASEBE')",
              "INSERT INTO PDEPARTMAN (DEPKODU, DEPADI) VALUES ('BOS', 'BOS')",
              "INSERT INTO PSICIL (SICILID, SICILNO, FIRMA, UNVANID, DEPT) VALUES (1, '0001', 1, 5, 'MUH')",
              "INSERT INTO PSICIL (SICILID, SICILNO, FIRMA, UNVANID, DEPT) VALUES (2, '0002', 1, 5, 'MUH')"})
            services().RunSql2(QString::fromUtf8(sql));
    }

    int rows(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

// For each table, deleting a used key through the command line must exit with 1, show the refusal
// and keep both rows. Deleting the free key must exit with 0 and leave one row. The title and
// department messages give the card count 2.
TEST_P(CardRules, CardsThatPersonnelUseAreNotDeletedFromAnyEntryPoint)
{
    struct Case
    {
        const char* table;
        const char* usedKey;
        const char* freeKey;
        const char* message;
    } cases[] = {
        {"PFIRMA", "1", "2", "Bu Firmaya Bağlı Siciller Var Silemezsiniz !"},
        {"PUNVAN", "5", "6", "Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : 2"},
        {"PDEPARTMAN", "MUH", "BOS", "Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : 2"},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(c.table);
        // The command line, through the record dataset.
        const QStringList common{QStringLiteral("--data-dir"),
                                 m_db->tempPath() + QStringLiteral("/data"),
                                 QStringLiteral("--db"),
                                 m_db->url(),
                                 QStringLiteral("record"),
                                 QStringLiteral("delete"),
                                 table};
        CliResult r = runPersonelCli(common + QStringList{QString::fromLatin1(c.usedKey)});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_EQ(rows(table), 2);
        r = runPersonelCli(common + QStringList{QString::fromLatin1(c.freeKey)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(rows(table), 1);
    }
    // No refused or allowed delete touches the personnel cards.
    EXPECT_EQ(rows(QStringLiteral("PSICIL")), 2);
}

PERSONEL_DB_TEST_SUITE(CardRules);

} // namespace
} // namespace personel::test

namespace personel::test {
namespace {

TEST_P(CardRules, ACompanyIsCompleteOnlyWithEveryDeclarationFieldInOrder)
{
    // Opens company 2 alone and starts an edit, so the field checks read the dataset's unsaved
    // values.
    TDDSet ds(services());
    ds.eTableName = QStringLiteral("PFIRMA");
    ds.eFilter = QStringLiteral("FIRMAID = 2");
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1);
    ASSERT_TRUE(ds.edit());
    // Each step fills the field the previous message asked for; a blank counts as missing.
    struct Step
    {
        const char* column;
        const char* value;
        const char* expected; // message before the value is set; empty: complete
    } steps[] = {
        {"KISAADI", "ABC", "Firma UNVAN Bilgisi Girilmelidir."},
        {"UNVAN", "ABC LTD", "Firma ADRES Bilgisi Girilmelidir."},
        {"ADRES1", "   ", "Firma ADRES Bilgisi Girilmelidir."},
        {"ADRES1", "Cadde 1", "Firma İL Bilgisi Girilmelidir."},
        {"IL", "ANKARA", "Firma SSKSICILNO Bilgisi Girilmelidir."},
        {"SSKSICILNO", "1234", ""},
    };
    // Company 2 was seeded with a short name, so it is cleared first to reach the first message.
    ds.setFieldValue(QStringLiteral("KISAADI"), QVariant());
    try {
        checkCompanyRequiredFields(ds);
        ADD_FAILURE() << "an empty short name passed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Firma KISAADI Bilgisi Girilmelidir."));
    }
    for (const Step& s : steps) {
        SCOPED_TRACE(s.column);
        // The value is set before the check, so each row's expected text names the next field
        // still missing. A blank ADRES1 keeps the address message.
        ds.setFieldValue(QString::fromLatin1(s.column), QString::fromUtf8(s.value));
        QString message;
        try {
            checkCompanyRequiredFields(ds);
        } catch (const AppError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(s.expected));
    }
}

TEST_P(CardRules, DepartmentPickListsOfferTheCompanysAndTheSharedOnes)
{
    // MUH now belongs to company 1, DIS to company 2, and BOS has no company, so BOS is shared.
    services().RunSql2(QStringLiteral("UPDATE PDEPARTMAN SET FIRMAID = 1 WHERE DEPKODU = 'MUH'"));
    services().RunSql2(
        QStringLiteral("INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES ('DIS', 'DIS', 2)"));
    const auto codes = [&](int company) {
        QSqlQuery q(database().connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT DEPKODU FROM PDEPARTMAN WHERE ") +
                           departmentPickFilter(company) + QStringLiteral(" ORDER BY DEPKODU")));
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    };
    // Each company sees its own department plus the shared BOS, never the other company's.
    EXPECT_EQ(codes(1), (QStringList{QStringLiteral("BOS"), QStringLiteral("MUH")}));
    EXPECT_EQ(codes(2), (QStringList{QStringLiteral("BOS"), QStringLiteral("DIS")}));
}

} // namespace
} // namespace personel::test
