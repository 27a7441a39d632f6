/*
 * Parameterised over database backends, these tests build a ReportDatabase in SetUp and call the
 * payroll report functions paySlipRows, monthlySummary, summaryPerDepartment, salaryReport and
 * allowancePayroll for the fixture's report month. They check row order, column values, settings
 * that change behaviour, and refusals thrown as AppError. The helpers slips, cell and ids read a
 * ReportSet by column name, so a missing column gives a null value and a failed expectation, not a
 * crash. Some tests write a setting through the settings store and then call again, so the later
 * calls in that test see the changed setting. The last test runs the command-line program against
 * the same database and counts the sets in its JSON output.
 */
#include "payroll/PayrollReportData.h"
#include "CliRunner.h"
#include "ReportFixture.h"
#include "core/Errors.h"
#include "services/Database.h"
#include "services/Services.h"
#include "services/SettingsStore.h"
#include "services/Users.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

using namespace personel;
using namespace personel::test;

namespace {

class ReportData : public ::testing::TestWithParam<Backend>
{
protected:
    // A fresh ReportDatabase is made for the backend given by the test parameter before each test
    // body runs.
    void SetUp() override { m_db = std::make_unique<ReportDatabase>(GetParam()); }
    Services& services() { return m_db->services(); }
    // An empty department or group and an employee of 0 mean no narrowing: the unfiltered call
    // returns all eight cards. The error is only expected to be empty, and the set is still
    // returned so the caller can inspect it.
    payroll::ReportSet slips(const QString& department = {}, int employee = 0, const QString& group = {})
    {
        const ReportDates d = reportDates();
        payroll::ReportSet set =
            payroll::paySlipRows(services(), d.month.month(), d.month.year(), department, employee, group);
        EXPECT_TRUE(set.error.isEmpty()) << set.error.toStdString();
        return set;
    }
    static QVariant cell(const payroll::ReportSet& set, int row, const QString& column)
    {
        // indexOf gives -1 for an unknown column, and QList::value returns a default QVariant for
        // any index out of range, so a missing row or column reads as null.
        return set.rows.value(row).value(set.columns.indexOf(column));
    }
    // Collects SICILID per row in the set's own order, so comparisons with ids() also check the
    // report's sorting.
    static QList<int> ids(const payroll::ReportSet& set)
    {
        QList<int> out;
        for (int i = 0; i < set.rows.size(); ++i)
            out << cell(set, i, QStringLiteral("SICILID")).toInt();
        return out;
    }
    std::unique_ptr<ReportDatabase> m_db;
};

} // namespace

TEST_P(ReportData, PaySlipRowsCarryTheCommittedColumnsInTurkishOrder)
{
    const payroll::ReportSet all = slips();
    // The columns are joined by single spaces and given one trailing newline, so the committed
    // file must hold exactly one line ending in a newline.
    QFile f(QStringLiteral(PERSONEL_TEST_DATA "/data/slip_rows_columns.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(all.columns.join(u' ') + u'\n', QString::fromUtf8(f.readAll()));
    // department code, then name: Ali, Çağla, Ömer; İsmail before Ümit; a card without department last
    EXPECT_EQ(ids(all), (QList<int>{6, 1, 3, 2, 5, 7, 4, 8}));
}

TEST_P(ReportData, PaySlipRowsFollowTheChoices)
{
    struct Case
    {
        const char* what;
        QString department;
        int employee;
        QString group;
        QList<int> expected;
    };
    // Employee 2 matches only card 2, and the wildcard case returns nothing, which shows that a
    // chosen department code is compared as text rather than as a LIKE pattern.
    const QList<Case> cases = {
        {"one department", QStringLiteral("01"), 0, {}, {6, 1, 3}},
        {"one employee, compared as a number", {}, 2, {}, {2}},
        {"one group", {}, 0, QStringLiteral("B"), {3, 7, 4}},
        {"a wildcard in a chosen code is taken literally", QStringLiteral("0%"), 0, {}, {}},
        {"all three", QStringLiteral("01"), 3, QStringLiteral("B"), {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(slips(c.department, c.employee, c.group)), c.expected) << c.what;
}

TEST_P(ReportData, PaySlipRowsSumDaysAndItemsByName)
{
    // Employee 1 alone, the card whose days and items the expectations below sum.
    payroll::ReportSet one = slips({}, 1);
    ASSERT_EQ(one.rows.size(), 1);
    // The daily share is the monthly earning over 30 days. If MKAZANC were 3000, the share would
    // be 100, NTUTAR would be expected at 2600 and HTUTAR at 400.
    const double share = cell(one, 0, QStringLiteral("MKAZANC")).toDouble() / 30;
    struct Expect
    {
        const char* column;
        double value;
    };
    // Normal and holiday days add up to the 30 total days (26 + 4), and each amount is the daily
    // share times its days.
    const QList<Expect> expected = {
        {"NGUN", 26},      {"NTUTAR", share * 26}, {"HGUN", 4},       {"HTUTAR", share * 4},
        {"TGUN", 30},      {"PRIM", 1001.25},      {"IKRAMIYE", 500}, {"SYARDIM", 300},
        {"YOLYARDIMI", 0}, {"SENDIKA", 12.5},      {"GUN", 30},       {"RESMIGUN", 0},
    };
    for (const Expect& e : expected)
        EXPECT_NEAR(cell(one, 0, QString::fromLatin1(e.column)).toDouble(), e.value, 0.005) << e.column;
    EXPECT_EQ(cell(one, 0, QStringLiteral("ADISOYADI")).toString(), QString::fromUtf8("Çağla Şen"));
    EXPECT_TRUE(
        cell(one, 0, QStringLiteral("AYADI")).toString().endsWith(QString::fromUtf8(" MAAŞ BORDROSU ")));

    // The travel-allowance pattern is changed to the lowercase "sosyal%". The item it now matches
    // carries the same 300 as SYARDIM, so a match is case-insensitive under Turkish rules.
    services().settings().WriteSetting(QStringLiteral("Bordro"),
                                       QStringLiteral("Hesap Pusulasi Yol Yardimi Deseni"),
                                       QStringLiteral("sosyal%"));
    one = slips({}, 1);
    EXPECT_NEAR(cell(one, 0, QStringLiteral("YOLYARDIMI")).toDouble(), 300, 0.005)
        << "Turkish case-insensitive";
}

TEST_P(ReportData, SummaryCountsCardsByPeriodAndGender)
{
    const ReportDates d = reportDates();
    // monthlySummary with default choices is expected to return six sets, none of them carrying an
    // error.
    const QList<payroll::ReportSet> sets =
        payroll::monthlySummary(services(), d.month.month(), d.month.year(), {});
    ASSERT_EQ(sets.size(), 6);
    for (const payroll::ReportSet& set : sets)
        EXPECT_TRUE(set.error.isEmpty()) << set.name.toStdString() << ' ' << set.error.toStdString();
    const payroll::ReportSet& heads = sets[0];
    // sets[0] holds headings, one row per company; row 2 is the heading for all departments and
    // all payroll types.
    ASSERT_EQ(heads.rows.size(), 3) << "one row per company";
    EXPECT_EQ(cell(heads, 2, QStringLiteral("BASLIK")).toString(),
              QString::fromUtf8("TÜM DEPARTMANLAR   TÜM BORDRO TİPLERİ"));
    // hired on the first day: hired, not at month start; left during the month: both
    struct Count
    {
        const char* column;
        int value;
    };
    const QList<Count> counts = {{"GECENAYBAY", 3},    {"GECENAYBAYAN", 4},    {"ISEGIRENBAY", 1},
                                 {"ISEGIRENBAYAN", 0}, {"ISTENAYRILANBAY", 0}, {"ISTENAYRILANBAYAN", 1},
                                 {"TCALISAN", 8}};
    // Every company row is expected to carry the same counts.
    for (int row = 0; row < 3; ++row)
        for (const Count& c : counts)
            EXPECT_EQ(cell(heads, row, QString::fromLatin1(c.column)).toInt(), c.value) << c.column << row;
    // sets[1] counts payrolls: eight for the month.
    EXPECT_EQ(cell(sets[1], 0, QStringLiteral("BORDRO")).toInt(), 8);
    // a deduction of 50 on three payrolls; items in Turkish order
    const payroll::ReportSet& items = sets[4];
    QStringList names;
    for (int i = 0; i < items.rows.size(); ++i)
        names << cell(items, i, QStringLiteral("EKADI")).toString();
    // The item names are sorted under Turkish collation, so "İ" items come before "P".
    EXPECT_EQ(names, QString::fromUtf8("İCRA KESİNTİSİ|İKRAMİYE|PRİM|Sosyal Yardım Yakacak").split(u'|'));
    // The first item totals 3 × -50 = -150.
    EXPECT_NEAR(cell(items, 0, QStringLiteral("EKTUTAR")).toDouble(), -150, 0.005);
    // card 8's department does not exist: not in the per-type set
    EXPECT_EQ(cell(sets[5], 0, QStringLiteral("PSAYI")).toInt() +
                  cell(sets[5], 1, QStringLiteral("PSAYI")).toInt(),
              7);
}

TEST_P(ReportData, PerDepartmentSummarySumsBasesWithoutPremiumToo)
{
    const ReportDates d = reportDates();
    payroll::SummaryChoices one;
    one.department = QStringLiteral("01");
    // TSSKMATRAH of sets[2] for department 01 from monthlySummary serves as the baseline sum that
    // only counts cards paying a premium.
    const double premiumOnly =
        cell(payroll::monthlySummary(services(), d.month.month(), d.month.year(), one)[2], 0,
             QStringLiteral("TSSKMATRAH"))
            .toDouble();
    // summaryPerDepartment returns one list of sets per department; three are expected here.
    const QList<QList<payroll::ReportSet>> all =
        payroll::summaryPerDepartment(services(), d.month.month(), d.month.year(), {});
    ASSERT_EQ(all.size(), 3);
    const double every = cell(all[0][2], 0, QStringLiteral("TSSKMATRAH")).toDouble();
    // The per-department total includes card 6, which pays no premium, so it must exceed the
    // baseline by more than 30000.
    EXPECT_GT(every, premiumOnly + 30000) << "card 6 pays no premium";
    EXPECT_EQ(cell(all[0][0], 0, QStringLiteral("BASLIK")).toString(),
              QString::fromUtf8("Departman : Üretim   TÜM BORDRO TİPLERİ"));
    // The per-department variant of sets[5] has no PSAYI column at all.
    EXPECT_FALSE(all[0][5].columns.contains(QStringLiteral("PSAYI")));

    // With this setting on, leaving the group unchosen must throw. ADD_FAILURE is reached only if
    // the call returns normally.
    services().settings().WriteSetting(QStringLiteral("Icmal"),
                                       QString::fromUtf8("Icmalde Grup Seçmek Zorunlu"), QStringLiteral("1"));
    try {
        payroll::summaryPerDepartment(services(), d.month.month(), d.month.year(), {});
        ADD_FAILURE() << "a group is required";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Grubu Seçiniz..."));
    }
}

TEST_P(ReportData, TypedConditionNarrowsAndCannotWrite)
{
    const ReportDates d = reportDates();
    payroll::SummaryChoices c;
    // The typed extra condition is an SQL fragment that can use the P alias; restricting it to
    // cards 1 and 2 leaves two payrolls.
    c.extra = QStringLiteral("P.SICILID IN (1, 2)");
    EXPECT_EQ(cell(payroll::monthlySummary(services(), d.month.month(), d.month.year(), c)[1], 0,
                   QStringLiteral("BORDRO"))
                  .toInt(),
              2);
    // Counts PBORDRO rows straight through the fixture's database, giving -1 if the query yields
    // no row.
    const auto count = [&] {
        QSqlQuery q = m_db->db().newQuery();
        m_db->db().exec(q, QStringLiteral("SELECT COUNT(*) FROM PBORDRO"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int before = count();
    // One fragment appends a second statement and the other reads another table. Each set must
    // report an error, and failedSets must give five messages with the "Query Calismadi" prefix.
    for (const char* extra : {"1 = 1; DELETE FROM PBORDRO", "1 = (SELECT COUNT(*) FROM CONFIG)"}) {
        c.extra = QString::fromUtf8(extra);
        const QList<payroll::ReportSet> sets =
            payroll::monthlySummary(services(), d.month.month(), d.month.year(), c);
        for (const payroll::ReportSet& set : sets)
            EXPECT_FALSE(set.error.isEmpty()) << extra << ' ' << set.name.toStdString();
        EXPECT_EQ(payroll::failedSets(sets).size(), 5);
        EXPECT_TRUE(payroll::failedSets(sets).first().startsWith(QStringLiteral("Query Calismadi : ")));
    }
    // The PBORDRO row count must be the same after both attempts.
    EXPECT_EQ(count(), before);
}

TEST_P(ReportData, SalaryDeductionsListElevenLinesInOrder)
{
    const ReportDates d = reportDates();
    // Deductions mode for company 1, the last argument, returns three sets.
    const QList<payroll::ReportSet> sets = payroll::salaryReport(services(), d.month.month(), d.month.year(),
                                                                 payroll::SalaryMode::Deductions, {}, 1);
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(sets[0].columns, (QStringList{QStringLiteral("TUR"), QStringLiteral("SSKISCI")}));
    // The deduction list has eleven lines in a fixed order, from social insurance employee share
    // down to the union deduction of 12.5, matching card 1's SENDIKA.
    ASSERT_EQ(sets[0].rows.size(), 11);
    EXPECT_EQ(cell(sets[0], 0, QStringLiteral("TUR")).toString(), QString::fromUtf8("SOSYAL SİGORTA İŞÇİ"));
    EXPECT_EQ(cell(sets[0], 10, QStringLiteral("TUR")).toString(), QString::fromUtf8("SENDİKA KESİNTİSİ"));
    EXPECT_NEAR(cell(sets[0], 10, QStringLiteral("SSKISCI")).toDouble(), 12.5, 0.005);
    EXPECT_EQ(cell(sets[1], 0, QStringLiteral("FIRMA")).toString(), QString::fromUtf8("Alfa Tekstil A.Ş."));
    EXPECT_NEAR(cell(sets[2], 0, QStringLiteral("SENDIKA")).toDouble(), 12.5, 0.005);
    // Department mode with company 0 returns one row per department, plus one row for the cards
    // without a department.
    const QList<payroll::ReportSet> depts = payroll::salaryReport(services(), d.month.month(), d.month.year(),
                                                                  payroll::SalaryMode::Department, {}, 0);
    EXPECT_EQ(depts[0].rows.size(), 4) << "three departments and the cards without one";
}

TEST_P(ReportData, AllowancePayrollNeedsAMinimumWageAndLeavesMonthsWithoutPayrollEmpty)
{
    const ReportDates d = reportDates();
    // allowancePayroll for company 1 returns two sets: a header with the annual wage, and one row
    // per employee.
    const QList<payroll::ReportSet> sets =
        payroll::allowancePayroll(services(), d.month.month(), d.month.year(), 1);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_TRUE(sets[1].error.isEmpty()) << sets[1].error.toStdString();
    EXPECT_NEAR(cell(sets[0], 0, QStringLiteral("YILLIKAUCRET")).toDouble(), 240030, 0.005);
    ASSERT_EQ(sets[1].rows.size(), 4);
    // an employee's months without a payroll stay empty
    for (int m = 1; m <= 12; ++m) {
        // A month counts as paid when it is the report month, or the previous month when both fall
        // in the same year. For a January report only AGIT1 may be non-null.
        const bool paid = m == d.month.month() ||
                          (d.previousMonth.year() == d.month.year() && m == d.previousMonth.month());
        EXPECT_EQ(cell(sets[1], 0, QStringLiteral("AGIT%1").arg(m)).isNull(), !paid) << m;
    }

    // A sort setting carrying a second statement must be refused, with an error message that names
    // the unknown text.
    services().settings().WriteSetting(QStringLiteral("Bordro"),
                                       QStringLiteral("Asgari Gecim Hesaplama Siralama"),
                                       QStringLiteral("PSICIL.ADI;DROP TABLE PBORDRO"));
    try {
        payroll::allowancePayroll(services(), d.month.month(), d.month.year(), 1);
        ADD_FAILURE() << "an unknown sort column is named";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DROP TABLE"))) << e.message().toStdString();
    }
    // After a valid sort is restored, a year five ahead has no minimum wage, and the call must
    // throw the parameters message.
    services().settings().WriteSetting(QStringLiteral("Bordro"),
                                       QStringLiteral("Asgari Gecim Hesaplama Siralama"),
                                       QStringLiteral("PSICIL.ADI"));
    try {
        payroll::allowancePayroll(services(), d.month.month(), d.month.year() + 5, 1);
        ADD_FAILURE() << "no minimum wage";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(
                                   "Asgari Ücret Brüt Tutarı Sıfır Olamaz.Parametrelerden Kontrol Ediniz.."));
    }
}

TEST_P(ReportData, CommandReachesEverySet)
{
    // A first user must exist so that the environment's user "S" with an empty password can sign
    // in to the command-line program.
    Users(services()).ensureFirstUser();
    const ReportDates d = reportDates();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PERSONEL_USER"), QStringLiteral("S"));
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QString());
    // These arguments point the program at this test's data directory and database and select the
    // payroll report-data command.
    const QStringList common = {
        QStringLiteral("--data-dir"), m_db->database().tempPath() + QStringLiteral("/data"),
        QStringLiteral("--db"),       m_db->database().url(),
        QStringLiteral("payroll"),    QStringLiteral("report-data")};
    // The period is passed as yyyy-MM of the report month, with JSON output for company 1.
    const QStringList period = {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--period"),
                                d.month.toString(QStringLiteral("yyyy-MM")), QStringLiteral("--json")};
    struct Case
    {
        QStringList args;
        int sets;
    };
    // Each subcommand is paired with the number of top-level keys, one per set, expected in its
    // JSON object.
    const QList<Case> cases = {
        {{"summary"}, 6},
        {{"salary", "--mode", "dept"}, 1},
        {{"salary", "--mode", "deductions", "--active-company"}, 3},
        {{"allowance"}, 2},
        {{"timesheet"}, 1},
        {{"withholding"}, 1},
        {{"slip-rows", "--dept", "01"}, 1},
        {{"slip", "--id", "1"}, 3},
    };
    for (const Case& c : cases) {
        const CliResult r = runPersonelCli(common + c.args + period, env);
        ASSERT_EQ(r.exitCode, 0) << c.args.join(u' ').toStdString() << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(o.size(), c.sets) << c.args.join(u' ').toStdString();
        // Every output must carry a non-empty frDB array.
        EXPECT_FALSE(o.value(QStringLiteral("frDB")).toArray().isEmpty()) << c.args.join(u' ').toStdString();
    }
    // summary-dept nests its output under "departments", one entry for each of the three
    // departments summaryPerDepartment gives.
    const CliResult r = runPersonelCli(common + QStringList{QStringLiteral("summary-dept")} + period, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8())
                  .object()
                  .value(QStringLiteral("departments"))
                  .toArray()
                  .size(),
              3);
}

PERSONEL_DB_TEST_SUITE(ReportData);
