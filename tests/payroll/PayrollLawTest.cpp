// The income-tax law since 2022: five brackets, minimum-wage exemptions instead of the allowance,
// the Treasury incentive points. Figures are the published ones of 2025 and 2026.
#include "PayrollFixtures.h"
#include "payroll/PayrollKktc.h"
#include "payroll/PayrollTax.h"

#include <gtest/gtest.h>

using namespace personel;
using namespace personel::payroll;
using namespace personel::payroll::test;

namespace {

double num(const PayrollOutput& out, const char* column)
{
    return out.payroll.num(QString::fromLatin1(column));
}

#define EXPECT_MONEY(a, b) EXPECT_NEAR((a), (b), 1e-6)

struct Law
{
    int year;
    double minimumWage;
    double limits[4];
};

const Law y2025{2025, 26005.50, {158000, 330000, 1200000, 4300000}};
const Law y2026{2026, 33030.00, {190000, 400000, 1500000, 5300000}};

// The year's parameter row with the exemptions switched on, and a monthly gross-paid wage.
PayrollInput lawInput(const Law& law, double gross, bool exemptions = true)
{
    PayrollInput in = standardInput();
    in.activeYear = law.year;
    Row& p = in.param;
    p.set(QStringLiteral("YIL"), law.year);
    p.set(QStringLiteral("AUBUYUK"), law.minimumWage);
    p.set(QStringLiteral("SSKTABAN"), law.minimumWage);
    p.set(QStringLiteral("SSKTAVAN"), law.minimumWage * 7.5);
    for (int k = 1; k <= 4; ++k)
        p.set(QStringLiteral("GVLIMIT%1").arg(k), law.limits[k - 1]);
    p.set(QStringLiteral("GVLIMIT5"), 0.0); // the top bracket needs no limit
    const double rates[] = {15, 20, 27, 35, 40};
    for (int k = 1; k <= 5; ++k)
        p.set(QStringLiteral("GVORAN%1").arg(k), rates[k - 1]);
    p.set(QStringLiteral("AUISTISNA"), exemptions ? 1 : 0);
    in.payroll.set(QStringLiteral("YIL"), law.year);
    in.payroll.set(QStringLiteral("UCRET"), gross);
    in.card.set(QStringLiteral("UCRET"), gross);
    return in;
}

// Twelve months in a row, each starting from the bases the earlier months stored.
QList<PayrollOutput> runYear(PayrollInput in, const PayrollSettings& st = {}, PayrollRules* rules = nullptr)
{
    QList<PayrollOutput> months;
    const Row initial = in.payroll;
    double earlier = 0;
    for (int m = 1; m <= 12; ++m) {
        in.payroll = initial;
        in.payroll.set(QStringLiteral("AY"), m);
        in.earlierTaxBase = earlier;
        in.earlierMinimumWageBase = (m - 1) * minimumWageTaxBase(in.param);
        ScriptedPrompts prompts;
        PayrollEngine engine(st, prompts, rules);
        months.append(engine.calculate(in));
        for (int k = 1; k <= 5; ++k)
            earlier += months.last().payroll.num(QStringLiteral("GVMATRAH%1").arg(k));
    }
    return months;
}

} // namespace

TEST(MinimumWageExemption, FullYearOnAFixedGross)
{
    // 2025 at 50,000: base 42,500 a month. The minimum wage's base (22,104.675) crosses the first
    // limit in August, the employee's own base in April and the second limit in August.
    // 2026 at 40,000: base 34,000; the minimum wage crosses in July, the employee in June and,
    // above 400,000, in December.
    struct Month
    {
        double exemption, ownTax;
    };
    struct Case
    {
        const Law* law;
        double gross, stampExemption;
        Month months[12];
    };
    const Case cases[] = {
        {&y2025,
         50000,
         197.38,
         {{3315.70, 6375},
          {3315.70, 6375},
          {3315.70, 6375},
          {3315.70, 6975},
          {3315.70, 8500},
          {3315.70, 8500},
          {3315.70, 8500},
          {4257.57, 9200},
          {4420.94, 11475},
          {4420.94, 11475},
          {4420.94, 11475},
          {4420.94, 11475}}},
        {&y2026,
         40000,
         250.70,
         {{4211.33, 5100},
          {4211.33, 5100},
          {4211.33, 5100},
          {4211.33, 5100},
          {4211.33, 5100},
          {4211.33, 5800},
          {4537.75, 6800},
          {5615.10, 6800},
          {5615.10, 6800},
          {5615.10, 6800},
          {5615.10, 6800},
          {5615.10, 7360}}},
    };
    for (const Case& c : cases) {
        PayrollInput in = lawInput(*c.law, c.gross);
        // The allowance is replaced whatever the card and the global setting say.
        in.card.set(QStringLiteral("AGHESAPLA"), 1);
        in.card.set(QStringLiteral("AGIES"), 1);
        const QList<PayrollOutput> year = runYear(in);
        const double base = minimumWageTaxBase(in.param);
        for (int m = 0; m < 12; ++m) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.law->year).arg(m + 1).toStdString());
            const PayrollOutput& out = year[m];
            const Month& e = c.months[m];
            const double duty = c.gross * 7.59 / 1000;
            EXPECT_MONEY(num(out, "AUKUMMATRAH"), m * base);
            EXPECT_MONEY(num(out, "GVTOPLAMINDSIZ"), e.ownTax);
            EXPECT_MONEY(num(out, "AUGVISTISNA"), e.exemption);
            EXPECT_MONEY(num(out, "GVTOPLAM"), e.ownTax - e.exemption);
            EXPECT_MONEY(num(out, "DVTOPLAMISTSIZ"), duty);
            EXPECT_MONEY(num(out, "AUDVISTISNA"), c.stampExemption);
            EXPECT_MONEY(num(out, "DVTOPLAM"), duty - c.stampExemption);
            EXPECT_MONEY(num(out, "AGIT"), 0);
            EXPECT_MONEY(num(out, "AGIORAN"), 0);
            EXPECT_MONEY(num(out, "NETUCRET"),
                         c.gross * 0.85 - (e.ownTax - e.exemption) - (duty - c.stampExemption));
        }
    }
}

TEST(MinimumWageExemption, MinimumWageEarnerPaysNoTaxAndGetsTheOfficialNet)
{
    PayrollSettings rounding;
    rounding.centRounding = true;
    struct Case
    {
        const Law* law;
        double net;
    };
    for (const Case& c : {Case{&y2025, 22104.67}, Case{&y2026, 28075.50}}) {
        const QList<PayrollOutput> year = runYear(lawInput(*c.law, c.law->minimumWage), rounding);
        for (int m = 0; m < 12; ++m) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.law->year).arg(m + 1).toStdString());
            EXPECT_GT(num(year[m], "GVTOPLAMINDSIZ"), 3000);
            EXPECT_EQ(num(year[m], "GVTOPLAM"), 0);
            EXPECT_EQ(num(year[m], "DVTOPLAM"), 0);
            EXPECT_EQ(num(year[m], "NETUCRET"), c.net);
            EXPECT_EQ(num(year[m], "NETODENEN"), c.net);
        }
    }
}

TEST(MinimumWageExemption, ExemptionsOfAMinimumWageEarnerAreStoredAsPublished)
{
    // The own tax of a minimum-wage earner is the minimum wage's own, so the exemption covers it as
    // a whole: the exemptions are stored to the kuruş as published (binary arithmetic gives
    // 4,211.3249... for 4,211.325), and nothing is left to pay, with or without cent rounding.
    struct Case
    {
        const Law* law;
        int from, to;
        double incomeTax, stampDuty;
    };
    const Case cases[] = {
        {&y2025, 1, 7, 3315.70, 197.38}, {&y2025, 8, 8, 4257.57, 197.38}, {&y2025, 9, 12, 4420.94, 197.38},
        {&y2026, 1, 6, 4211.33, 250.70}, {&y2026, 7, 7, 4537.75, 250.70}, {&y2026, 8, 12, 5615.10, 250.70},
    };
    for (const bool rounding : {false, true}) {
        PayrollSettings st;
        st.centRounding = rounding;
        for (const Case& c : cases) {
            const QList<PayrollOutput> year = runYear(lawInput(*c.law, c.law->minimumWage), st);
            for (int m = c.from; m <= c.to; ++m) {
                SCOPED_TRACE(
                    QStringLiteral("%1-%2 rounding %3").arg(c.law->year).arg(m).arg(rounding).toStdString());
                const PayrollOutput& out = year[m - 1];
                EXPECT_EQ(num(out, "AUGVISTISNA"), c.incomeTax);
                EXPECT_EQ(num(out, "AUDVISTISNA"), c.stampDuty);
                EXPECT_EQ(num(out, "GVTOPLAM"), 0);
                EXPECT_EQ(num(out, "DVTOPLAM"), 0);
            }
        }
    }
}

TEST(MinimumWageExemption, PartOfAMonthGetsItsShare)
{
    // Fifteen days of thirty: half the minimum wage is exempt, at the full month's bracket position.
    PayrollInput in = lawInput(y2025, 50000);
    in.payroll.set(QStringLiteral("AY"), 3);
    in.workRows = {WorkRow{1, Normal, 13, 0, 13}, WorkRow{2, Hafta, 2, 0, 2}};
    in.earlierMinimumWageBase = 2 * minimumWageTaxBase(in.param);
    ScriptedPrompts prompts;
    const PayrollOutput out = PayrollEngine({}, prompts).calculate(in);
    EXPECT_MONEY(num(out, "SSKESASGUN"), 15);
    EXPECT_MONEY(num(out, "AUGVISTISNA"), 1657.85);   // 22,104.675 / 2 x 15 %
    EXPECT_MONEY(num(out, "AUDVISTISNA"), 98.69);     // 13,002.75 x 7.59 per mille
    EXPECT_MONEY(num(out, "DVTOPLAMISTSIZ"), 189.75); // the half month's 25,000
}

TEST(MinimumWageExemption, RowWithoutTheSwitchComputesAsBefore)
{
    // A 2021 row of four brackets and the allowance: the official net of the 2021 minimum wage with
    // the allowance, and none of the exemption columns.
    PayrollInput in = standardInput();
    in.activeYear = 2021;
    in.payroll.set(QStringLiteral("YIL"), 2021);
    in.payroll.set(QStringLiteral("AY"), 1);
    in.payroll.set(QStringLiteral("UCRET"), 3577.50);
    in.card.set(QStringLiteral("AGHESAPLA"), 1);
    const double limits[] = {24000, 53000, 190000, 650000};
    for (int k = 1; k <= 4; ++k)
        in.param.set(QStringLiteral("GVLIMIT%1").arg(k), limits[k - 1]);
    in.param.set(QStringLiteral("GVORAN5"), 0.0);
    in.param.set(QStringLiteral("AGITUTAR"), 3577.50);
    in.param.set(QStringLiteral("SSKTABAN"), 3577.50);
    in.param.set(QStringLiteral("AUBUYUK"), 3577.50);
    PayrollSettings rounding;
    rounding.centRounding = true;
    ScriptedPrompts prompts;
    const PayrollOutput out = PayrollEngine(rounding, prompts).calculate(in);
    EXPECT_MONEY(num(out, "GVTOPLAMINDSIZ"), 456.13125);
    EXPECT_MONEY(num(out, "AGIT"), 268.31);
    EXPECT_MONEY(num(out, "GVTOPLAM"), 187.82);
    EXPECT_MONEY(num(out, "SSKISCI"), 500.85);
    EXPECT_MONEY(num(out, "ISSISCI"), 35.78);
    EXPECT_MONEY(num(out, "DVTOPLAM"), 27.15);
    EXPECT_MONEY(num(out, "TKESINTI"), 751.60);
    EXPECT_MONEY(num(out, "NETUCRET"), 2825.90);
    for (const char* c : {"AUKUMMATRAH", "AUGVISTISNA", "AUDVISTISNA", "DVTOPLAMISTSIZ", "HAZINEINDTUTAR"})
        EXPECT_TRUE(out.payroll.isNull(QString::fromLatin1(c))) << c;
}

TEST(IncomeTaxBrackets, FifthBracketAndOpenTop)
{
    // The month's base of 600,000 at 2025 is 570,743.81 (the premiums stop at the ceiling).
    const QList<PayrollOutput> year = runYear(lawInput(y2025, 600000));
    const double base = 600000 - 195041.25 * 0.15;
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m + 1);
        double parts = 0;
        for (int k = 1; k <= 5; ++k)
            parts += year[m].payroll.num(QStringLiteral("GVMATRAH%1").arg(k));
        EXPECT_MONEY(parts, base); // nothing falls out of every bracket
    }
    // August crosses 4,300,000; from September on everything is at 40 %.
    EXPECT_MONEY(num(year[7], "GVMATRAH4"), 4300000 - 7 * base);
    EXPECT_MONEY(num(year[7], "GVMATRAH5"), 8 * base - 4300000);
    for (int m = 8; m < 12; ++m) {
        EXPECT_MONEY(num(year[m], "GVMATRAH5"), base);
        EXPECT_MONEY(num(year[m], "GVDILIM5Y"), 40);
        EXPECT_MONEY(num(year[m], "GVTOPLAMINDSIZ"), base * 0.40);
        EXPECT_MONEY(num(year[m], "GVTOPLAM"), base * 0.40 - 4420.94);
    }

    // Tax of a cumulative interval under the 2025 limits (fifth limit 5,000,000 for the
    // Northern Cyprus case, whose top limit is meant to be beyond any income).
    struct Case
    {
        const char* name;
        bool kktc;
        double rate5, before, cumulative, tax;
    };
    Row param = lawInput(y2025, 0).param;
    param.set(QStringLiteral("GVLIMIT5"), 5000000.0);
    for (const Case& c : {
             Case{"four brackets: the fourth is open", false, 0, 4200000, 4400000, 70000},
             Case{"five brackets", false, 40, 4200000, 4400000, 75000},
             Case{"first bracket only", false, 40, 0, 100000, 15000},
             Case{"the fifth is open", false, 40, 0, 6000000, 2058000},
             Case{"Northern Cyprus taxes nothing above its fifth limit", true, 40, 0, 6000000, 1658000},
         }) {
        SCOPED_TRACE(c.name);
        Row p = param;
        p.set(QStringLiteral("GVORAN5"), c.rate5);
        PayrollRules turkish;
        KktcRules kktc(true);
        const PayrollRules& rules = c.kktc ? static_cast<const PayrollRules&>(kktc) : turkish;
        const TaxBrackets brackets{p, rules.bracketCount(p), rules.openTopBracket()};
        EXPECT_MONEY(brackets.tax(c.before, c.cumulative), c.tax);
    }
}

TEST(IncomeTaxBrackets, ExplanationShowsTheFifthBracketWhenUsed)
{
    Row p;
    p.set(QStringLiteral("KUMDEVIR"), 4000000.0);
    p.set(QStringLiteral("GVMATRAH4"), 300000.0);
    p.set(QStringLiteral("GVDILIM4Y"), 35.0);
    p.set(QStringLiteral("GVMATRAH5"), 1234.5);
    p.set(QStringLiteral("GVDILIM5Y"), 40.0);
    EXPECT_MONEY(cumulativeTaxBase(p), 4301234.5);
    EXPECT_EQ(bracketExplanation(p), QString::fromUtf8("Gelir Vergisi Dilimleri :\n"
                                                       "-------------------------\n"
                                                       "1. Dilim  0/100*0,00 = 0,00\n"
                                                       "2. Dilim  0/100*0,00 = 0,00\n"
                                                       "3. Dilim  0/100*0,00 = 0,00\n"
                                                       "4. Dilim 35/100*300.000,00 = 105.000,00\n"
                                                       "5. Dilim 40/100*1.234,50 = 493,80\n"
                                                       "------------------------"));
    p.set(QStringLiteral("GVMATRAH5"), 0.0);
    p.set(QStringLiteral("GVDILIM5Y"), QVariant());
    EXPECT_FALSE(bracketExplanation(p).contains(QStringLiteral("5. Dilim")));
}

TEST(TreasuryIncentive, PointsOfTheParameterRowOnTheBaseOfLaw5510)
{
    struct Case
    {
        const char* law;
        QVariant points;
        QVariant expected; // null: not applicable
    };
    for (const Case& c : {
             Case{"05510", QVariant(), 50000 * 0.05},
             Case{"05510", 2.0, 50000 * 0.02},
             Case{"5510", 5.0, 50000 * 0.05},
             Case{"00000", 5.0, QVariant()},
             Case{"", QVariant(), QVariant()},
         }) {
        SCOPED_TRACE(c.law);
        PayrollInput in = lawInput(y2025, 50000);
        in.card.set(QStringLiteral("EBKANUN"), QString::fromLatin1(c.law));
        in.param.set(QStringLiteral("HAZINEINDPUAN"), c.points);
        ScriptedPrompts prompts;
        const PayrollOutput out = PayrollEngine({}, prompts).calculate(in);
        if (c.expected.isNull())
            EXPECT_TRUE(out.payroll.isNull(QStringLiteral("HAZINEINDTUTAR")));
        else
            EXPECT_MONEY(num(out, "HAZINEINDTUTAR"), c.expected.toDouble());
        // It is reported, not deducted: the employer premium is the same either way.
        EXPECT_MONEY(num(out, "SSKISVE"), 50000 * 0.205);
    }
}

TEST(MinimumWageExemption, NetPaidWageIsGrossedUpWithTheExemptions)
{
    struct Case
    {
        const Law* law;
        int month;
        double net, gross;
    };
    for (const Case& c : {
             Case{&y2026, 1, 28075.50, 33030.00}, // the minimum wage's net gives its gross
             Case{&y2025, 8, 40000, 0},           // the month whose exemption changes
         }) {
        SCOPED_TRACE(c.month);
        PayrollInput in = lawInput(*c.law, c.net);
        in.payroll.set(QStringLiteral("UCRETTIP"), QStringLiteral("NET"));
        in.payroll.set(QStringLiteral("AY"), c.month);
        in.earlierMinimumWageBase = (c.month - 1) * minimumWageTaxBase(in.param);
        in.earlierTaxBase = (c.month - 1) * 42500;
        ScriptedPrompts prompts;
        const PayrollOutput out = PayrollEngine({}, prompts).calculate(in);
        if (c.gross != 0) {
            EXPECT_NEAR(num(out, "AYLIKBRUT"), c.gross, 0.01);
        }
        EXPECT_NEAR(num(out, "NETUCRET"), c.net, 0.01);
        EXPECT_GT(num(out, "AUGVISTISNA"), 0);
    }
}
