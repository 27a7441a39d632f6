/*
 * Checks the payroll layer against a real database: seeding of the standard catalogues, lookup and
 * overlap checks of parameter rows, the wage floor list, and full gross- and net-paid months
 * worked out by hand. Each test starts from a seeded database and inserts cards, payrolls and
 * parameter rows through the fixture helpers. It then runs PayrollRepository (calculate,
 * calculateMonth, load and store, grossForPayrollNet) or the command line, and reads the stored
 * PBORDRO row back with stored(). store is shown to write a row and its item rows together and to
 * refuse non-finite amounts. Batches are shown to report each failing payroll while the rest are
 * calculated. Later tests cover date printing, the minimum wage exemption drawn from earlier
 * months, and the schema upgrade.
 */
#include "CliRunner.h"
#include "PayrollFixtures.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollRepository.h"
#include "services/DatabaseCatalog.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <limits>

using namespace personel;
using namespace personel::payroll;
using namespace personel::payroll::test;
using namespace personel::test;

namespace {

// Turns UTF-8 literals, such as the Turkish messages and names, into QString.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Fixture whose helpers build cards, payrolls and parameter rows on a seeded database, and read
// stored payrolls straight from the database rather than through the repository.
class PayrollDb : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Seeding answers the fixture's scripted prompts; the seeding test relies on work kinds
        // and pay items being filled here.
        createSeededDatabase(services(), io);
    }

    void insert(const QString& table, const QVariantHash& values) { insertRow(services(), table, values); }

    // The standard parameter row with its work kinds, for company 1 and type NORMAL, months 1..12.
    void insertStandardParameters() { payroll::test::insertStandardParameters(services(), false); }

    // Starts from standardCard and sets SICILID, a four-digit zero-padded SICILNO (7 becomes
    // "0007") and a 2020-05-04 hire date. The changes are applied last, so they override any of
    // these.
    void insertCard(int sicilId, QVariantHash changes = {})
    {
        QVariantHash c = standardCard();
        c.insert(QStringLiteral("SICILID"), sicilId);
        c.insert(QStringLiteral("SICILNO"), QStringLiteral("%1").arg(sicilId, 4, 10, QLatin1Char('0')));
        c.insert(QStringLiteral("ISEGIRIS"), QDate(2020, 5, 4));
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            c.insert(it.key(), it.value());
        insert(QStringLiteral("PSICIL"), c);
    }

    // A payroll as initialisation leaves it, with 26 normal and 4 rest days.
    void insertPayroll(int bordroId, int sicilId, int month, QVariantHash changes = {})
    {
        QVariantHash p = standardPayroll();
        p.insert(QStringLiteral("BORDROID"), bordroId);
        p.insert(QStringLiteral("SICILID"), sicilId);
        p.insert(QStringLiteral("AY"), month);
        // Applied after the keys, so changes may override even BORDROID, SICILID or AY.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            p.insert(it.key(), it.value());
        insert(QStringLiteral("PBORDRO"), p);
        // 26 normal plus 4 rest days make up the 30-day month that the worked examples below
        // expect.
        insert(QStringLiteral("PBORDROMESAI"),
               {{"BORDROID", bordroId}, {"MESAIID", int(Normal)}, {"GUN", 26.0}});
        insert(QStringLiteral("PBORDROMESAI"),
               {{"BORDROID", bordroId}, {"MESAIID", int(Hafta)}, {"GUN", 4.0}});
    }

    // Reads the row through the fixture's own connection and upper-cases field names, because
    // PostgreSQL reports unquoted names in lower case.
    Row stored(int bordroId)
    {
        QSqlQuery q(database().connection());
        q.prepare(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"));
        q.addBindValue(bordroId);
        // EXPECT rather than ASSERT: a missing row records a failure and an empty Row is returned.
        EXPECT_TRUE(q.exec() && q.next());
        QVariantHash values;
        for (int i = 0; i < q.record().count(); ++i)
            values.insert(q.record().fieldName(i).toUpper(), q.value(i));
        return Row(values);
    }

    // Every column the calculation writes: the listed ones with their amount, all others null.
    void expectColumns(const Row& row, const QHash<QString, double>& expected)
    {
        for (const QString& c : calculatedColumns()) {
            if (expected.contains(c))
                EXPECT_NEAR(row.num(c), expected.value(c), 1e-6) << c.toStdString();
            else
                EXPECT_TRUE(row.isNull(c)) << c.toStdString() << " = " << row.text(c).toStdString();
        }
    }
};

TEST_P(PayrollDb, SeedingWritesTheStandardRowsOnce)
{
    // The fixture answered yes for work kinds and pay items; asking again finds the lists filled.
    EXPECT_EQ(seedWorkKinds(services()), 0);
    EXPECT_EQ(seedPayItems(services()), 0);
    EXPECT_TRUE(io.allAnswered());
    // Six work kinds are seeded; kind 6 is the paid annual leave, with UIZN set.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PMESAI")).toInt(), 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MADI FROM PMESAI WHERE MOTOID = 6")).toString(),
              u8("ÜCRETLİ YILLIK İZİN"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UIZN FROM PMESAI WHERE MOTOID = 6")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KATSAYI FROM PMESAI WHERE MKODU = '05'")).toDouble(), 1.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GUNLUK FROM PMESAI WHERE MKODU = '05'")).toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT MTURU FROM PMESAI WHERE MKODU = '03'")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT EKADI FROM PEKLER WHERE EKOTOID = 6")).toString(),
              u8("İCRA KESİNTİSİ"));
    // The enforcement deduction item has a factor of -1 and sits in the deduction group.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KATSAYI FROM PEKLER WHERE EKOTOID = 6")).toDouble(), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GRUP FROM PEKLER WHERE EKOTOID = 6")).toString(), u8("Kesinti"));
    // The four flag columns of item 2 add up to 1.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT KVERGI + KDVERGI + KSSK + KISS FROM PEKLER WHERE EKOTOID = 2")).toInt(),
        1);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT BANKAKODU FROM PEKLER WHERE EKOTOID = 1")).isNull());

    // "no" writes nothing; "yes" writes the types; a second run asks nothing.
    io.expectConfirm(false, u8("Bordro Tipi için Sabit Bilgiler"));
    EXPECT_EQ(seedPayrollTypes(services()), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BORDROTIPI")).toInt(), 0);
    io.expectConfirm(true, u8("Bordro Tipi için Sabit Bilgiler"));
    io.expectConfirm(true, u8("Çalışma Zamanları"));
    // With both prompts answered yes, seedAllCatalogues returns the number of rows written, 7. The
    // second call finds every list filled, returns 0 and asks nothing, and io.allAnswered() is
    // checked after it.
    EXPECT_EQ(seedAllCatalogues(services()), 7);
    EXPECT_EQ(seedAllCatalogues(services()), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM BORDROTIPI WHERE BORDROTIPI = 'İŞYERİ HEKİMİ'")).toInt(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CZAMANI")).toInt(), 2);
    EXPECT_TRUE(io.allAnswered());
}

// Parameter rows hold a month range AY..AYBITIS per year, company and type. findParameters picks
// the row holding a month; checkParametersBeforeSave refuses missing fields and overlapping
// ranges.
TEST_P(PayrollDb, ParameterLookupAndOverlapCheck)
{
    // Builds a standard parameter row with the given PARAMETREID and month range. The cases pass 0
    // for a new row and firstId for the stored one.
    const auto row = [](int id, int from, int to) {
        QVariantHash p = standardParameters();
        p.insert(QStringLiteral("PARAMETREID"), id);
        p.insert(QStringLiteral("AY"), from);
        p.insert(QStringLiteral("AYBITIS"), to);
        return p;
    };
    QVariantHash first = row(0, 1, 6);
    // PARAMETREID is removed so that the database assigns it.
    first.remove(QStringLiteral("PARAMETREID"));
    insert(QStringLiteral("PPARAMETRE"), first);
    QVariantHash second = row(0, 7, 12);
    second.remove(QStringLiteral("PARAMETREID"));
    // 7..12 touches 1..6 without sharing a month, so it passes.
    EXPECT_NO_THROW(checkParametersBeforeSave(services(), Row(second)));
    insert(QStringLiteral("PPARAMETRE"), second);
    // Arguments are year, month, company and type. Month 7 finds the 7..12 row and month 6 the
    // 1..6 row; company 2 or year 2023 finds none.
    EXPECT_EQ(findParameters(services(), 2024, 7, 1, QStringLiteral("NORMAL"))->integer(QStringLiteral("AY")),
              7);
    EXPECT_EQ(findParameters(services(), 2024, 6, 1, QStringLiteral("NORMAL"))->integer(QStringLiteral("AY")),
              1);
    EXPECT_FALSE(findParameters(services(), 2024, 6, 2, QStringLiteral("NORMAL")));
    EXPECT_FALSE(findParameters(services(), 2023, 6, 1, QStringLiteral("NORMAL")));

    const QString overlap =
        u8("Başlangıç ve Bitiş Ayı Aralıkları Daha Önceden Tanımlanan Aralıklar Arasında.Kontrol Ediniz..");
    struct Case
    {
        int id, from, to;
        QString error;
    };
    // Id of the 1..6 row, used to check a row against the others but not against itself.
    const int firstId = scalar(QStringLiteral("SELECT MIN(PARAMETREID) FROM PPARAMETRE")).toInt();
    // Any shared month is an overlap: 6..8 meets both rows, 1..12 encloses both, and 3..4 lies
    // inside 1..6. 2..7 under the stored row's own id still meets 7..12.
    for (const Case& c : {
             Case{0, 6, 8, overlap},
             Case{0, 1, 12, overlap}, // encloses both stored ranges
             Case{0, 3, 4, overlap},
             Case{firstId, 1, 6, {}}, // the stored row finds only itself
             Case{firstId, 2, 7, overlap},
         }) {
        try {
            checkParametersBeforeSave(services(), Row(row(c.id, c.from, c.to)));
            EXPECT_TRUE(c.error.isEmpty()) << c.from << ".." << c.to;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.error) << c.from << ".." << c.to;
        }
    }
    // Each of these rows spans 1..1, which overlaps the stored 1..6 row, so getting the field
    // message shows that the required-field checks run before the overlap check.
    QVariantHash noAgi = row(0, 1, 1);
    noAgi.insert(QStringLiteral("AGITUTAR"), 0.0);
    QVariantHash noCompany = row(0, 1, 1);
    noCompany.insert(QStringLiteral("FIRMAID"), QVariant());
    QVariantHash noHours = row(0, 1, 1);
    noHours.insert(QStringLiteral("CALSAATI"), QVariant());
    for (const auto& [values, message] :
         {std::pair{noAgi, u8("Asgari Geçim Hesaplamasında Kullanılacak Tutarı Giriniz...")},
          std::pair{noCompany, u8("FİRMA Bilgisi Girilmelidir.")},
          std::pair{noHours, u8("ÇALIŞMA SAATİ Bilgisi Girilmelidir.")}}) {
        try {
            checkParametersBeforeSave(services(), Row(values));
            ADD_FAILURE() << message.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }

    // Rows written before the sound check: the narrowest range holding the month wins.
    QVariantHash wide = row(0, 1, 12);
    // Written directly, skipping checkParametersBeforeSave, so the 2025 ranges 1..12 and 3..5
    // overlap.
    wide.remove(QStringLiteral("PARAMETREID"));
    wide.insert(QStringLiteral("YIL"), 2025);
    wide.insert(QStringLiteral("CALGUNU"), 31);
    insert(QStringLiteral("PPARAMETRE"), wide);
    QVariantHash narrow = row(0, 3, 5);
    narrow.remove(QStringLiteral("PARAMETREID"));
    narrow.insert(QStringLiteral("YIL"), 2025);
    insert(QStringLiteral("PPARAMETRE"), narrow);
    // Month 4 lies in both rows and the narrower 3..5 wins. Month 6 lies only in 1..12, as its
    // CALGUNU of 31 shows.
    EXPECT_EQ(findParameters(services(), 2025, 4, 1, QStringLiteral("NORMAL"))->integer(QStringLiteral("AY")),
              3);
    EXPECT_EQ(
        findParameters(services(), 2025, 6, 1, QStringLiteral("NORMAL"))->integer(QStringLiteral("CALGUNU")),
        31);
}

// checkFloor lists the working, gross-paid employees of company 1 whose wage is below the floor,
// with a count line first.
TEST_P(PayrollDb, FloorCheckListsWorkingGrossPaidEmployeesBelowIt)
{
    insertCard(1, {{"UCRET", 9000.0}, {"CALISIYOR", 1}, {"ADI", "AYŞE"}});
    insertCard(2, {{"UCRET", 9500.0}, {"CALISIYOR", 1}, {"ADI", "ALİ"}});
    // Excluded in turn: card 3 is net-paid, card 4 is not working, card 5 has left, and card 6
    // earns above the floor.
    insertCard(3, {{"UCRET", 8000.0}, {"CALISIYOR", 1}, {"UCRETTIPI", "NET"}});
    insertCard(4, {{"UCRET", 8000.0}, {"CALISIYOR", 0}});
    insertCard(5, {{"UCRET", 8000.0}, {"CALISIYOR", 1}, {"ISTENAYRILIS", QDate(2024, 1, 31)}});
    insertCard(6, {{"UCRET", 12000.0}, {"CALISIYOR", 1}});
    EXPECT_EQ(checkFloor(services(), 1, 10000),
              u8("Aylık Brüt Ücreti SSK Tabanının Altında 2 Personel Var!?\n- AYŞE YILMAZ\n- ALİ YILMAZ"));
    // With no one below 5000 the result is an empty string; a floor of 0 is refused with AppError.
    EXPECT_EQ(checkFloor(services(), 1, 5000), QString());
    EXPECT_THROW(checkFloor(services(), 1, 0), AppError);
}

TEST_P(PayrollDb, FullMonthGrossPaidWorkedByHand)
{
    insertStandardParameters();
    insertCard(1, {{"AGHESAPLA", 1}, {"AGIES", 1}, {"AGICCK", 2}});
    // Two earlier months of 30,000 taxable base each.
    insert(QStringLiteral("PBORDRO"),
           {{"BORDROID", 1}, {"SICILID", 1}, {"YIL", 2024}, {"AY", 1}, {"GVMATRAH1", 30000.0}});
    insert(QStringLiteral("PBORDRO"),
           {{"BORDROID", 2}, {"SICILID", 1}, {"YIL", 2024}, {"AY", 2}, {"GVMATRAH1", 30000.0}});
    // ONCEKIAVANS and ONCEKIBORC come off the net at the end. The stored SSKGUN of 17 is replaced
    // by 30 in a first calculation.
    insertPayroll(3, 1, 3, {{"ONCEKIAVANS", 1000.0}, {"ONCEKIBORC", 245.61}, {"SSKGUN", 17.0}});
    insert(QStringLiteral("PBORDROEKLER"), {{"BORDROID", 3}, {"EKID", int(Performans)}, {"TUTAR", 1000.0}});

    PayrollRepository repo(services());
    // Trace: the 20000 gross plus the 1000 item gives 21000. Worker premiums at 14 % are 2940 and
    // unemployment at 1 % is 210, so the tax base is 21000 - 2940 - 210 = 17850. With 60000
    // carried from January and February, 10000 falls in the 15 % bracket and 7850 in the 20 % one:
    // 1500 + 1570 = 3070.
    repo.calculate(3);
    const Row r = stored(3);
    // AGIT 1125 at AGIORAN 75 is taken off 3070, leaving tax of 1945. Stamp duty is 21000 x
    // 0.00759 = 159.39. Deductions of 2940 + 210 + 1945 + 159.39 = 5254.39 leave 15745.61, and the
    // 1000 advance plus 245.61 debt leave 14500 paid.
    expectColumns(r, {
                         {"SSKESASGUN", 30},
                         {"SSKGUN", 30},
                         {"UIGUN", 0},
                         {"AYLIKBRUT", 20000},
                         {"GUNLUKBRUT", 20000.0 / 30},
                         {"SAATLIKBRUT", 20000.0 / 30 / 7.5},
                         {"MKAZANC", 20000},
                         {"EKKAZANC", 1000},
                         {"TKAZANC", 21000},
                         {"SSKMATRAHUCRET", 20000},
                         {"SSKMATRAHEK", 1000},
                         {"SSKMATRAHN", 21000},
                         {"SSKMATRAHUIZN", 0},
                         {"SSKMATRAH", 21000},
                         {"ISSMATRAH", 21000},
                         {"DVMATRAH", 21000},
                         {"GVMATRAH", 17850},
                         {"ARTMATRAH", 0},
                         {"ARTMATRAHKUL", 0},
                         {"BIRAYONCDVR", 0},
                         {"BIRAYONCDVRKUL", 0},
                         {"IKIAYONCDVR", 0},
                         {"IKIAYONCDVRKUL", 0},
                         {"SSKISCIY", 14},
                         {"SSKISVEY", 20.5},
                         {"SSKISCI", 2940},
                         {"SSKISVE", 4305},
                         {"SSKTOPLAM", 7245},
                         {"SSKISCIN", 2940},
                         {"SSKISVEN", 4305},
                         {"SSKTOPLAMN", 7245},
                         {"SSKISCIUIZN", 0},
                         {"SSKISVEUIZN", 0},
                         {"SSKTOPLAMUIZN", 0},
                         {"SSKISVEINDSIZ", 4305},
                         {"SSKINDTUTAR", 0},
                         {"ISSISCIY", 1},
                         {"ISSISVY", 2},
                         {"ISSISCI", 210},
                         {"ISSISVE", 420},
                         {"ISSIZLIKTOPLAM", 630},
                         {"DVTOPLAM", 159.39},
                         {"GVINDIRIM", 0},
                         {"KUMDEVIR", 60000},
                         {"GVMATRAH1", 10000},
                         {"GVMATRAH2", 7850},
                         {"GVMATRAH3", 0},
                         {"GVMATRAH4", 0},
                         {"GVMATRAH5", 0},
                         {"GVDILIM1Y", 15},
                         {"GVDILIM2Y", 20},
                         {"GVTOPLAMINDSIZ", 3070},
                         {"AGIT", 1125},
                         {"AGIORAN", 75},
                         {"GVTOPLAM", 1945},
                         {"TKESINTI", 5254.39},
                         {"NETUCRET", 15745.61},
                         {"NETODENEN", 14500},
                     });

    // The payroll screen's recalculation keeps the stored SSKGUN.
    exec(QStringLiteral("UPDATE PBORDRO SET SSKGUN = 17 WHERE BORDROID = 3"));
    // A recalculation keeps the stored SSKGUN of 17 instead of the month's 30; the amount paid
    // does not change.
    CalculateOptions f3;
    f3.recalculation = true;
    repo.calculate(3, f3);
    EXPECT_EQ(stored(3).num(QStringLiteral("SSKGUN")), 17);
    EXPECT_NEAR(stored(3).num(QStringLiteral("NETODENEN")), 14500, 1e-6);
}

// A net-paid card of 10000 is grossed up, then calculated like a gross wage.
TEST_P(PayrollDb, FullMonthNetPaidWorkedByHand)
{
    insertStandardParameters();
    insertCard(2, {{"UCRETTIPI", "NET"}, {"UCRET", 10000.0}});
    insertPayroll(4, 2, 3, {{"UCRETTIP", "NET"}, {"UCRET", 10000.0}});
    PayrollRepository repo(services());
    repo.calculate(4);
    // Below the ceiling and inside the first bracket the net is a fixed share of the gross:
    // 1 - 15 % premiums - 7.59 per mille stamp duty - 15 % tax on 85 % = 0.71491.
    const double g = 10000 / 0.71491;
    // The shares add up to the net: deductions of 0.15 + 0.00759 + 0.1275 = 0.28509 of g leave
    // 0.71491 g = 10000. KUMDEVIR is 0 with no earlier months, and AGIT is 0 here, unlike the
    // gross example whose card sets AGHESAPLA.
    expectColumns(stored(4), {
                                 {"SSKESASGUN", 30},
                                 {"SSKGUN", 30},
                                 {"UIGUN", 0},
                                 {"AYLIKBRUT", g},
                                 {"GUNLUKBRUT", g / 30},
                                 {"SAATLIKBRUT", g / 30 / 7.5},
                                 {"MKAZANC", g},
                                 {"EKKAZANC", 0},
                                 {"TKAZANC", g},
                                 {"SSKMATRAHUCRET", g},
                                 {"SSKMATRAHEK", 0},
                                 {"SSKMATRAHN", g},
                                 {"SSKMATRAHUIZN", 0},
                                 {"SSKMATRAH", g},
                                 {"ISSMATRAH", g},
                                 {"DVMATRAH", g},
                                 {"GVMATRAH", 0.85 * g},
                                 {"ARTMATRAH", 0},
                                 {"ARTMATRAHKUL", 0},
                                 {"BIRAYONCDVR", 0},
                                 {"BIRAYONCDVRKUL", 0},
                                 {"IKIAYONCDVR", 0},
                                 {"IKIAYONCDVRKUL", 0},
                                 {"SSKISCIY", 14},
                                 {"SSKISVEY", 20.5},
                                 {"SSKISCI", 0.14 * g},
                                 {"SSKISVE", 0.205 * g},
                                 {"SSKTOPLAM", 0.345 * g},
                                 {"SSKISCIN", 0.14 * g},
                                 {"SSKISVEN", 0.205 * g},
                                 {"SSKTOPLAMN", 0.345 * g},
                                 {"SSKISCIUIZN", 0},
                                 {"SSKISVEUIZN", 0},
                                 {"SSKTOPLAMUIZN", 0},
                                 {"SSKISVEINDSIZ", 0.205 * g},
                                 {"SSKINDTUTAR", 0},
                                 {"ISSISCIY", 1},
                                 {"ISSISVY", 2},
                                 {"ISSISCI", 0.01 * g},
                                 {"ISSISVE", 0.02 * g},
                                 {"ISSIZLIKTOPLAM", 0.03 * g},
                                 {"DVTOPLAM", 0.00759 * g},
                                 {"GVINDIRIM", 0},
                                 {"KUMDEVIR", 0},
                                 {"GVMATRAH1", 0.85 * g},
                                 {"GVMATRAH2", 0},
                                 {"GVMATRAH3", 0},
                                 {"GVMATRAH4", 0},
                                 {"GVMATRAH5", 0},
                                 {"GVDILIM1Y", 15},
                                 {"GVDILIM2Y", 20},
                                 {"GVTOPLAMINDSIZ", 0.1275 * g},
                                 {"AGIT", 0},
                                 {"AGIORAN", 0},
                                 {"GVTOPLAM", 0.1275 * g},
                                 {"TKESINTI", 0.28509 * g},
                                 {"NETUCRET", 10000},
                                 {"NETODENEN", 10000},
                             });
}

// store must write the payroll row and its item rows together: when one item row fails, the item
// rows and the payroll row stay as they were.
TEST_P(PayrollDb, StoreWritesItemsAndRowTogetherOrNotAtAll)
{
    insertStandardParameters();
    insertCard(1);
    insertPayroll(3, 1, 3);
    insert(QStringLiteral("PBORDROEKLER"), {{"BORDROID", 3}, {"EKID", int(Performans)}, {"TUTAR", 1000.0}});
    PayrollRepository repo(services());
    const PayrollInput in = repo.load(3, {});
    ScriptedPrompts prompts;
    // The engine computes in memory; nothing reaches the database until store.
    PayrollOutput out = PayrollEngine(repo.settings(), prompts).calculate(in);
    // The second row names a key that is not the payroll's: it fails after the first was inserted.
    out.itemRows = {ItemRow{0, Ikramiye, 1, 0}, ItemRow{999, Ikramiye, 2, 0}};
    EXPECT_THROW(repo.store(in, out), AppError);
    // Only the original Performans row remains, so the first new row was undone, and NETUCRET
    // stays null.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROEKLER WHERE BORDROID = 3")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EKID FROM PBORDROEKLER WHERE BORDROID = 3")).toInt(),
              int(Performans));
    EXPECT_TRUE(stored(3).isNull(QStringLiteral("NETUCRET")));
}

// calculateMonth over company 1 for March 2024: five payrolls, one of them with no parameters for
// its card's type.
TEST_P(PayrollDb, MonthBatchReportsFailuresAndMatchesSingleCalculation)
{
    insertStandardParameters();
    for (int i = 1; i <= 5; ++i) {
        // Wages run from 16000 to 20000, so each payroll's figures differ.
        insertCard(i, {{"UCRET", 15000.0 + 1000 * i}});
        insertPayroll(10 + i, i, 3, {{"UCRET", 15000.0 + 1000 * i}, {"ADI", QStringLiteral("AD%1").arg(i)}});
    }
    // No parameters for this type; and a payroll of another company stays untouched.
    exec(QStringLiteral("UPDATE PSICIL SET BORDROTIPI = 'STAJYER' WHERE SICILID = 4"));
    insertCard(9);
    // Company 2's payroll is outside the batch, so total counts five.
    insertPayroll(19, 9, 3, {{"PFIRMAID", 2}});

    PayrollRepository repo(services());
    // total counts the payrolls taken up and calculated the ones stored. failures holds each
    // failing BORDROID with its reason, and a failure does not stop the rest.
    const BatchResult result = repo.calculateMonth(1, 2024, 3, {}, {}, 2);
    EXPECT_EQ(result.total, 5);
    EXPECT_EQ(result.calculated, 4);
    EXPECT_FALSE(result.cancelled);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures.first().bordroId, 14);
    EXPECT_EQ(result.failures.first().reason,
              u8("Bu Bordro Tipi İçin 3 Aya Ait Parametreler Bulunamamıştır"));
    EXPECT_TRUE(stored(14).isNull(QStringLiteral("NETUCRET")));
    EXPECT_TRUE(stored(19).isNull(QStringLiteral("NETUCRET")));

    // One by one gives the same figures.
    const double batchNet = stored(12).num(QStringLiteral("NETUCRET"));
    EXPECT_GT(batchNet, 0);
    exec(QStringLiteral("UPDATE PBORDRO SET NETUCRET = NULL WHERE BORDROID = 12"));
    repo.calculate(12);
    EXPECT_DOUBLE_EQ(stored(12).num(QStringLiteral("NETUCRET")), batchNet);

    // Only the payrolls of the card's payroll type; a cancel stops the run.
    EXPECT_EQ(repo.calculateMonth(1, 2024, 3, QStringLiteral("STAJYER")).failures.size(), 1);
    // Cancelling at the third progress report leaves two payrolls calculated and sets cancelled.
    io.cancelProgressAt(3);
    const BatchResult cancelled = repo.calculateMonth(1, 2024, 3);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.calculated, 2);
}

// Drives the same repository through the personel command line: exit codes, output text and the
// JSON show.
TEST_P(PayrollDb, CommandLine)
{
    insertStandardParameters();
    for (int i = 1; i <= 3; ++i) {
        insertCard(i);
        insertPayroll(10 + i, i, 3);
    }
    // Card 3 gets a type with no parameters, so one payroll fails. Payroll 12 becomes net-paid,
    // and payroll 11 has SSKGUN 12 stored.
    exec(QStringLiteral("UPDATE PSICIL SET BORDROTIPI = 'STAJYER' WHERE SICILID = 3"));
    exec(QStringLiteral("UPDATE PBORDRO SET UCRETTIP = 'NET', UCRET = 10000 WHERE BORDROID = 12"));
    exec(QStringLiteral("UPDATE PBORDRO SET SSKGUN = 12 WHERE BORDROID = 11"));
    // Puts the data directory and database URL in front of every command.
    const auto cli = [&](QStringList args) {
        args = QStringList{QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                           QStringLiteral("--db"), database().url()} +
               args;
        return runPersonelCli(args);
    };

    CliResult r = cli({QStringLiteral("payroll"), QStringLiteral("calculate"), QStringLiteral("--company"),
                       QStringLiteral("1"), QStringLiteral("--period"), QStringLiteral("2024-03")});
    // Exit 1 when any payroll failed. The summary goes to stdout, and each failure, with its
    // BORDROID and name, to stderr.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u8("3 bordro, 2 hesaplandı, 1 hata"))) << r.out.toStdString();
    EXPECT_TRUE(
        r.err.contains(u8("13 (3 AHMET YILMAZ): Bu Bordro Tipi İçin 3 Aya Ait Parametreler Bulunamamıştır")))
        << r.err.toStdString();
    EXPECT_EQ(stored(11).num(QStringLiteral("SSKGUN")), 12) << "the batch keeps the stored day count";
    EXPECT_EQ(stored(12).num(QStringLiteral("SSKGUN")), 30) << "a row without one gets the month's";

    // NETUCRET is cleared, so a positive value shows that this run stored a result.
    exec(QStringLiteral("UPDATE PBORDRO SET SSKGUN = 12, NETUCRET = NULL WHERE BORDROID = 11"));
    r = cli({QStringLiteral("payroll"), QStringLiteral("calculate"), QStringLiteral("--id"),
             QStringLiteral("11")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(stored(11).num(QStringLiteral("SSKGUN")), 12) << "a single recalculation keeps SSKGUN";
    EXPECT_GT(stored(11).num(QStringLiteral("NETUCRET")), 0);

    // --json prints the PBORDRO row as an object and its work rows as the PBORDROMESAI array, the
    // two inserted by insertPayroll.
    r = cli({QStringLiteral("payroll"), QStringLiteral("show"), QStringLiteral("--id"), QStringLiteral("11"),
             QStringLiteral("--json")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_NEAR(
        shown.value(QStringLiteral("PBORDRO")).toObject().value(QStringLiteral("NETUCRET")).toDouble(),
        stored(11).num(QStringLiteral("NETUCRET")), 1e-6);
    EXPECT_EQ(shown.value(QStringLiteral("PBORDROMESAI")).toArray().size(), 2);

    r = cli({QStringLiteral("payroll"), QStringLiteral("net-to-gross"), QStringLiteral("--id"),
             QStringLiteral("12")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 10000 / 0.71491, rounded to two places.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("UCRET 10000 AYLIKBRUT 13987.77"))) << r.out.toStdString();

    // --yes answers the seeding prompts; the printed 7 is the number of rows written, as in the
    // seeding test.
    r = cli({QStringLiteral("--yes"), QStringLiteral("catalogue"), QStringLiteral("seed")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("7"));
    r = cli({QStringLiteral("catalogue"), QStringLiteral("seed")});
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("0")) << "nothing to ask once the lists are filled";

    // calculate with neither --id nor --company and --period exits 2, unlike the 1 of a failed
    // payroll.
    r = cli({QStringLiteral("payroll"), QStringLiteral("calculate")});
    EXPECT_EQ(r.exitCode, 2);
}

// grossForPayrollNet must refuse a payroll whose wage type is not NET, both as a call and as a
// command.
TEST_P(PayrollDb, NetToGrossOnlyForANetWage)
{
    // A gross wage taken as a net would give a gross above the gross itself.
    insertStandardParameters();
    insertCard(1);
    insertCard(2, {{"UCRETTIPI", "NET"}, {"UCRET", 10000.0}});
    insertPayroll(11, 1, 3);
    insertPayroll(12, 2, 3, {{"UCRETTIP", "NET"}, {"UCRET", 10000.0}});
    // A null UCRETTIP is refused with the same BRUT message as payroll 11's gross type.
    insertPayroll(13, 1, 4, {{"UCRETTIP", QVariant(QMetaType(QMetaType::QString))}});
    PayrollRepository repo(services());
    // Payroll 12 grosses up by the same 0.71491 share as in the net-paid worked example.
    EXPECT_NEAR(repo.grossForPayrollNet(12).gross, 10000 / 0.71491, 1e-6);
    for (const int id : {11, 13}) {
        try {
            repo.grossForPayrollNet(id);
            ADD_FAILURE() << "payroll " << id << " of a gross wage was grossed up";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(),
                      u8("Personelin Ücret Tipi BRUT; Netten Brüt Yalnız Ücret Tipi NET Olan Personel İçin "
                         "Hesaplanır."))
                << id;
        }
        const CliResult r =
            runPersonelCli({QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                            QStringLiteral("--db"), database().url(), QStringLiteral("payroll"),
                            QStringLiteral("net-to-gross"), QStringLiteral("--id"), QString::number(id)});
        // The command refuses too: exit 1, the reason on stderr and nothing on stdout.
        EXPECT_EQ(r.exitCode, 1) << id;
        EXPECT_TRUE(r.err.contains(u8("Ücret Tipi BRUT"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// A DATE and a timestamp bound through RunSql2 must print the same way on SQLite and on the
// server.
TEST_P(PayrollDb, ShowPrintsDatesAlikeOnBothDatabases)
{
    insertStandardParameters();
    insertCard(1);
    insertPayroll(11, 1, 3);
    services().RunSql2(
        QStringLiteral("UPDATE PBORDRO SET ISEGIRIS = ?, ISTENAYRILIS = ? WHERE BORDROID = 11"),
        {QDate(2020, 3, 1), QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5))});
    const auto show = [&](bool json) {
        QStringList args{QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                         QStringLiteral("--db"),       database().url(),
                         QStringLiteral("payroll"),    QStringLiteral("show"),
                         QStringLiteral("--id"),       QStringLiteral("11")};
        if (json)
            args.append(QStringLiteral("--json"));
        return runPersonelCli(args);
    };
    CliResult r = show(true);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject row =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("PBORDRO")).toObject();
    // JSON gives ISO dates, and the timestamp keeps its time, with no zone.
    EXPECT_EQ(row.value(QStringLiteral("ISEGIRIS")).toString(), QStringLiteral("2020-03-01"));
    EXPECT_EQ(row.value(QStringLiteral("ISTENAYRILIS")).toString(), QStringLiteral("2024-03-15T10:30:05"));
    EXPECT_EQ(row.value(QStringLiteral("ADI")).toString(), QStringLiteral("AHMET"));
    r = show(false);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The readable statement shows the days alone, in the Turkish order.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QString::fromUtf8("^İşe Giriş +: 01\\.03\\.2020$"),
                                                  QRegularExpression::MultilineOption)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression(QString::fromUtf8("^İşten Ayrılış +: 15\\.03\\.2024$"),
                                                  QRegularExpression::MultilineOption)))
        << r.out.toStdString();
}

// store must refuse NaN and infinities in the row or the item rows, naming the column, and write
// nothing.
TEST_P(PayrollDb, NonFiniteResultsAreNeverStored)
{
    insertStandardParameters();
    insertCard(1);
    insertPayroll(3, 1, 3);
    insert(QStringLiteral("PBORDROEKLER"), {{"BORDROID", 3}, {"EKID", int(Performans)}, {"TUTAR", 1000.0}});
    PayrollRepository repo(services());
    const PayrollInput in = repo.load(3, {});
    ScriptedPrompts prompts;
    // A sound result, spoiled one value at a time below.
    const PayrollOutput good = PayrollEngine(repo.settings(), prompts).calculate(in);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::function<void(PayrollOutput&)> spoil;
        QString column;
    };
    // Item columns are named with their table. The NaN in the appended row is reported under
    // PBORDROEKLER.NETTUTAR.
    const Case cases[] = {
        {[&](PayrollOutput& o) { o.payroll.set(QStringLiteral("NETUCRET"), nan); },
         QStringLiteral("NETUCRET")},
        {[&](PayrollOutput& o) { o.payroll.set(QStringLiteral("GVTOPLAM"), -inf); },
         QStringLiteral("GVTOPLAM")},
        {[&](PayrollOutput& o) { o.itemRows.first().tutar = inf; }, QStringLiteral("PBORDROEKLER.TUTAR")},
        {[&](PayrollOutput& o) {
             o.itemRows.append(ItemRow{0, Ikramiye, 1, nan});
         },
         QStringLiteral("PBORDROEKLER.NETTUTAR")},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the good output.
        PayrollOutput out = good;
        c.spoil(out);
        try {
            repo.store(in, out);
            ADD_FAILURE() << c.column.toStdString() << " stored";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().startsWith(c.column + u8(" Alanının Hesaplanan Değeri Geçersiz")))
                << e.message().toStdString();
        }
        EXPECT_TRUE(stored(3).isNull(QStringLiteral("NETUCRET"))) << c.column.toStdString();
        // The one item row inserted above is still the only one, so no item write survived.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROEKLER WHERE BORDROID = 3")).toInt(), 1);
    }

    // A wage past any sound amount, written around the record dataset: the sums overflow, and the
    // payroll fails by itself, in a single calculation, the month's batch and on the command line.
    exec(QStringLiteral("UPDATE PBORDRO SET UCRET = 1e308 WHERE BORDROID = 3"));
    // A second, ordinary payroll in the same month shows that the batch goes on past the failure.
    insertCard(2);
    insertPayroll(4, 2, 3);
    try {
        repo.calculate(3);
        ADD_FAILURE() << "an overflowing payroll was stored";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(u8("Alanının Hesaplanan Değeri Geçersiz")))
            << e.message().toStdString();
    }
    // The batch stores payroll 4 and lists payroll 3 with the same invalid-value reason.
    const BatchResult batch = repo.calculateMonth(1, 2024, 3);
    EXPECT_EQ(batch.calculated, 1);
    ASSERT_EQ(batch.failures.size(), 1);
    EXPECT_EQ(batch.failures.first().bordroId, 3);
    EXPECT_TRUE(batch.failures.first().reason.contains(u8("Alanının Hesaplanan Değeri Geçersiz")))
        << batch.failures.first().reason.toStdString();
    EXPECT_TRUE(stored(3).isNull(QStringLiteral("NETUCRET")));
    EXPECT_GT(stored(4).num(QStringLiteral("NETUCRET")), 0);
    const CliResult r =
        runPersonelCli({QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                        QStringLiteral("--db"), database().url(), QStringLiteral("payroll"),
                        QStringLiteral("calculate"), QStringLiteral("--id"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u8("Alanının Hesaplanan Değeri Geçersiz"))) << r.err.toStdString();
    EXPECT_TRUE(stored(3).isNull(QStringLiteral("NETUCRET")));
}

// The minimum wage exemption uses the cumulative base of the year's earlier months, each at the
// minimum wage of the row holding that month for the payroll's company.
TEST_P(PayrollDb, MinimumWageBaseOfEarlierMonthsFromTheirOwnRows)
{
    // 2023: the minimum wage rose in July. Another company's row must not count.
    const auto addRow = [&](int company, int from, int to, double minimumWage) {
        QVariantHash p = standardParameters();
        p.remove(QStringLiteral("PARAMETREID"));
        p.insert(QStringLiteral("FIRMAID"), company);
        p.insert(QStringLiteral("YIL"), 2023);
        p.insert(QStringLiteral("AY"), from);
        p.insert(QStringLiteral("AYBITIS"), to);
        p.insert(QStringLiteral("AUBUYUK"), minimumWage);
        p.insert(QStringLiteral("AUISTISNA"), 1);
        insert(QStringLiteral("PPARAMETRE"), p);
        const int id = scalar(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).toInt();
        for (const ParamWork& w : standardParamWork())
            insert(QStringLiteral("PARAMMESAI"),
                   {{"PARAMETREID", id}, {"MESAIID", w.mesaiId}, {"KATSAYI", w.katsayi}});
    };
    addRow(1, 1, 6, 10008.00);
    addRow(1, 7, 12, 13414.50);
    // Company 2's far higher wage must not enter company 1's base.
    addRow(2, 1, 12, 99999.00);
    insertCard(1, {{"AGHESAPLA", 1}});
    insertPayroll(1, 1, 9, {{"YIL", 2023}});

    PayrollRepository repo(services());
    // Each month's base is 85 % of its minimum wage: 10008 x 0.85 = 8506.80 for January to June
    // and 13414.50 x 0.85 = 11402.325 for July and August. So 6 x 8506.80 + 2 x 11402.325 =
    // 73845.45.
    repo.calculate(1);
    // 6 x 8,506.80 + 2 x 11,402.325; September's own base lies wholly in the 20 % bracket.
    Row r = stored(1);
    EXPECT_NEAR(r.num(QStringLiteral("AUKUMMATRAH")), 73845.45, 1e-6);
    // The exempt tax is September's base of 11402.325 at 20 % = 2280.47, taken off the 2550 tax on
    // 17000.
    EXPECT_NEAR(r.num(QStringLiteral("AUGVISTISNA")), 2280.47, 1e-6);
    EXPECT_NEAR(r.num(QStringLiteral("GVTOPLAM")), 2550 - 2280.47, 1e-6);
    // Stamp duty of 151.80, less the exempt 13414.50 x 0.00759 = 101.82, leaves 49.98.
    EXPECT_NEAR(r.num(QStringLiteral("DVTOPLAMISTSIZ")), 151.80, 1e-6);
    EXPECT_NEAR(r.num(QStringLiteral("AUDVISTISNA")), 101.82, 1e-6);
    EXPECT_NEAR(r.num(QStringLiteral("DVTOPLAM")), 49.98, 1e-6);
    EXPECT_NEAR(r.num(QStringLiteral("AGIT")), 0, 1e-6) << "the exemptions replace the allowance";

    // The month's batch reads the same.
    exec(QStringLiteral("UPDATE PBORDRO SET AUKUMMATRAH = NULL, GVTOPLAM = NULL WHERE BORDROID = 1"));
    // The batch path reaches the same base and tax.
    EXPECT_EQ(repo.calculateMonth(1, 2023, 9).calculated, 1);
    EXPECT_NEAR(stored(1).num(QStringLiteral("AUKUMMATRAH")), 73845.45, 1e-6);
    EXPECT_NEAR(stored(1).num(QStringLiteral("GVTOPLAM")), 2550 - 2280.47, 1e-6);

    // Months before the company's first row count under the payroll's own row.
    exec(QStringLiteral("UPDATE PPARAMETRE SET AY = 3 WHERE FIRMAID = 1 AND AY = 1"));
    // With company 1's first row now starting in March, January and February count under
    // September's 7..12 row: 2 + 2 months at 11402.325 and 4 at 8506.80.
    repo.calculate(1);
    EXPECT_NEAR(stored(1).num(QStringLiteral("AUKUMMATRAH")), 4 * 8506.80 + 4 * 11402.325, 1e-6);

    const CliResult cli =
        runPersonelCli({QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                        QStringLiteral("--db"), database().url(), QStringLiteral("payroll"),
                        QStringLiteral("brackets"), QStringLiteral("--id"), QStringLiteral("1")});
    EXPECT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    // The brackets command prints amounts with a dot for thousands and a comma for decimals.
    EXPECT_TRUE(cli.out.contains(u8("1. Dilim 15/100*17.000,00 = 2.550,00"))) << cli.out.toStdString();
    EXPECT_TRUE(cli.out.contains(QStringLiteral("KUMMATRAH 17000"))) << cli.out.toStdString();
}

// After the database is set back to the earlier schema, the startup steps must add the seven
// columns and fill HAZINEINDPUAN on existing parameter rows. They must also recreate the views
// after the columns.
TEST_P(PayrollDb, UpgradeAddsTheColumnsOfTheCurrentLaw)
{
    insertStandardParameters();
    const QList<QPair<QString, QString>> added = {
        {"PPARAMETRE", "AUISTISNA"},   {"PPARAMETRE", "HAZINEINDPUAN"}, {"PBORDRO", "AUKUMMATRAH"},
        {"PBORDRO", "AUGVISTISNA"},    {"PBORDRO", "AUDVISTISNA"},      {"PBORDRO", "DVTOPLAMISTSIZ"},
        {"PBORDRO", "HAZINEINDTUTAR"},
    };
    // A database of the earlier version: no views over the payrolls, none of the columns, and their
    // steps not done.
    const QList<ViewDef> views = SchemaCatalogue::instance().viewsInOrder();
    // Dropped in reverse of viewsInOrder, so a view goes before any view it reads. Resetting its
    // flag makes the upgrade create it again.
    for (auto v = views.rbegin(); v != views.rend(); ++v) {
        exec(db().dialect().dropView(v->name));
        settings().WriteSetting(QStringLiteral("Guncelleme"), v->flagKey(), QStringLiteral("0"));
    }
    for (const auto& [table, column] : added) {
        // Each column's flag is reset to 0, so the upgrade adds the column again.
        exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
        settings().WriteSetting(QStringLiteral("Guncelleme YeniAlanlar"),
                                SchemaUpgrade::addColumnFlagKey(table, column), QStringLiteral("0"));
    }
    SchemaUpgrade(services()).runStartupSteps();
    for (const auto& [table, column] : added)
        EXPECT_TRUE(columnExists(db(), table, column)) << column.toStdString();
    // A stored row takes the 5 points the law had.
    EXPECT_EQ(scalar(QStringLiteral("SELECT HAZINEINDPUAN FROM PPARAMETRE")).toDouble(), 5.0);
    // AUISTISNA is added with no value for the stored row.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT AUISTISNA FROM PPARAMETRE")).isNull());
    // The views come after the columns they read.
    EXPECT_EQ(services().RunSql2(QStringLiteral("SELECT COUNT(SSKISV5510) FROM QBORDRO")).value(0).toInt(),
              0);
}

// Instantiates the parameterised payroll tests for the database backends.
PERSONEL_DB_TEST_SUITE(PayrollDb);
