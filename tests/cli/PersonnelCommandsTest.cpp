// The company, department and title commands, run as real processes on both databases.

#include "CliRunner.h"
#include "ServicesFixture.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"
#include "services/Users.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace personel::test {
namespace {

// Used wherever a literal carries Turkish letters, so expected texts are built from UTF-8 bytes
// before they meet the program's output.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Every test starts from the full schema, the first user, two companies, two titles, four
// departments, two personnel cards and a second user, SINIRLI, and drives the program only through
// cli().
class PersonnelCli : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        Users(services()).ensureFirstUser();
        // Companies 1 and 2 from the identity column, so that a company added later gets 3 on both databases.
        for (const char* sql :
             {"INSERT INTO PFIRMA (KISAADI, UNVAN) VALUES ('BIR', 'Bir Ltd')",
              "INSERT INTO PFIRMA (KISAADI, UNVAN) VALUES ('IKI', 'Iki Ltd')",
              "INSERT INTO PUNVAN (UNVANID, UNVANADI, M01, P01, P02) VALUES (5, 'MUHASEBECI', 1000, 2, 1)",
              "INSERT INTO PUNVAN (UNVANID, UNVANADI) VALUES (6, 'BOS')",
              "INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES ('MUH', 'MUHASEBE', 1)",
              "INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES ('ORT', 'ORTAK', 0)",
              "INSERT INTO PDEPARTMAN (DEPKODU, DEPADI) VALUES ('HER', 'HERKES')",
              "INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES ('DIS', 'DIS', 2)",
              "INSERT INTO PSICIL (SICILID, SICILNO, FIRMA, UNVANID, DEPT) VALUES (1, '0001', 1, 5, 'MUH')",
              "INSERT INTO PSICIL (SICILID, SICILNO, FIRMA, UNVANID, DEPT) VALUES (2, '0002', 1, 5, 'MUH')"})
            exec(QString::fromUtf8(sql));
        // The second user goes in through a statement whose table name comes from the dialect. Its
        // stored password is the Users::hashPassword form of the one cli() sends for SINIRLI, and
        // FIRMA ',2,' is the value the tests expect to confine it to company 2.
        services().RunSql2(
            QStringLiteral(
                "INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU, SIFRESI, FIRMA) VALUES (?, ?, 9, 0, ?, ?)")
                .arg(db().dialect().name(QStringLiteral("USER"))),
            {QStringLiteral("SINIRLI"), QStringLiteral("Sinirli"), Users::hashPassword(u8("Sinirli1")),
             QStringLiteral(",2,")});
    }

    // Starts the program as its own process, putting the fixture's database URL and a data folder
    // under the temporary path ahead of the test's arguments. User S signs in with an empty
    // password; only SINIRLI gets the password stored in SetUp.
    CliResult cli(const QStringList& command, const QString& user = QStringLiteral("S"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PERSONEL_USER"), user);
        env.insert(QStringLiteral("PERSONEL_PASSWORD"),
                   user == QStringLiteral("SINIRLI") ? u8("Sinirli1") : QString());
        return runPersonelCli(QStringList{QStringLiteral("--data-dir"),
                                          m_db->tempPath() + QStringLiteral("/data"), QStringLiteral("--db"),
                                          m_db->url()} +
                                  command,
                              env);
    }

    // The checks are EXPECTs, so a failed run is reported but the test goes on, and output that is
    // not a JSON array yields an empty array.
    QJsonArray jsonRows(const CliResult& r)
    {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8());
        EXPECT_TRUE(doc.isArray()) << r.out.toStdString();
        return doc.array();
    }

    // Numbers come back in integer form, e.g. FIRMAID 2 as "2", strings are trimmed, and a row
    // lacking the field gives an empty string.
    QStringList column(const QJsonArray& rows, const QString& name)
    {
        QStringList out;
        for (const QJsonValue& row : rows) {
            const QJsonValue v = row.toObject().value(name);
            out << (v.isDouble() ? QString::number(v.toInt()) : v.toString().trimmed());
        }
        return out;
    }

    // With --json a refused command writes a JSON object to stderr; this returns its "error" text,
    // or an empty string when there is no such object.
    QString errorOf(const CliResult& r)
    {
        const QJsonDocument doc = QJsonDocument::fromJson(r.err.toUtf8());
        EXPECT_TRUE(doc.isObject()) << r.err.toStdString();
        return doc.object().value(QStringLiteral("error")).toString();
    }

    // The argument is everything after FROM, so a caller may add a WHERE clause, e.g. "LOG WHERE
    // [TABLE] = 'PFIRMA'".
    int count(const QString& sql) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }
    QString text(const QString& sql) { return scalar(sql).toString().trimmed(); }
};

// For each kind of card, the one the personnel cards refer to is refused with the same text in
// plain and JSON output, leaving the table and its LOG rows untouched. An unreferenced one is
// deleted and logged once.
TEST_P(PersonnelCli, CardsThatPersonnelUseAreRefusedWithTheGuardsTextsAndStay)
{
    // The count 2 in two of the messages matches the two PSICIL rows, both on title 5 and
    // department MUH; company 2, title 6 and department DIS have none.
    struct Case
    {
        QStringList used;
        QStringList unused;
        const char* table;
        const char* message;
    } cases[] = {
        {{"company", "delete", "1"},
         {"company", "delete", "2"},
         "PFIRMA",
         "Bu Firmaya Bağlı Siciller Var Silemezsiniz !"},
        {{"title", "delete", "5"},
         {"title", "delete", "6"},
         "PUNVAN",
         "Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : 2"},
        {{"department", "delete", "MUH"},
         {"department", "delete", "DIS"},
         "PDEPARTMAN",
         "Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : 2"},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(c.table);
        const int rows = count(table);
        const QString audit = QStringLiteral("LOG WHERE [TABLE] = '") + table + u'\'';
        const int audited = count(audit);
        CliResult r = cli(c.used);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(u8(c.message))) << r.err.toStdString();
        // In JSON form the message must be the whole error value, not just part of stderr.
        r = cli(QStringList{QStringLiteral("--json")} + c.used);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(errorOf(r), u8(c.message));
        EXPECT_EQ(count(table), rows);
        EXPECT_EQ(count(audit), audited);

        r = cli(c.unused);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(count(table), rows - 1);
        // A single SIL row shows that neither refused attempt logged a delete.
        EXPECT_EQ(count(audit + QStringLiteral(" AND ISLEM = 'SIL'")), 1);
    }
    EXPECT_EQ(count(QStringLiteral("PSICIL")), 2);
}

// A company's list holds its own departments plus ORT (FIRMAID 0) and HER (no FIRMAID), sorted by
// code. The company comes from --company on either side of the subcommand, or else from the user's
// active company.
TEST_P(PersonnelCli, TheDepartmentPickListHoldsTheCompanysAndTheSharedDepartments)
{
    const QStringList ofCompany1{QStringLiteral("HER"), QStringLiteral("MUH"), QStringLiteral("ORT")};
    const QStringList ofCompany2{QStringLiteral("DIS"), QStringLiteral("HER"), QStringLiteral("ORT")};
    struct Case
    {
        QStringList command;
        QStringList codes;
    } cases[] = {
        {{"--json", "department", "list", "--company", "1"}, ofCompany1},
        {{"--json", "--company", "1", "department", "list"}, ofCompany1},
        {{"--json", "department", "list", "--company", "2"}, ofCompany2},
        // without a company: the user's active one
        {{"--json", "department", "list"}, ofCompany2},
    };
    // The case without --company expects company 2's list, and this period row for S is the only
    // seeded link between S and company 2.
    exec(QStringLiteral("INSERT INTO DONEM (DONEMAY, DONEMYIL, FIRMAID, USERK) VALUES (3, 2026, 2, 'S')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        const QJsonArray rows = jsonRows(cli(c.command));
        EXPECT_EQ(column(rows, QStringLiteral("DEPKODU")), c.codes);
        // QJsonObject keys are sorted, so each row must have exactly these three fields.
        for (const QJsonValue& row : rows)
            EXPECT_EQ(row.toObject().keys(), (QStringList{"DEPADI", "DEPKODU", "FIRMAID"}));
    }
    // A company the user may not see has no departments to offer.
    const CliResult r = cli({QStringLiteral("department"), QStringLiteral("list"),
                             QStringLiteral("--company"), QStringLiteral("1")},
                            QStringLiteral("SINIRLI"));
    // SINIRLI is limited to company 2, so asking for company 1 exits with 1 and the not-found text
    // rather than an empty list.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u8("Firma bulunamadı: 1"))) << r.err.toStdString();
}

// S sees both companies and SINIRLI only company 2; SINIRLI's update and delete of company 1 fail
// with the not-found text and leave its KISAADI as seeded.
TEST_P(PersonnelCli, AUserSeesAndChangesOnlyTheCompaniesOfTheirCard)
{
    const QStringList list{QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("list")};
    EXPECT_EQ(column(jsonRows(cli(list)), QStringLiteral("FIRMAID")), (QStringList{"1", "2"}));
    const QJsonArray limited = jsonRows(cli(list, QStringLiteral("SINIRLI")));
    ASSERT_EQ(limited.size(), 1);
    EXPECT_EQ(limited[0].toObject(),
              (QJsonObject{
                  {"FIRMAID", 2}, {"KISAADI", QStringLiteral("IKI")}, {"UNVAN", QStringLiteral("Iki Ltd")}}));
    CliResult r = cli({QStringLiteral("company"), QStringLiteral("list")}, QStringLiteral("SINIRLI"));
    // Without --json the list is a tab-separated header line followed by one line per row.
    EXPECT_EQ(r.out, QStringLiteral("FIRMAID\tKISAADI\tUNVAN\n2\tIKI\tIki Ltd\n"));

    for (const QStringList& command :
         {QStringList{"company", "update", "1", "KISAADI=X"}, QStringList{"company", "delete", "1"}}) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        r = cli(command, QStringLiteral("SINIRLI"));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(u8("Firma bulunamadı: 1"))) << r.err.toStdString();
    }
    EXPECT_EQ(text(QStringLiteral("SELECT KISAADI FROM PFIRMA WHERE FIRMAID = 1")), QStringLiteral("BIR"));
}

// Each refused add must fail with exactly its message, print nothing and write no PFIRMA or LOG
// row. A valid add then prints the new FIRMAID, and updates are held to the same choices.
TEST_P(PersonnelCli, ACompanyCardIsSavedOnlyWhenItsChoicesAndRequiredFieldsHold)
{
    // Values that pass every check; the first, second and last refused cases each add one bad
    // value to them.
    const QStringList complete{"KISAADI=UC", "UNVAN=Uc Ltd", "ADRES1=Cadde 1", "IL=ANKARA", "SSKSICILNO=99"};
    const QStringList add{QStringLiteral("company"), QStringLiteral("add")};
    // The third case also lacks UNVAN yet gets the KAPSAM message, so an invalid choice is
    // reported before a missing required field.
    struct Case
    {
        QStringList values;
        const char* message;
    } refused[] = {
        {complete + QStringList{u8("TEHLIKEDURUMU=Yüksek")},
         "Tehlike Durumu için geçersiz değer: Yüksek (izin verilenler: Alt, Normal, Üst)"},
        {complete + QStringList{"TEHLIKESINIFI=13"},
         "Tehlike Sınıfı için geçersiz değer: 13 (izin verilenler: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)"},
        {{"KISAADI=UC", "KAPSAM=Yabanci"},
         "Kapsam için geçersiz değer: Yabanci (izin verilenler: Kamu, Özel)"},
        {{"KISAADI=UC", "IL=ANKARA"}, "Firma UNVAN Bilgisi Girilmelidir."},
        {complete + QStringList{"FIRMAID=7"}, "FIRMAID program tarafından verilir; yazılamaz."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.values.join(u' ').toStdString());
        const CliResult r = cli(QStringList{QStringLiteral("--json")} + add + c.values);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(errorOf(r), u8(c.message));
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("PFIRMA")), 2);
        EXPECT_EQ(count(QStringLiteral("LOG WHERE [TABLE] = 'PFIRMA'")), 0);
    }

    CliResult r =
        cli(add + complete + QStringList{u8("TEHLIKEDURUMU=Üst"), "TEHLIKESINIFI=12", u8("KAPSAM=Özel")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // stdout holds only the new company's FIRMAID.
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
    EXPECT_EQ(text(QStringLiteral("SELECT TEHLIKEDURUMU FROM PFIRMA WHERE FIRMAID = 3")), u8("Üst"));
    EXPECT_EQ(count(QStringLiteral("LOG WHERE ISLEM = 'EKLE' AND [TABLE] = 'PFIRMA' AND KAYITNO = '3'")), 1);

    const QStringList update{QStringLiteral("company"), QStringLiteral("update"), QStringLiteral("3")};
    r = cli(update + QStringList{"KAPSAM=Karma"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u8("Kapsam için geçersiz değer: Karma (izin verilenler: Kamu, Özel)")))
        << r.err.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT KAPSAM FROM PFIRMA WHERE FIRMAID = 3")), u8("Özel"));
    EXPECT_EQ(count(QStringLiteral("LOG WHERE [TABLE] = 'PFIRMA'")), 1);
    // An empty TEHLIKESINIFI passes, unlike an out-of-list value, so this update succeeds and logs
    // one YENILE row.
    r = cli(update + QStringList{"KAPSAM=Kamu", "TEHLIKESINIFI="});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT KAPSAM FROM PFIRMA WHERE FIRMAID = 3")), QStringLiteral("Kamu"));
    EXPECT_EQ(count(QStringLiteral("LOG WHERE ISLEM = 'YENILE' AND [TABLE] = 'PFIRMA'")), 1);
}

// Title 5 starts with M01 1000, P01 2 and P02 1, and the totals fit a sum of M times P per month:
// 1000 × 2 = 2000 at first; once M01 is copied, month 2 adds 1000 × 1, giving 3000.
TEST_P(PersonnelCli, ATitlesBudgetTotalsAndItsJanuaryCopiedToTheYear)
{
    const QStringList budget{QStringLiteral("title"), QStringLiteral("budget"), QStringLiteral("5")};
    CliResult r = cli(budget);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2000.00 0.00 0.00 0.00 0.00\n"));
    r = cli(QStringList{QStringLiteral("--json")} + budget);
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object(),
              (QJsonObject{
                  {"BTOPLAM", 2000}, {"ISCTOPLAM", 0}, {"ISVTOPLAM", 0}, {"GVTOPLAM", 0}, {"DVTOPLAM", 0}}));

    r = cli({QStringLiteral("title"), QStringLiteral("copy-january"), QStringLiteral("5"),
             QStringLiteral("--quantity"), QStringLiteral("m")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT M12 FROM PUNVAN WHERE UNVANID = 5")).toDouble(), 1000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT P02 FROM PUNVAN WHERE UNVANID = 5")).toDouble(), 1);
    // Copying M leaves the P values alone: P02 keeps 1 and P03 stays empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(P03, 0) FROM PUNVAN WHERE UNVANID = 5")).toDouble(), 0);
    EXPECT_EQ(count(QStringLiteral("LOG WHERE ISLEM = 'YENILE' AND [TABLE] = 'PUNVAN'")), 1);
    EXPECT_EQ(cli(budget).out, QStringLiteral("3000.00 0.00 0.00 0.00 0.00\n"));

    r = cli({QStringLiteral("title"), QStringLiteral("copy-january"), QStringLiteral("5"),
             QStringLiteral("--quantity"), QStringLiteral("P")});
    // P is not a copyable quantity; this argument error exits with 2, while refused records in
    // this file exit with 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(u8("izin verilenler: M, ISC, ISV, GV, DV"))) << r.err.toStdString();
    r = cli({QStringLiteral("title"), QStringLiteral("budget"), QStringLiteral("9")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

// The TEST_P cases above run only for the parameters this suite macro registers.
PERSONEL_DB_TEST_SUITE(PersonnelCli);

} // namespace
} // namespace personel::test
