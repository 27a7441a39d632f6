#include "payroll/PayrollReportData.h"
#include "ReportFixture.h"
#include "services/Services.h"
#include "services/SettingsStore.h"

#include <QFile>

using namespace personel;
using namespace personel::test;

namespace {

class ReportData : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override { m_db = std::make_unique<ReportDatabase>(GetParam()); }
    Services& services() { return m_db->services(); }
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
        return set.rows.value(row).value(set.columns.indexOf(column));
    }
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
    payroll::ReportSet one = slips({}, 1);
    ASSERT_EQ(one.rows.size(), 1);
    const double share = cell(one, 0, QStringLiteral("MKAZANC")).toDouble() / 30;
    struct Expect
    {
        const char* column;
        double value;
    };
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

    services().settings().WriteSetting(QStringLiteral("Bordro"),
                                       QStringLiteral("Hesap Pusulasi Yol Yardimi Deseni"),
                                       QStringLiteral("sosyal%"));
    one = slips({}, 1);
    EXPECT_NEAR(cell(one, 0, QStringLiteral("YOLYARDIMI")).toDouble(), 300, 0.005)
        << "Turkish case-insensitive";
}

PERSONEL_DB_TEST_SUITE(ReportData);
