/*
 * Tests payroll initialisation and month runs. The first two tests check the calendar counts of
 * hire, leaving and leave days. The others use the database fixture PayrollInit, which seeds the
 * catalogues and one standard parameter row for company 1 with 26 normal and 4 rest days. Each
 * test writes cards, payrolls, leave records and settings, runs initialisation, single or
 * month-wide calculation, month creation or recalculation (in process or through the command line
 * against the same database), and checks what ends up in PBORDRO and its work-time, item and leave
 * rows. Settings written in process are followed by ClearSettingCache so that the next read sees
 * them.
 */
#include "payroll/PayrollInitialise.h"
#include "CliRunner.h"
#include "PayrollFixtures.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "leave/LeaveRecords.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollDays.h"
#include "payroll/PayrollMonthRun.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <limits>

using namespace personel;
using namespace personel::payroll;
using namespace personel::payroll::test;
using namespace personel::test;

namespace {

// Expected Turkish messages contain non-ASCII letters, so the literals are decoded as UTF-8 before
// they are compared with QString messages.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Days of the month by the calendar (no database needed).
TEST(PayrollDays, HireAndLeavingMonthCounts)
{
    // A default, invalid left date selects hireMonthCount; otherwise leavingMonthCount is used.
    // For example, leaving on 2024-09-20 counts the 1st to the 20th: 20 days with Sundays on the
    // 1st, 8th and 15th, giving 17 normal and 3 rest. Hired on 2024-09-01 gives 30 days with 5
    // Sundays, so 25 and 5. The non-leap February of 2023 still gives 26 and 4, because the count
    // goes back 30 days whatever the month's length.
    struct Case
    {
        QDate hired, left;
        int normal, rest;
    } cases[] = {
        // hired on the 16th of September 2024: 15 days, Sundays 22nd and 29th
        {{2024, 9, 16}, {}, 13, 2},
        {{2024, 9, 1}, {}, 25, 5},
        // leaving on 31 January after a whole month: the 2nd to the 31st
        {{2020, 5, 4}, {2024, 1, 31}, 26, 4},
        // leaving at the end of a February: counted back 30 days into January
        {{2020, 5, 4}, {2024, 2, 29}, 26, 4},
        {{2020, 5, 4}, {2023, 2, 28}, 26, 4},
        // hired on the 10th and leaving on the 20th: 11 days, one Sunday
        {{2024, 9, 10}, {2024, 9, 20}, 10, 1},
        {{2020, 5, 4}, {2024, 9, 20}, 17, 3},
    };
    for (const Case& c : cases) {
        // The hire date and the leaving date are streamed with each expectation so that a failing
        // case can be identified.
        const DayCount d = c.left.isValid() ? leavingMonthCount(c.hired, c.left) : hireMonthCount(c.hired);
        EXPECT_EQ(d.normal, c.normal)
            << c.hired.toString().toStdString() << " " << c.left.toString().toStdString();
        EXPECT_EQ(d.rest, c.rest) << c.hired.toString().toStdString() << " "
                                  << c.left.toString().toStdString();
    }
}

TEST(LeaveDays, ALeaveAcrossAMonthEndCountsInEachMonthOnlyItsOwnDays)
{
    // For every record split across two months, the two monthly shares add up to the record's
    // days: 7 + 7 = 14, 4 + 6 = 10 and 2 + 5 = 7. A month outside the leave, such as October for
    // the first record, gets 0. The year is passed separately, so a leave across a year end is
    // split correctly.
    struct Case
    {
        QDate start, end;
        int days;
        int year, month, expected;
    } cases[] = {
        {{2024, 8, 25}, {2024, 9, 8}, 14, 2024, 8, 7},
        {{2024, 8, 25}, {2024, 9, 8}, 14, 2024, 9, 7},
        {{2024, 8, 25}, {2024, 9, 8}, 14, 2024, 10, 0},
        // working days only: the month the leave ends in takes what is left
        {{2024, 8, 28}, {2024, 9, 9}, 10, 2024, 8, 4},
        {{2024, 8, 28}, {2024, 9, 9}, 10, 2024, 9, 6},
        {{2024, 9, 2}, {2024, 9, 9}, 7, 2024, 9, 7},
        {{2024, 12, 30}, {2025, 1, 6}, 7, 2024, 12, 2},
        {{2024, 12, 30}, {2025, 1, 6}, 7, 2025, 1, 5},
    };
    for (const Case& c : cases) {
        leave::LeaveRecord r;
        r.start = c.start;
        r.end = c.end;
        r.days = c.days;
        EXPECT_EQ(leave::leaveDaysInMonth(r, c.year, c.month), c.expected)
            << c.start.toString().toStdString() << " month " << c.month;
    }
}

class PayrollInit : public ServicesTest
{
protected:
    // The order matters. The base set-up provides the database, seeding then needs the empty
    // schema, and the parameter work-time rows use the seeded work-kind ids.
    void SetUp() override
    {
        ServicesTest::SetUp();
        createSeededDatabase(services(), io);
        insertStandardParameters(services(), true);
    }

    void insert(const QString& table, const QVariantHash& values) { insertRow(services(), table, values); }

    // The card starts from standardCard. Its id and a four-digit SICILNO are set (id 7 gives
    // "0007"), and the hire date is replaced with a QDate. `changes` is applied last, so it can
    // override any of these or add columns that are not on the standard card, such as ISTENAYRILIS
    // or SAKATLIK.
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

    // An empty payroll as monthly creation inserts it.
    void insertPayroll(int bordroId, int sicilId, int month)
    {
        // Only the keys, company 1, the year and the month are written. Every computed column
        // stays null, which later tests use to tell whether anything was stored.
        insert(QStringLiteral("PBORDRO"),
               {{"BORDROID", bordroId}, {"SICILID", sicilId}, {"PFIRMAID", 1}, {"YIL", 2024}, {"AY", month}});
    }

    // Field names are upper-cased so that lookups by upper-case column names match whatever case
    // the driver reports. A missing row is recorded as a test failure.
    Row stored(int bordroId)
    {
        QSqlQuery q(database().connection());
        q.prepare(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"));
        q.addBindValue(bordroId);
        EXPECT_TRUE(q.exec() && q.next());
        QVariantHash values;
        for (int i = 0; i < q.record().count(); ++i)
            values.insert(q.record().fieldName(i).toUpper(), q.value(i));
        return Row(values);
    }

    double days(int bordroId, int mesaiId)
    {
        return scalar(QStringLiteral("SELECT SUM(GUN) FROM PBORDROMESAI WHERE BORDROID = %1 AND MESAIID = %2")
                          .arg(bordroId)
                          .arg(mesaiId))
            .toDouble();
    }

    PayrollOutput initialise(int bordroId)
    {
        // A fresh repository is made for every call, so no state carries over between
        // initialisations.
        PayrollRepository repo(services());
        return PayrollInitialiser(services(), repo).initialise(bordroId, true);
    }
};

TEST_P(PayrollInit, DaysOfHireAndLeavingMonthsGoIntoFreshRows)
{
    // Each case gets its own card and payroll with the same id (1 to 5). The expected SSKGUN is
    // normal plus rest days: 13 + 2 = 15, 26 + 4 = 30, 17 + 3 = 20, 10 + 1 = 11. A hire on 1
    // September gives the parameter row's full 26 and 4, not the calendar's 25 and 5.
    struct Case
    {
        QDate hired, left;
        int month;
        double normal, rest, sskgun;
    } cases[] = {
        {{2024, 9, 16}, {}, 9, 13, 2, 15},           {{2024, 9, 1}, {}, 9, 26, 4, 30},
        {{2020, 5, 4}, {2024, 9, 20}, 9, 17, 3, 20}, {{2024, 9, 10}, {2024, 9, 20}, 9, 10, 1, 11},
        {{2020, 5, 4}, {2024, 1, 31}, 1, 26, 4, 30},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        QVariantHash card{{"ISEGIRIS", c.hired}};
        if (c.left.isValid())
            card.insert(QStringLiteral("ISTENAYRILIS"), c.left);
        insertCard(id, card);
        insertPayroll(id, id, c.month);
        initialise(id);
        const std::string label = c.hired.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(days(id, Normal), c.normal) << label;
        EXPECT_EQ(days(id, Hafta), c.rest) << label;
        EXPECT_EQ(stored(id).num(QStringLiteral("SSKGUN")), c.sskgun) << label;
        EXPECT_GT(stored(id).num(QStringLiteral("NETUCRET")), 0) << label;
        // SSKISCIY 14 comes from the parameters, and SICILNO is copied from the card.
        EXPECT_EQ(stored(id).num(QStringLiteral("SSKISCIY")), 14.0) << label;
        EXPECT_EQ(stored(id).text(QStringLiteral("SICILNO")),
                  QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')));
    }
    // Read again: the rows stay as they are and the count is found again.
    initialise(1);
    // Initialising payroll 1 again keeps 13 normal days and SSKGUN 15. It also keeps six work-time
    // rows, one per work kind of the parameter row, so re-reading adds no duplicates.
    EXPECT_EQ(days(1, Normal), 13);
    EXPECT_EQ(stored(1).num(QStringLiteral("SSKGUN")), 15);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI WHERE BORDROID = 1")).toInt(), 6);
}

TEST_P(PayrollInit, DailyItemAndDisabilityDeductionFollowTheDays)
{
    // Item 4 (Performans) gets 3000 with the daily flag, and each card below subscribes to it
    // through EKKESINTI ",4,".
    exec(QStringLiteral("UPDATE PEKLER SET TUTAR = 3000, GUNLUK = 1 WHERE EKOTOID = 4"));
    struct Case
    {
        QDate hired;
        double item, deduction;
    } cases[] = {{{2024, 9, 16}, 1500, 300}, {{2024, 3, 1}, 3000, 600}};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        insertCard(id, {{"ISEGIRIS", c.hired}, {"SAKATLIK", "2"}, {"EKKESINTI", ",4,"}});
        insertPayroll(id, id, 9);
        initialise(id);
        EXPECT_NEAR(
            scalar(QStringLiteral("SELECT TUTAR FROM PBORDROEKLER WHERE BORDROID = %1 AND EKID = 4").arg(id))
                .toDouble(),
            c.item, 1e-6);
        EXPECT_NEAR(stored(id).num(QStringLiteral("GVINDIRIM")), c.deduction, 1e-6);
    }
}

TEST_P(PayrollInit, EarlierEmployersBaseCountsOnlyInTheHireYear)
{
    // Card 1 is hired in 2024, the payroll year, so its 65,000 carried-in base is counted and
    // raises the tax above that of card 3. Card 2 carries the same base but was hired in 2023, so
    // the base is ignored and its tax equals that of card 3.
    insertCard(1, {{"ISEGIRIS", QDate(2024, 3, 1)}, {"KUMULATIFVM", 65000.0}});
    insertCard(2, {{"ISEGIRIS", QDate(2023, 3, 1)}, {"KUMULATIFVM", 65000.0}});
    insertCard(3, {{"ISEGIRIS", QDate(2023, 3, 1)}});
    for (int i = 1; i <= 3; ++i) {
        insertPayroll(i, i, 9);
        initialise(i);
    }
    EXPECT_GT(stored(1).num(QStringLiteral("GVTOPLAM")), stored(3).num(QStringLiteral("GVTOPLAM")));
    EXPECT_DOUBLE_EQ(stored(2).num(QStringLiteral("GVTOPLAM")), stored(3).num(QStringLiteral("GVTOPLAM")));
}

TEST_P(PayrollInit, ForeignWageConvertedAtTheDaysRateAndRefusedWithoutOne)
{
    insert(QStringLiteral("DOVIZ"), {{"KODU", "USD"}, {"ADI", "ABD DOLARI"}});
    insert(QStringLiteral("DOVIZISL"), {{"TARIH", QDate(2024, 9, 1)}, {"KODU", "USD"}, {"KUR3", 32.5}});
    insert(QStringLiteral("DOVIZISL"), {{"TARIH", QDate(2024, 9, 30)}, {"KODU", "USD"}, {"KUR3", 34.0}});
    insertCard(1, {{"UCRET", 1000.0}, {"UCRETDVZ", "USD"}});
    insertPayroll(1, 1, 9);
    initialise(1);
    // By default the rate of the month's first day is used: 1000 × 32.5 = 32500.
    EXPECT_DOUBLE_EQ(stored(1).num(QStringLiteral("UCRET")), 32500);

    // The setting moves the rate date to the month's last day, giving 1000 × 34.0 = 34000. The
    // cache is cleared so that the next initialisation reads the new value.
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Dovizli Ucrette Cevrim Kur Tarihi"),
                            QStringLiteral("AYINSONGUNU"));
    settings().ClearSettingCache();
    initialise(1);
    EXPECT_DOUBLE_EQ(stored(1).num(QStringLiteral("UCRET")), 34000);

    // No rate is stored for 31 October 2024, so the October payroll must be refused.
    insertPayroll(2, 1, 10);
    try {
        initialise(2);
        FAIL() << "a wage without a rate was converted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), missingRateMessage(QStringLiteral("USD"), QDate(2024, 10, 31)));
        EXPECT_TRUE(e.message().contains(QStringLiteral("USD")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("31.10.2024")));
    }
    // The refusal comes before any write: UCRET stays null and no work-time rows exist.
    EXPECT_TRUE(stored(2).isNull(QStringLiteral("UCRET")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI WHERE BORDROID = 2")).toInt(), 0);
}

TEST_P(PayrollInit, PaidLeaveAcrossAMonthEndIsSplitBetweenTheMonths)
{
    // This setting turns on paid leave in the payroll.
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Bordroda Ucretli Izin Hesapla Aktif"),
                            QStringLiteral("1"));
    settings().ClearSettingCache();
    insertCard(1);
    leave::LeaveRecord r;
    r.sicilId = 1;
    r.kind = leave::kPaidLeave;
    r.start = QDate(2024, 8, 25);
    r.end = QDate(2024, 9, 8);
    r.days = 14;
    leave::LeaveRecords(services()).add(r);
    // Unpaid leave with a report in September, and one without a report that is not counted.
    r.kind = leave::kUnpaidLeave;
    r.start = QDate(2024, 9, 20);
    r.end = QDate(2024, 9, 23);
    r.days = 3;
    r.reported = true;
    r.reason = QStringLiteral("01");
    leave::LeaveRecords(services()).add(r);
    r.reported = false;
    r.reason = QStringLiteral("15");
    leave::LeaveRecords(services()).add(r);

    // August gets 7 paid days, so 26 − 7 = 19 normal days. September gets the other 7 paid days
    // plus the 3 reported unpaid days, so 26 − 7 − 3 = 16. The unreported unpaid leave changes
    // neither EGSAYI nor the normal days.
    insertPayroll(1, 1, 8);
    insertPayroll(2, 1, 9);
    initialise(1);
    initialise(2);
    EXPECT_EQ(days(1, UcretliIzin), 7);
    EXPECT_EQ(days(1, Normal), 19);
    EXPECT_EQ(days(2, UcretliIzin), 7);
    EXPECT_EQ(days(2, Normal), 16);
    EXPECT_EQ(stored(2).num(QStringLiteral("EGSAYI")), 3);
    EXPECT_EQ(stored(2).text(QStringLiteral("EKSIKGUNSEBEB")), QStringLiteral("01"));
    EXPECT_TRUE(stored(1).isNull(QStringLiteral("EGSAYI")) || stored(1).num(QStringLiteral("EGSAYI")) == 0);
}

TEST_P(PayrollInit, LockRefusesCreationInALockedPeriod)
{
    // Company 1 is locked up to March 2024. The cases show that every earlier period, including
    // December 2023, is locked too, April is not, and company 2 is unaffected.
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Yili"),
                            QStringLiteral("2024"));
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Ayi"),
                            QStringLiteral("3"));
    settings().ClearSettingCache();
    struct Case
    {
        int company, year, month;
        bool locked;
    } cases[] = {{1, 2023, 12, true},
                 {1, 2024, 2, true},
                 {1, 2024, 3, true},
                 {1, 2024, 4, false},
                 {2, 2024, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(payrollPeriodLocked(services(), c.company, c.year, c.month), c.locked)
            << c.company << " " << c.year << "/" << c.month;

    // Both runs throw for the locked month with messages that differ only in their final
    // character, and no PBORDRO row is created.
    insertCard(1);
    PayrollMonthRun run(services());
    try {
        run.createMonth(1, 2024, 3);
        FAIL() << "created in a locked period";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi.!"));
    }
    try {
        run.recalculateAll(1, 2024, 3);
        FAIL() << "recalculated in a locked period";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi.."));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO")).toInt(), 0);
}

TEST_P(PayrollInit, CreatingAMonthTwiceCreatesNothingNew)
{
    insertCard(1);
    insertCard(2, {{"ISEGIRIS", QDate(2024, 9, 16)}});
    // Of the six cards, only cards 1, 2 and 5 enter the September run. The card that left before
    // the month, the inactive card and the card hired after the month are excluded, so total is 3.
    insertCard(3, {{"ISTENAYRILIS", QDate(2024, 8, 31)}}); // left before the month
    insertCard(4, {{"AKTIF", 0}});
    insertCard(5, {{"BORDROTIPI", "STAJYER"}});        // no parameters for the type
    insertCard(6, {{"ISEGIRIS", QDate(2024, 10, 1)}}); // hired after the month
    // A standard item of the parameter row, and one without an amount that is not added.
    const int paramId = scalar(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).toInt();
    // The parameter row's standard item of 500 is added to each payroll; the item with an amount
    // of 0 is not.
    insert(QStringLiteral("PARAMEKLER"),
           {{"PARAMETREID", paramId}, {"EKID", int(Ikramiye)}, {"TUTAR", 500.0}});
    insert(QStringLiteral("PARAMEKLER"),
           {{"PARAMETREID", paramId}, {"EKID", int(Performans)}, {"TUTAR", 0.0}});
    PayrollMonthRun run(services());
    try {
        // Asking for type STAJYER fails before any question, because no parameter row of that type
        // covers the month.
        run.createMonth(1, 2024, 9, QStringLiteral("STAJYER"));
        FAIL() << "created without a parameter row for the month";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), u8("Seçtiğiniz Parametre Aktif Dönem Aralığında Değil.Kontrol Ediniz..."));
    }

    io.expectConfirm(true, u8("9. Aya Ait Bordrolar, Bu Parametrik Değerler İle  Hazırlanacaktır"));
    io.expectConfirm(true, u8("9. Aya Ait 3 Bordro Hazırlanacaktır"));
    // Card 5 has type STAJYER, so it fails with a reason that carries its padded SICILNO. Cards 1
    // and 2 are calculated, giving 2 of 3.
    const BatchResult first = run.createMonth(1, 2024, 9);
    EXPECT_EQ(first.total, 3);
    EXPECT_EQ(first.calculated, 2);
    ASSERT_EQ(first.failures.size(), 1);
    EXPECT_EQ(first.failures.first().sicilId, 5);
    EXPECT_EQ(
        first.failures.first().reason,
        u8("0005 SicilNolu Kayıt Atlandı Hata : Bu Bordro Tipi İçin 9 Aya Ait Parametreler Bulunamamıştır"));
    EXPECT_TRUE(io.texts(ScriptedUserIo::Message::Information)
                    .contains(u8("9. Aya Ait 2 Adet Bordro Başarıyla Yaratılmıştır")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = 9")).toInt(), 2)
        << "the failed employee leaves no empty payroll";
    EXPECT_EQ(scalar(QStringLiteral("SELECT SSKGUN FROM PBORDRO WHERE SICILID = 2")).toInt(), 15);
    EXPECT_GT(scalar(QStringLiteral("SELECT NETUCRET FROM PBORDRO WHERE SICILID = 1")).toDouble(), 0);

    io.expectConfirm(true, u8("Hazırlanacaktır"));
    // On the second run only the failed card is left to prepare. It fails again, so nothing new is
    // calculated. The 12 work-time rows are 2 payrolls × 6 work kinds.
    io.expectConfirm(true, u8("9. Aya Ait 1 Bordro Hazırlanacaktır"));
    const BatchResult second = run.createMonth(1, 2024, 9);
    EXPECT_EQ(second.calculated, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = 9")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI")).toInt(), 12);

    // Recalculating all reads every payroll again; the card's new wage reaches both.
    exec(QStringLiteral("UPDATE PSICIL SET UCRET = 30000"));
    io.expectConfirm(true, u8("Yeniden Okunup Hesaplanacaktır"));
    const BatchResult again = run.recalculateAll(1, 2024, 9);
    EXPECT_EQ(again.total, 2);
    EXPECT_EQ(again.calculated, 2);
    EXPECT_TRUE(again.failures.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE UCRET = 30000")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI")).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROEKLER")).toInt(), 2)
        << "the standard item once per payroll, however often it is read";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROEKLER WHERE EKID = %1 AND TUTAR = 500")
                         .arg(int(Ikramiye)))
                  .toInt(),
              2);
    // This confirms that every confirmation queued in the test was asked.
    EXPECT_TRUE(io.allAnswered());
}

TEST_P(PayrollInit, NorthernCyprusPayrollWithPersonalDeductionsAndMonthlyBrackets)
{
    // This setting, in the Sistem group, switches the calculation to the KKTC rules.
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("KKTC Aktif"), QStringLiteral("1"));
    settings().ClearSettingCache();
    exec(QStringLiteral("UPDATE PPARAMETRE SET KKTCYILLIKMUAFIYET = 60000, KKTCESINDIRIMI = 50"));
    // The card's rates replace the parameter rates of 14, 20.5, 1 and 2, as the next four checks
    // confirm.
    insertCard(1, {{"KKTCSSISCIORAN", 9.0},
                   {"KKTCSSISVEORAN", 10.5},
                   {"KKTCIHTISCIORAN", 5.0},
                   {"KKTCIHTISVEORAN", 5.0},
                   {"KKTCESINDIRIMI", 1}});
    // An earlier month with a large base: the brackets run per month and do not see it.
    insert(QStringLiteral("PBORDRO"), {{"BORDROID", 99},
                                       {"SICILID", 1},
                                       {"PFIRMAID", 1},
                                       {"YIL", 2024},
                                       {"AY", 8},
                                       {"GVMATRAH1", 60000.0}});
    insertPayroll(1, 1, 9);
    initialise(1);
    const Row p = stored(1);
    EXPECT_EQ(p.num(QStringLiteral("SSKISCIY")), 9);
    EXPECT_EQ(p.num(QStringLiteral("SSKISVEY")), 10.5);
    EXPECT_EQ(p.num(QStringLiteral("ISSISCIY")), 5);
    EXPECT_EQ(p.num(QStringLiteral("ISSISVY")), 5);
    // The wage is 20000: 9 % gives 1800, 5 % gives 1000, and 20000 − 1800 − 1000 = 17200. The
    // personal deduction matches 60000 / 12 = 5000, and the spouse deduction matches 50 % of it,
    // 2500.
    EXPECT_NEAR(p.num(QStringLiteral("SSKISCI")), 1800, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("ISSISCI")), 1000, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("KKTCNETSAFIKAZANC")), 17200, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("KKTCKISISELINDIRIM")), 5000, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("KKTCESINDIRIMI")), 2500, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("KKTCCOCUKINDIRIMI")), 0, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("KUMDEVIR")), 0, 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("AGIT")), 0, 1e-6);
    // The 60,000 base of August does not carry over. GVMATRAH1 equals this month's GVMATRAH alone,
    // and the tax is that base at the first bracket's 15 %.
    EXPECT_NEAR(p.num(QStringLiteral("GVMATRAH1")), p.num(QStringLiteral("GVMATRAH")), 1e-6);
    EXPECT_NEAR(p.num(QStringLiteral("GVTOPLAM")), p.num(QStringLiteral("GVMATRAH")) * 15 / 100, 1e-6);
    EXPECT_GT(p.num(QStringLiteral("GVMATRAH")), 0);
}

TEST_P(PayrollInit, CommandLine)
{
    insertCard(1);
    insertCard(2, {{"ISEGIRIS", QDate(2024, 9, 16)}});
    // Every command gets the fixture's data directory and database URL first, so the command-line
    // process works on this test's database.
    const auto cli = [&](QStringList args) {
        args = QStringList{QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                           QStringLiteral("--db"), database().url()} +
               args;
        return runPersonelCli(args);
    };
    // --yes answers the run's confirmations. The first creation prepares both employees, and the
    // repeated one finds no one left.
    CliResult r = cli({QStringLiteral("--yes"), QStringLiteral("payroll"), QStringLiteral("create-month"),
                       QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--period"),
                       QStringLiteral("2024-09")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u8("2 bordro, 2 hazırlandı, 0 hata"))) << r.out.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SSKGUN FROM PBORDRO WHERE SICILID = 2")).toInt(), 15);
    r = cli({QStringLiteral("--yes"), QStringLiteral("payroll"), QStringLiteral("create-month"),
             QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--period"),
             QStringLiteral("2024-09")});
    EXPECT_TRUE(r.out.contains(u8("0 bordro, 0 hazırlandı, 0 hata"))) << r.out.toStdString();

    r = cli({QStringLiteral("leave"), QStringLiteral("add"), QStringLiteral("--sicil"), QStringLiteral("1"),
             QStringLiteral("--kind"), QStringLiteral("UCRETLIIZIN"), QStringLiteral("--from"),
             QStringLiteral("2024-08-25"), QStringLiteral("--to"), QStringLiteral("2024-09-08"),
             QStringLiteral("--days"), QStringLiteral("14")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({QStringLiteral("leave"), QStringLiteral("list"), QStringLiteral("--sicil"), QStringLiteral("1"),
             QStringLiteral("--period"), QStringLiteral("2024-09")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The list shows the record with the 7 of its 14 days that fall in September, followed by the
    // month's totals per kind.
    EXPECT_TRUE(r.out.contains(QStringLiteral("UCRETLIIZIN 2024-08-25 2024-09-08 14 7")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("UCRETLIIZIN 7 UCRETSIZIZIN 0"))) << r.out.toStdString();

    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Bordroda Ucretli Izin Hesapla Aktif"),
                            QStringLiteral("1"));
    const int id = scalar(QStringLiteral("SELECT BORDROID FROM PBORDRO WHERE SICILID = 1")).toInt();
    // Once paid leave is on, initialising the payroll from the command line puts the 7 September
    // paid days into its work-time rows.
    r = cli({QStringLiteral("payroll"), QStringLiteral("initialise"), QStringLiteral("--id"),
             QString::number(id)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(days(id, UcretliIzin), 7);

    r = cli({QStringLiteral("--yes"), QStringLiteral("payroll"), QStringLiteral("recalculate-all"),
             QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--period"),
             QStringLiteral("2024-09")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u8("2 bordro, 2 hesaplandı, 0 hata"))) << r.out.toStdString();

    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Yili"),
                            QStringLiteral("2024"));
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Ayi"),
                            QStringLiteral("9"));
    // With the lock moved to September, the command exits with 1 and writes the lock message to
    // stderr.
    r = cli({QStringLiteral("--yes"), QStringLiteral("payroll"), QStringLiteral("recalculate-all"),
             QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--period"),
             QStringLiteral("2024-09")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi..")))
        << r.err.toStdString();

    insert(QStringLiteral("DOVIZ"), {{"KODU", "USD"}, {"ADI", "ABD DOLARI"}});
    insert(QStringLiteral("DOVIZISL"), {{"TARIH", QDate(2024, 9, 2)}, {"KODU", "USD"}, {"KUR3", 33.25}});
    r = cli(
        {QStringLiteral("rate"), QStringLiteral("get"), QStringLiteral("USD"), QStringLiteral("2024-09-02")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("33.25"));
    // A rate exists on 2 September but not on the 3rd. The lookup does not fall back to an earlier
    // date and reports the date in dd.MM.yyyy form.
    r = cli(
        {QStringLiteral("rate"), QStringLiteral("get"), QStringLiteral("USD"), QStringLiteral("2024-09-03")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("03.09.2024"))) << r.err.toStdString();
}

TEST_P(PayrollInit, PensionAndHealthLimitsStopBeforeAnythingChanges)
{
    // These three settings turn on the pension and health-policy checks that the cases below
    // exercise.
    settings().WriteSetting(QStringLiteral("Bordro"),
                            QStringLiteral("Hayat Sigorta Indirimi Alani Bireysel Emeklilik Olsun"),
                            QStringLiteral("1"));
    settings().WriteSetting(QStringLiteral("Bordro"),
                            QStringLiteral("Ek Vergi Indirimi Alani Saglik Sigortasi Olsun"),
                            QStringLiteral("1"));
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Sendika Devrede"), QStringLiteral("1"));
    settings().ClearSettingCache();
    insertCard(1);
    struct Case
    {
        int common;
        double pension, health;
        const char* message;
    } cases[] = {
        {1, 200, 150, "Sağlık Poliçesi Tutarı Yüksek.Olması Gereken : 100 Kontrol Ediniz..."},
        {1, 400, 0, "Bireysel Emeklilik Tutarı Yüksek.Maximum: 300 Olabilir.Kontrol Ediniz..."},
        {0, 400, 0, "Bireysel Emeklilik Tutarı Yüksek.Maximum: 300 Olabilir.Kontrol Ediniz..."},
        {0, 100, 200, "Sağlık Poliçesi Tutarı Yüksek.Olması Gereken : 150 Kontrol Ediniz..."},
        {1, 200, 100, nullptr},
        {0, 300, 150, nullptr},
    };
    // Each case uses its own month for employee 1, because an employee has one payroll per month.
    // A health limit of 100 applies when SAGLIKIND is 1 and 150 when it is 0, and the pension
    // maximum is 300. Amounts equal to a limit pass (100, 150, 300). Case 1 fails on health even
    // though its pension is within the limit.
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        insertPayroll(id, 1, id);
        exec(QStringLiteral(
                 "UPDATE PBORDRO SET AYLIKBRUT = 3000, SAGLIKIND = %1, HAYATSIND = %2, EKMUAFIYET = %3 "
                 "WHERE BORDROID = %4")
                 .arg(c.common)
                 .arg(c.pension)
                 .arg(c.health)
                 .arg(id));
        if (!c.message) {
            initialise(id);
            EXPECT_GT(stored(id).num(QStringLiteral("NETUCRET")), 0) << id;
            continue;
        }
        try {
            initialise(id);
            ADD_FAILURE() << "case " << id << " passed the limit";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), u8(c.message)) << id;
        }
        // A refused case writes nothing: SICILNO stays null and no work-time rows exist.
        EXPECT_TRUE(stored(id).isNull(QStringLiteral("SICILNO"))) << id;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI WHERE BORDROID = %1").arg(id)).toInt(),
            0);
    }
}

TEST_P(PayrollInit, MonthRunsRefuseAParameterRowWithoutWorkTime)
{
    // Every payroll made with such a row would count no day and come out 0, and the run would
    // report no error.
    exec(QStringLiteral("DELETE FROM PARAMMESAI"));
    insertCard(1);
    insertCard(2);
    insertPayroll(1, 1, 9);
    // The parameter row is still found; only its work-time rows are gone. The expected message
    // begins with the row's PARAMETREID.
    const std::optional<Row> param = findParameters(services(), 2024, 9, 1, QStringLiteral("NORMAL"));
    ASSERT_TRUE(param);
    const QString message = missingWorkTimeMessage(*param);
    EXPECT_TRUE(message.startsWith(param->text(QStringLiteral("PARAMETREID")) + u8(" Nolu Parametrenin")))
        << message.toStdString();

    PayrollMonthRun run(services());
    PayrollRepository repo(services());
    // All three entry points must refuse with the same message.
    const std::pair<const char*, std::function<void()>> runs[] = {
        {"create-month", [&] { run.createMonth(1, 2024, 9); }},
        {"recalculate-all", [&] { run.recalculateAll(1, 2024, 9); }},
        {"calculate", [&] { repo.calculateMonth(1, 2024, 9); }},
    };
    for (const auto& [name, call] : runs) {
        try {
            call();
            ADD_FAILURE() << name << " ran without work-time rows";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), message) << name;
        }
    }
    // The refusal comes before any confirmation. The existing payroll stays uncalculated and no
    // payroll is added.
    EXPECT_TRUE(io.allAnswered()) << "refused before any question";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO")).toInt(), 1);
    EXPECT_TRUE(stored(1).isNull(QStringLiteral("NETUCRET")));

    const CliResult r = runPersonelCli(
        {QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
         QStringLiteral("--db"), database().url(), QStringLiteral("--yes"), QStringLiteral("payroll"),
         QStringLiteral("create-month"), QStringLiteral("--company"), QStringLiteral("1"),
         QStringLiteral("--period"), QStringLiteral("2024-09")});
    // The command exits with 1 and prints no summary line.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(u8("0 hata"))) << r.out.toStdString();
}

TEST_P(PayrollInit, MonthRunsListAPayrollWithoutDaysAsAFailure)
{
    // Payroll 101 keeps its own work-time rows, all without a day; payroll 102 is a normal month.
    // (Keys above what the counter gives creation below.)
    insertCard(1);
    insertCard(2);
    insertPayroll(101, 1, 9);
    // Payroll 101 has work-time rows, but each with GUN 0.
    insert(QStringLiteral("PBORDROMESAI"), {{"BORDROID", 101}, {"MESAIID", int(Normal)}, {"GUN", 0.0}});
    insert(QStringLiteral("PBORDROMESAI"), {{"BORDROID", 101}, {"MESAIID", int(Hafta)}, {"GUN", 0.0}});
    insertPayroll(102, 2, 9);
    initialise(102);
    const double net = stored(102).num(QStringLiteral("NETUCRET"));
    ASSERT_GT(net, 0);

    PayrollMonthRun run(services());
    PayrollRepository repo(services());
    const std::pair<const char*, std::function<BatchResult()>> runs[] = {
        {"recalculate-all",
         [&] {
             io.expectConfirm(true, u8("Yeniden Okunup Hesaplanacaktır"));
             return run.recalculateAll(1, 2024, 9);
         }},
        {"calculate", [&] { return repo.calculateMonth(1, 2024, 9); }},
    };
    // Both runs count the two payrolls, calculate only 102 and list 101 with a reason ending in
    // noDaysMessage. Payroll 101 stays uncalculated, and 102 keeps exactly the net pay it had
    // before.
    for (const auto& [name, call] : runs) {
        const BatchResult result = call();
        EXPECT_EQ(result.total, 2) << name;
        EXPECT_EQ(result.calculated, 1) << name;
        ASSERT_EQ(result.failures.size(), 1) << name;
        EXPECT_EQ(result.failures.first().bordroId, 101) << name;
        EXPECT_TRUE(result.failures.first().reason.endsWith(noDaysMessage()))
            << name << ": " << result.failures.first().reason.toStdString();
        EXPECT_TRUE(stored(101).isNull(QStringLiteral("NETUCRET"))) << name << ": nothing stored";
        EXPECT_DOUBLE_EQ(stored(102).num(QStringLiteral("NETUCRET")), net) << name;
    }

    // Creation: work-time rows of the parameters without a day leave no payroll behind.
    exec(QStringLiteral("UPDATE PARAMMESAI SET GUN = 0"));
    io.expectConfirm(true, u8("Hazırlanacaktır"));
    io.expectConfirm(true, u8("10. Aya Ait 2 Bordro Hazırlanacaktır"));
    const BatchResult created = run.createMonth(1, 2024, 10);
    EXPECT_EQ(created.total, 2);
    EXPECT_EQ(created.calculated, 0);
    ASSERT_EQ(created.failures.size(), 2);
    for (const BatchFailure& f : created.failures)
        EXPECT_TRUE(f.reason.endsWith(noDaysMessage())) << f.reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE AY = 10")).toInt(), 0);
    EXPECT_TRUE(io.allAnswered());
}

TEST_P(PayrollInit, EveryWayIntoOnePayrollObeysTheLockOfItsOwnCompanyAndPeriod)
{
    // Company 1 is locked up to March 2024; the active period or company of the session play no part.
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Yili"),
                            QStringLiteral("2024"));
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Ayi"),
                            QStringLiteral("3"));
    settings().ClearSettingCache();
    // One employee each: an employee has one payroll of a month.
    for (int sicil = 1; sicil <= 5; ++sicil)
        insertCard(sicil);
    const QString locked = u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi..");
    struct Case
    {
        int bordroId;
        QVariant company; // PFIRMAID; null falls back to the card's company 1
        int month;
        bool locked;
    } cases[] = {
        {1, 1, 3, true},  {2, 1, 2, true},  {3, QVariant(QMetaType(QMetaType::Int)), 3, true},
        {4, 1, 4, false}, {5, 2, 3, false},
    };
    const auto cli = [&](const char* command, int id) {
        return runPersonelCli({QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                               QStringLiteral("--db"), database().url(), QStringLiteral("payroll"),
                               QString::fromLatin1(command), QStringLiteral("--id"), QString::number(id)});
    };
    for (const Case& c : cases) {
        insert(QStringLiteral("PBORDRO"), {{"BORDROID", c.bordroId},
                                           {"SICILID", c.bordroId},
                                           {"PFIRMAID", c.company},
                                           {"YIL", 2024},
                                           {"AY", c.month}});
        PayrollRepository repo(services());
        // The lambdas capture the case and the repository by reference, and a new repository is
        // made for each case.
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"initialise", [&] { PayrollInitialiser(services(), repo).initialise(c.bordroId); }},
            {"calculate", [&] { repo.calculate(c.bordroId); }},
        };
        for (const auto& [name, call] : ways) {
            // An unlocked payroll must pass in process. A locked one must be refused both in
            // process and through the matching command, which exits with 1.
            if (!c.locked) {
                EXPECT_NO_THROW(call()) << name << " " << c.bordroId;
                continue;
            }
            try {
                call();
                ADD_FAILURE() << name << " changed locked payroll " << c.bordroId;
            } catch (const AppError& e) {
                EXPECT_EQ(e.message(), locked) << name << " " << c.bordroId;
            }
            const CliResult r = cli(name, c.bordroId);
            EXPECT_EQ(r.exitCode, 1) << name << " " << c.bordroId;
            EXPECT_TRUE(r.err.contains(locked)) << r.err.toStdString();
        }
        // After both ways, NETUCRET is null and no work-time rows exist exactly when the payroll's
        // own company and period are locked.
        EXPECT_EQ(stored(c.bordroId).isNull(QStringLiteral("NETUCRET")), c.locked) << c.bordroId;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI WHERE BORDROID = %1").arg(c.bordroId))
                    .toInt() == 0,
            c.locked)
            << c.bordroId;
    }
    // The set-wise calculation of a locked month, too.
    try {
        // Month-wide calculation of company 1 for March 2024 must be refused as well.
        PayrollRepository(services()).calculateMonth(1, 2024, 3);
        ADD_FAILURE() << "a locked month was calculated";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), locked);
    }
}

TEST_P(PayrollInit, ForeignWageWithoutAFiniteRateIsRefused)
{
    // A rate stored around the service (NaN, infinite, negative) converts nothing.
    insert(QStringLiteral("DOVIZ"), {{"KODU", "USD"}, {"ADI", "ABD DOLARI"}});
    insertCard(1, {{"UCRET", 1000.0}, {"UCRETDVZ", "USD"}});
    const double rates[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -32.5};
    int id = 0;
    // Each rate gets its own month. Clearing DOVIZISL leaves only that rate, dated on the first of
    // the month, which is the default conversion date. The refusal names that date, and neither
    // UCRET nor NETUCRET is written.
    for (const double rate : rates) {
        ++id;
        exec(QStringLiteral("DELETE FROM DOVIZISL"));
        insert(QStringLiteral("DOVIZISL"), {{"TARIH", QDate(2024, id, 1)}, {"KODU", "USD"}, {"KUR3", rate}});
        insertPayroll(id, 1, id);
        try {
            initialise(id);
            ADD_FAILURE() << "converted at " << rate;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), missingRateMessage(QStringLiteral("USD"), QDate(2024, id, 1))) << rate;
        }
        EXPECT_TRUE(stored(id).isNull(QStringLiteral("UCRET"))) << rate;
        EXPECT_TRUE(stored(id).isNull(QStringLiteral("NETUCRET"))) << rate;
    }
}

namespace {

// Every stored column of the month's payrolls and of their work-time, item and leave rows, by
// employee; the keys the counter and the identities hand out are left out, as they differ by run.
QStringList monthSnapshot(Services& s, int month)
{
    // Each row becomes one line of the table name and "COLUMN=value" pairs. The ORDER BY clauses
    // make the order the same between runs, and the keys listed are skipped.
    QStringList lines;
    const auto add = [&](const QString& table, const QString& sql, const QStringList& keys) {
        // The month is the only bound value; the year is fixed at 2024 in the SQL text.
        SqlResult q = s.RunSql2(sql, {month});
        for (; !q.eof(); q.next()) {
            const QSqlRecord r = q.record();
            QStringList cells{table};
            for (int i = 0; i < r.count(); ++i)
                if (!keys.contains(r.fieldName(i).toUpper()))
                    cells.append(r.fieldName(i).toUpper() + u'=' + q.value(i).toString());
            lines.append(cells.join(u' '));
        }
    };
    const QString ofMonth = QStringLiteral(" B.YIL = 2024 AND B.AY = ?");
    add(QStringLiteral("PBORDRO"),
        QStringLiteral("SELECT * FROM PBORDRO B WHERE") + ofMonth + QStringLiteral(" ORDER BY SICILID"),
        {QStringLiteral("BORDROID")});
    add(QStringLiteral("PBORDROMESAI"),
        QStringLiteral("SELECT B.SICILID, M.* FROM PBORDROMESAI M JOIN PBORDRO B ON B.BORDROID = M.BORDROID "
                       "WHERE") +
            ofMonth + QStringLiteral(" ORDER BY B.SICILID, M.MESAIID, M.GUN"),
        {QStringLiteral("BORDROID"), QStringLiteral("PBORDROMESAI")});
    add(QStringLiteral("PBORDROEKLER"),
        QStringLiteral("SELECT B.SICILID, E.* FROM PBORDROEKLER E JOIN PBORDRO B ON B.BORDROID = E.BORDROID "
                       "WHERE") +
            ofMonth + QStringLiteral(" ORDER BY B.SICILID, E.EKID, E.TUTAR"),
        {QStringLiteral("BORDROID"), QStringLiteral("PBORDROEKID")});
    add(QStringLiteral("PBORDROIZIN"),
        QStringLiteral("SELECT B.SICILID, I.* FROM PBORDROIZIN I JOIN PBORDRO B ON B.BORDROID = I.BORDROID "
                       "WHERE") +
            ofMonth + QStringLiteral(" ORDER BY B.SICILID, I.IZINMESAIID"),
        {QStringLiteral("BORDROID"), QStringLiteral("PBORDROIZINID")});
    return lines;
}

// Warnings of a recalculation without the payroll key they start with.
QStringList withoutKeys(const QStringList& warnings)
{
    QStringList out;
    for (const QString& w : warnings)
        out.append(w.section(u' ', 1));
    return out;
}

QStringList reasonsOf(const BatchResult& r)
{
    QStringList reasons;
    for (const BatchFailure& f : r.failures)
        reasons.append(QString::number(f.sicilId) + u' ' + f.reason);
    return reasons;
}

} // namespace

// A month made and recalculated in chunks holds, column by column, what one employee at a time makes;
// a faulty employee inside a chunk is listed and costs the others nothing.
TEST_P(PayrollInit, MonthInChunksEqualsTheMonthOneEmployeeAtATime)
{
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Bordroda Ucretli Izin Hesapla Aktif"),
                            QStringLiteral("1"));
    settings().ClearSettingCache();
    // There are eight cards: a standard one, a mid-month hire, a mid-month leaver, an odd wage, a
    // type without parameters, a net-paid card with the daily item, a wage above the ceiling, and
    // a different insurance status.
    const QList<QVariantHash> cards = {
        {},
        {{"ISEGIRIS", QDate(2024, 9, 16)}},
        {{"ISTENAYRILIS", QDate(2024, 9, 20)}},
        {{"UCRET", 31234.56}},
        {{"BORDROTIPI", "STAJYER"}}, // no parameters for the type: fails inside a chunk
        {{"EKKESINTI", ",4,"}, {"UCRETTIPI", "NET"}},
        {{"UCRET", 95000.0}},
        {{"SIGORTASTATUSU", "EMEKLI"}},
    };
    for (int i = 0; i < cards.size(); ++i)
        insertCard(i + 1, cards[i]);
    leave::LeaveRecord paid;
    paid.sicilId = 4;
    paid.kind = leave::kPaidLeave;
    paid.start = QDate(2024, 9, 9);
    paid.end = QDate(2024, 9, 13);
    paid.days = 4;
    leave::LeaveRecords(services()).add(paid);
    const int paramId = scalar(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).toInt();
    insert(QStringLiteral("PARAMEKLER"),
           {{"PARAMETREID", paramId}, {"EKID", int(Ikramiye)}, {"TUTAR", 500.0}});
    insert(QStringLiteral("PARAMEKLER"),
           {{"PARAMETREID", paramId}, {"EKID", int(Performans)}, {"TUTAR", 250.0}});

    struct Outcome
    {
        BatchResult created, recalculated;
        QStringList afterCreation, afterRecalculation;
    };
    // Each run starts from empty payroll, work-time and item tables. It creates the month, checks
    // that both standard items reached every calculated payroll, and raises every wage by 1000
    // before recalculating. It then lowers the wages again, so that the next chunk size starts
    // from the same cards.
    const auto runMonth = [&](int chunkSize) {
        exec(QStringLiteral("DELETE FROM PBORDROEKLER"));
        exec(QStringLiteral("DELETE FROM PBORDROMESAI"));
        exec(QStringLiteral("DELETE FROM PBORDRO"));
        PayrollMonthRun run(services());
        Outcome o;
        io.expectConfirm(true);
        io.expectConfirm(true);
        o.created = run.createMonth(1, 2024, 9, {}, chunkSize);
        o.afterCreation = monthSnapshot(services(), 9);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDROEKLER WHERE EKID IN (%1, %2)")
                             .arg(int(Ikramiye))
                             .arg(int(Performans)))
                      .toInt(),
                  2 * o.created.calculated)
            << "both standard items of the parameter row in every payroll";
        exec(QStringLiteral("UPDATE PSICIL SET UCRET = UCRET + 1000"));
        io.expectConfirm(true);
        o.recalculated = run.recalculateAll(1, 2024, 9, chunkSize);
        o.afterRecalculation = monthSnapshot(services(), 9);
        exec(QStringLiteral("UPDATE PSICIL SET UCRET = UCRET - 1000"));
        return o;
    };
    const Outcome single = runMonth(1);
    // Only the STAJYER card fails, so 7 of the 8 are calculated.
    ASSERT_EQ(single.created.calculated, int(cards.size()) - 1);
    ASSERT_EQ(single.afterCreation.size(), single.afterRecalculation.size());
    // A chunk size of 3 splits the eight employees over three chunks, while 100 puts them all in
    // one. Both must match the one-at-a-time run column by column, and in their failures and
    // warnings.
    for (const int chunkSize : {3, 100}) {
        SCOPED_TRACE(chunkSize);
        const Outcome chunked = runMonth(chunkSize);
        EXPECT_EQ(chunked.created.calculated, single.created.calculated);
        EXPECT_EQ(reasonsOf(chunked.created), reasonsOf(single.created));
        EXPECT_EQ(chunked.created.warnings, single.created.warnings);
        EXPECT_EQ(chunked.afterCreation, single.afterCreation);
        EXPECT_EQ(chunked.recalculated.calculated, single.recalculated.calculated);
        EXPECT_EQ(reasonsOf(chunked.recalculated), reasonsOf(single.recalculated));
        EXPECT_EQ(withoutKeys(chunked.recalculated.warnings), withoutKeys(single.recalculated.warnings));
        EXPECT_EQ(chunked.afterRecalculation, single.afterRecalculation);
    }
    // The snapshots before and after recalculation must differ; otherwise the raised wages were
    // never read.
    EXPECT_NE(single.afterCreation, single.afterRecalculation) << "the new wages were not read";
    EXPECT_TRUE(io.allAnswered());
}

// A cancel keeps the chunks already committed, and the run says how many.
TEST_P(PayrollInit, CancelledMonthKeepsWhatWasMade)
{
    for (int i = 1; i <= 7; ++i)
        insertCard(i);
    PayrollMonthRun run(services());
    io.expectConfirm(true);
    io.expectConfirm(true);
    io.cancelProgressAt(6);
    // After the cancel, every kept payroll has its work-time rows: 5 payrolls and 5 distinct
    // BORDROIDs in PBORDROMESAI.
    const BatchResult r = run.createMonth(1, 2024, 9, {}, 2);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.calculated, 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PBORDRO")).toInt(), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT BORDROID) FROM PBORDROMESAI")).toInt(), 5);
}

// This macro is expected to instantiate the value-parameterised PayrollInit tests; a TEST_P
// without an instantiation does not run.
PERSONEL_DB_TEST_SUITE(PayrollInit);
