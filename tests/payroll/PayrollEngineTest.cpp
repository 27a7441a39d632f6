/*
 * Exercises PayrollEngine end to end: each test starts from standardInput(), changes a few card,
 * parameter, payroll or row values, runs a calculation and checks named columns of the output
 * payroll row. The run helper builds a fresh engine per call, so no state carries from one case to
 * the next except what a test passes in, such as previousMonth or a reused output row.
 * ScriptedPrompts both answers the engine's questions and records its questions and info messages,
 * which lets tests check the dialogue as well as the numbers. Several tests also call the static
 * helpers and grossForNet directly.
 */
#include "PayrollFixtures.h"
#include "core/Errors.h"
#include "payroll/PayrollKktc.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace personel;
using namespace personel::payroll;
using namespace personel::payroll::test;

namespace {

// Wraps UTF-8 literals so the expected messages with Turkish letters compare equal to the engine's
// QString text.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs one calculation with default settings unless given; when no prompts are passed, a local
// ScriptedPrompts with no scripted answers is used and its record is thrown away.
PayrollOutput run(const PayrollInput& in, const PayrollSettings& st = {}, ScriptedPrompts* prompts = nullptr)
{
    // Must outlive the engine's calculate call, because the engine is handed a reference to it.
    ScriptedPrompts local;
    PayrollEngine engine(st, prompts ? *prompts : local);
    return engine.calculate(in);
}

// Reads a numeric column of the output payroll row by its Latin-1 name.
double num(const PayrollOutput& out, const char* column)
{
    return out.payroll.num(QString::fromLatin1(column));
}

// Amounts built from a daily wage carry binary noise far below a cent.
#define EXPECT_MONEY(a, b) EXPECT_NEAR((a), (b), 1e-6)

} // namespace

// centRound takes no decimals argument, so every case expects it to round to two places whatever
// c.decimals is, while moneyRound uses c.decimals.
TEST(PayrollRounding, MoneyAndCentRounding)
{
    struct Case
    {
        double amount;
        int decimals;
        double money;
        double cent;
    };
    // 1.005 is stored as a double just below 1.005, so moneyRound gives 1.0 while centRound gives
    // 1.01. With 0 decimals, 2.5 goes to 3.0 but -2.5 goes to -2.0, so a half rounds toward
    // positive infinity rather than away from zero.
    for (const Case& c : {
             Case{1.234, 2, 1.23, 1.23},
             Case{1.005, 2, 1.0, 1.01},
             Case{0.125, 2, 0.13, 0.13}, // an exact half goes up
             Case{2.5, 0, 3.0, 2.5},
             Case{2.4, 0, 2.0, 2.4},
             Case{-2.5, 0, -2.0, -2.5},
             Case{1234.5678, 2, 1234.57, 1234.57},
         }) {
        EXPECT_DOUBLE_EQ(moneyRound(c.amount, c.decimals), c.money) << c.amount << " / " << c.decimals;
        EXPECT_DOUBLE_EQ(centRound(c.amount), c.cent) << c.amount;
    }
}

// The cases expect the first bracket to end at a cumulative base of 70,000 and the second at
// 150,000. With 60,000 earlier, 10,000 fills the first bracket and 7,000 spills into the second,
// giving 10,000 × 15 % + 7,000 × 20 % = 2,900. With 140,000 earlier, the tax is 10,000 × 20 % +
// 7,000 × 27 % = 3,890.
TEST(PayrollBrackets, PartsAndRatesOfTheCumulativeBase)
{
    // The month's taxable base is 20,000 - 2,800 - 200 = 17,000.
    struct Case
    {
        double earlier;
        const char* hired;
        double cardCumulative;
        double parts[4];
        double rates[4];
        double tax;
    };
    // The expected rates show that a bracket holding a part gets its rate from the engine (15, 20,
    // 27), while a bracket with no part keeps the stored value 11 to 14 that the loop below
    // writes.
    for (const Case& c : {
             Case{0, "2020-05-04", 0, {17000, 0, 0, 0}, {15, 12, 13, 14}, 2550},
             Case{60000, "2020-05-04", 0, {10000, 7000, 0, 0}, {15, 20, 13, 14}, 2900},
             Case{140000, "2020-05-04", 0, {0, 10000, 7000, 0}, {11, 20, 27, 14}, 3890},
             // a previous employer's base counts in the year of hiring only
             Case{0, "2024-01-15", 60000, {10000, 7000, 0, 0}, {15, 20, 13, 14}, 2900},
             Case{0, "2023-01-15", 60000, {17000, 0, 0, 0}, {15, 12, 13, 14}, 2550},
         }) {
        PayrollInput in = standardInput();
        in.earlierTaxBase = c.earlier;
        in.card.set(QStringLiteral("ISEGIRIS"), QString::fromLatin1(c.hired));
        in.card.set(QStringLiteral("KUMULATIFVM"), c.cardCumulative);
        // Stores 11, 12, 13 and 14 as the bracket rates, so any rate the engine leaves untouched
        // can be told apart from one it sets.
        for (int k = 1; k <= 4; ++k)
            in.payroll.set(QStringLiteral("GVDILIM%1Y").arg(k), 10.0 + k);
        const PayrollOutput out = run(in);
        SCOPED_TRACE(c.earlier);
        EXPECT_MONEY(num(out, "GVMATRAH"), 17000);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_MONEY(out.payroll.num(QStringLiteral("GVMATRAH%1").arg(k)), c.parts[k - 1]) << k;
            EXPECT_MONEY(out.payroll.num(QStringLiteral("GVDILIM%1Y").arg(k)), c.rates[k - 1]) << k;
        }
        EXPECT_MONEY(num(out, "GVTOPLAMINDSIZ"), c.tax);
        // KUMDEVIR is expected to be the earlier base plus the card's KUMULATIFVM only when the
        // hiring date falls in the fixture's payroll year. This is why the last case, hired a year
        // before, ends with the same parts as a new employee.
        EXPECT_MONEY(num(out, "KUMDEVIR"),
                     c.earlier +
                         (QString::fromLatin1(c.hired).startsWith(u8("2024")) ? c.cardCumulative : 0));
    }
}

// The expected rates follow 50 for the employee, +10 for a spouse, +7.5 for each of the first two
// children and +5 for each further child, counting at most allowanceMaxChildren. For example, a
// spouse and 5 children with a maximum of 4 gives 60 + 15 + 10 = 85, and with a maximum of 2 gives
// 75.
TEST(PayrollAllowance, RateBySpouseAndChildren)
{
    PayrollSettings st;
    struct Case
    {
        bool spouse;
        int children;
        int maxChildren;
        double rate;
    };
    for (const Case& c : {Case{false, 0, 4, 50}, Case{true, 0, 4, 60}, Case{true, 2, 4, 75},
                          Case{false, 3, 4, 70}, Case{true, 5, 4, 85}, Case{true, 5, 2, 75}}) {
        // st is reused across cases, so this value must be set on every iteration.
        st.allowanceMaxChildren = c.maxChildren;
        EXPECT_MONEY(PayrollEngine::allowanceRate(st, c.spouse, c.children), c.rate)
            << c.spouse << ' ' << c.children;
    }
    // Both amounts equal base × rate / 100 × 15 / 100: 10,000 × 0.85 × 0.15 = 1,275, and 3,577.5 ×
    // 0.5 × 0.15 = 268.3125.
    EXPECT_MONEY(PayrollEngine::allowanceAmount(st, 10000, 85), 1275);
    EXPECT_MONEY(PayrollEngine::allowanceAmount(st, 3577.5, 50), 268.31); // 268.3125 to cents
}

// Sets a wage of 10,000 so the tax is low. The allowance base of 20,000 at 85 % would give 2,550,
// which is more than the tax it is set against.
TEST(PayrollAllowance, IsCutToTheTaxAndClearedWhenNotWanted)
{
    PayrollInput in = standardInput();
    in.payroll.set(QStringLiteral("UCRET"), 10000.0);
    in.param.set(QStringLiteral("AGITUTAR"), 20000.0);
    in.card.set(QStringLiteral("AGHESAPLA"), 1);
    in.card.set(QStringLiteral("AGIES"), 1);
    in.card.set(QStringLiteral("AGICCK"), 4);
    // AGIES and AGICCK on the card give a spouse and 4 children, hence the 85 % rate.
    PayrollOutput out = run(in);
    EXPECT_MONEY(num(out, "GVTOPLAMINDSIZ"), 1275); // 15 % of 8,500
    EXPECT_MONEY(num(out, "AGIORAN"), 85);
    // The allowance is capped at the tax before it, so GVTOPLAM, the tax after the allowance, ends
    // at zero rather than going negative.
    EXPECT_MONEY(num(out, "AGIT"), 1275); // 2,550 cut to the tax
    EXPECT_MONEY(num(out, "GVTOPLAM"), 0);

    // With AGHESAPLA off, a stale AGIT left in the stored row must be cleared, otherwise the
    // earlier 999 would still reduce the tax.
    in.card.set(QStringLiteral("AGHESAPLA"), 0);
    in.payroll.set(QStringLiteral("AGIT"), 999.0);
    out = run(in);
    EXPECT_MONEY(num(out, "AGIT"), 0);
    EXPECT_MONEY(num(out, "AGIORAN"), 0);
    EXPECT_MONEY(num(out, "GVTOPLAM"), 1275);
}

// Any SSK base above the ceiling is kept for at most the two following months. The BIRAYONCDVR
// columns hold what came from one month back and the IKIAYONCDVR columns what came from two months
// back; the ...KUL columns record how much of each was used.
TEST(PayrollCarryOver, ExcessAboveTheCeilingLivesTwoMonths)
{
    // Ceiling 21,000. March: wage 20,000 + bonus 2,000; April 20,400; May 20,600; June 20,000.
    const auto month = [](int m, double wage, double bonus, const std::optional<Row>& previous) {
        PayrollInput in = standardInput();
        in.param.set(QStringLiteral("SSKTAVAN"), 21000.0);
        in.payroll.set(QStringLiteral("AY"), m);
        in.payroll.set(QStringLiteral("UCRET"), wage);
        if (bonus != 0)
            in.itemRows = {ItemRow{0, Ikramiye, bonus, 0}};
        in.previousMonth = previous;
        return run(in).payroll;
    };
    // 22,000 against the ceiling of 21,000 leaves 1,000 in ARTMATRAH, and the base is capped at
    // 21,000.
    const Row march = month(3, 20000, 2000, std::nullopt);
    EXPECT_MONEY(march.num(QStringLiteral("ARTMATRAH")), 1000);
    EXPECT_MONEY(march.num(QStringLiteral("SSKMATRAH")), 21000);
    // 600 of March's 1,000 fills April's 20,400 up to the ceiling; the remaining 400 is handed on.
    const Row april = month(4, 20400, 0, march);
    EXPECT_MONEY(april.num(QStringLiteral("BIRAYONCDVR")), 1000);
    EXPECT_MONEY(april.num(QStringLiteral("BIRAYONCDVRKUL")), 600);
    EXPECT_MONEY(april.num(QStringLiteral("IKIAYONCDVRKUL")), 0);
    EXPECT_MONEY(april.num(QStringLiteral("SSKMATRAH")), 21000);
    EXPECT_MONEY(april.num(QStringLiteral("ISSMATRAH")), 21000);
    // May takes March's leftover 400 as the two-month-old carry and uses all of it, reaching
    // 21,000 again.
    const Row may = month(5, 20600, 0, april);
    EXPECT_MONEY(may.num(QStringLiteral("IKIAYONCDVR")), 400);
    EXPECT_MONEY(may.num(QStringLiteral("IKIAYONCDVRKUL")), 400);
    EXPECT_MONEY(may.num(QStringLiteral("BIRAYONCDVRKUL")), 0);
    EXPECT_MONEY(may.num(QStringLiteral("SSKMATRAH")), 21000);
    // Nothing from March survives into June, so the wage alone is the base.
    const Row june = month(6, 20000, 0, may);
    EXPECT_MONEY(june.num(QStringLiteral("IKIAYONCDVRKUL")), 0);
    EXPECT_MONEY(june.num(QStringLiteral("BIRAYONCDVRKUL")), 0);
    EXPECT_MONEY(june.num(QStringLiteral("SSKMATRAH")), 20000);
    // A new year carries nothing, even when handed December's row.
    const Row january = month(1, 20000, 0, march);
    // Passing March's row as the previous month for January checks that the year boundary, not the
    // row passed in, decides whether anything is carried.
    EXPECT_MONEY(january.num(QStringLiteral("BIRAYONCDVR")), 0);
    EXPECT_MONEY(january.num(QStringLiteral("SSKMATRAH")), 20000);
}

TEST(PayrollBases, FloorRaiseAndHalfMonth)
{
    struct Case
    {
        double wage;
        double normalDays, restDays;
        bool raise;
        const char* disability;
        double sskMatrah, issMatrah, gvIndirim;
    };
    // The day fraction is (normal + rest days) / 30. Case 3 has 15 days, so f = 0.5: the SSK
    // ceiling of 75,000 becomes 37,500 and the disability deduction for "1" goes from 1,000 to
    // 500. Case 4 shows the 10,000 floor halved to 5,000, while ISSMATRAH keeps the half wage of
    // 2,000 and is never raised.
    for (const Case& c : {
             // With raiseToFloor on, an 8,000 wage is raised to the 10,000 floor for the SSK base
             // only; the next case turns it off and keeps 8,000.
             Case{8000, 26, 4, true, "", 10000, 8000, 0},
             Case{8000, 26, 4, false, "", 8000, 8000, 0},
             Case{200000, 13, 2, true, "1", 37500, 37500, 500}, // f = 0.5 halves ceiling and deduction
             Case{4000, 13, 2, true, "3", 5000, 2000, 150},     // and the floor
             Case{20000, 26, 4, true, "2", 20000, 20000, 600},
         }) {
        // UCRET is the monthly wage, and the base scales with the listed days, so the work rows
        // decide the fraction.
        PayrollInput in = standardInput();
        in.payroll.set(QStringLiteral("UCRET"), c.wage);
        in.workRows = {WorkRow{1, Normal, c.normalDays, 0, c.normalDays},
                       WorkRow{2, Hafta, c.restDays, 0, c.restDays}};
        in.card.set(QStringLiteral("SAKATLIK"), QString::fromLatin1(c.disability));
        PayrollSettings st;
        st.raiseToFloor = c.raise;
        const PayrollOutput out = run(in, st);
        SCOPED_TRACE(c.wage);
        EXPECT_MONEY(num(out, "SSKESASGUN"), c.normalDays + c.restDays);
        EXPECT_MONEY(num(out, "SSKMATRAH"), c.sskMatrah);
        EXPECT_MONEY(num(out, "ISSMATRAH"), c.issMatrah);
        EXPECT_MONEY(num(out, "GVINDIRIM"), c.gvIndirim);
        EXPECT_MONEY(num(out, "SSKISCI"), c.sskMatrah * 14 / 100);
    }
}

// Each case sets one incentive path on the card. The expected amounts show the employer share is
// 20.5 % of 10,000 = 2,050 and the employee share is 14 % = 1,400. SSKTOPLAM is the employee share
// plus the employer share after relief, for example 1,400 + 1,025 = 2,425 for a 50 % relief.
TEST(PayrollIncentive, EmployerPremiumRelief)
{
    struct Case
    {
        const char* name;
        int disabled, disabledRate, age, ageRate;
        const char* law;
        double wage;
        bool raise;
        QVariant oran;
        double tutar, isve, toplam;
        bool message;
    };
    // An empty QVariant is the expected SSKINDORAN when no incentive applies; the checks compare
    // both its null state and its integer value.
    const QVariant none;
    // In "never negative" the relief of 2,050 is larger than the employer share on 8,000 (1,640).
    // SSKISVE is held at 0, but SSKTOPLAM is 1,120 + 1,640 - 2,050 = 710, so the total still takes
    // the full relief.
    for (const Case& c : {
             Case{"disabled 100", 1, 100, 0, 0, "", 10000, true, 100, 2050, 0, 1400, false},
             Case{"disabled 50", 1, 50, 0, 0, "", 10000, true, 50, 1025, 1025, 2425, false},
             Case{"age 20", 0, 0, 1, 20, "", 10000, true, 20, 410, 1640, 3040, false},
             Case{"law 5921", 0, 0, 0, 0, "05921", 10000, true, 100, 2050, 0, 1400, false},
             Case{"none", 0, 0, 0, 0, "", 10000, true, none, 0, 2050, 3450, false},
             Case{"never negative", 1, 100, 0, 0, "", 8000, false, 100, 2050, 0, 710, false},
             // an invalid percent applies nothing and keeps the stored incentive columns
             Case{"invalid disabled", 1, 30, 0, 0, "", 10000, true, 80, 5, 2050, 3450, true},
             Case{"invalid age", 0, 0, 1, 30, "", 10000, true, 80, 5, 2050, 3450, true},
         }) {
        PayrollInput in = standardInput();
        in.payroll.set(QStringLiteral("UCRET"), c.wage);
        // These stored values let the invalid-percent cases show that the engine leaves SSKINDORAN
        // at 80 and SSKINDTUTAR at 5 instead of overwriting them.
        in.payroll.set(QStringLiteral("SSKINDORAN"), 80);
        in.payroll.set(QStringLiteral("SSKINDTUTAR"), 5.0);
        in.card.set(QStringLiteral("OZURLUHESAPLANSIN"), c.disabled);
        in.card.set(QStringLiteral("OZURLUORAN"), c.disabledRate);
        in.card.set(QStringLiteral("YASHESAPLANSIN"), c.age);
        in.card.set(QStringLiteral("YASORAN"), c.ageRate);
        in.card.set(QStringLiteral("EBKANUN"), QString::fromLatin1(c.law));
        PayrollSettings st;
        st.raiseToFloor = c.raise;
        ScriptedPrompts prompts;
        const PayrollOutput out = run(in, st, &prompts);
        SCOPED_TRACE(c.name);
        // A null oran converts to 0 with toInt, so the "none" case expects both a null value and a
        // zero integer.
        EXPECT_EQ(out.payroll.value(QStringLiteral("SSKINDORAN")).isNull(), c.oran.isNull());
        EXPECT_EQ(out.payroll.integer(QStringLiteral("SSKINDORAN")), c.oran.toInt());
        EXPECT_MONEY(num(out, "SSKINDTUTAR"), c.tutar);
        EXPECT_MONEY(num(out, "SSKISVE"), c.isve);
        EXPECT_MONEY(num(out, "SSKTOPLAM"), c.toplam);
        EXPECT_GE(num(out, "SSKISVE"), 0);
        EXPECT_EQ(prompts.infos.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(
                prompts.infos.first().contains(c.disabled ? u8("Özürlü İndirimi") : u8("Yaş İndirimi")));
        }
    }
}

// An Icra item of 500 with neither base flag set is a deduction. It shows up as EKKAZANC -500 and
// lowers TKAZANC and NETUCRET, but every base, tax and SSK share must match the plain run.
TEST(PayrollItems, DeductionWithoutBaseFlagsLowersOnlyThePay)
{
    const PayrollOutput base = run(standardInput());
    PayrollInput in = standardInput();
    in.itemRows = {ItemRow{7, Icra, 500, 0}};
    const PayrollOutput out = run(in);
    EXPECT_MONEY(num(out, "EKKAZANC"), -500);
    EXPECT_MONEY(num(out, "TKAZANC"), 19500);
    EXPECT_MONEY(num(out, "NETUCRET"), num(base, "NETUCRET") - 500);
    for (const char* c :
         {"SSKMATRAH", "ISSMATRAH", "DVMATRAH", "GVMATRAH", "GVTOPLAM", "DVTOPLAM", "SSKISCI"})
        EXPECT_MONEY(num(out, c), num(base, c)) << c;
}

// Each of these columns is applied after NETUCRET, so 123.45 comes off NETODENEN alone. A fresh
// input per column keeps the amounts from adding up across iterations.
TEST(PayrollItems, DebtsAdvanceAndRoundingChangeOnlyThePayment)
{
    const PayrollOutput base = run(standardInput());
    for (const char* column : {"ONCEKIBORC", "ONCEKIBORC2", "ONCEKIBORC3", "ONCEKIBORC4", "ONCEKIBORC5",
                               "ONCEKIBORC6", "ONCEKIBORC7", "ONCEKIAVANS", "YUVARLAMA"}) {
        PayrollInput in = standardInput();
        in.payroll.set(QString::fromLatin1(column), 123.45);
        const PayrollOutput out = run(in);
        EXPECT_MONEY(num(out, "NETUCRET"), num(base, "NETUCRET")) << column;
        EXPECT_MONEY(num(out, "NETODENEN"), num(base, "NETODENEN") - 123.45) << column;
    }
}

// 27 + 4 = 31 base days triggers a question. Answering yes throws AppError, and the question text
// ends with the day count.
TEST(PayrollDays, ThirtyOneDaysAsksAndStopsOnlyWhenConfirmed)
{
    PayrollInput in = standardInput();
    // Both days columns are set to 27, so the total of 31 comes from these two rows alone.
    in.workRows = {WorkRow{1, Normal, 27, 0, 27}, WorkRow{2, Hafta, 4, 0, 4}};
    ScriptedPrompts yes;
    yes.answers = {true};
    try {
        // No output comes back from this call; reaching the FAIL line means the engine went on
        // despite the yes answer.
        run(in, {}, &yes);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), u8("SSK Esas Günü 30 Günden Fazla Olamaz"));
    }
    EXPECT_EQ(yes.questions, QStringList{u8("SSK Esas Günü 30 Günden Fazla Olamaz ! 31")});

    ScriptedPrompts no;
    no.answers = {false};
    // Answering no lets the calculation go on with 31 days, so MKAZANC is 31 daily wages of 20,000
    // / 30. The empty answers list shows that exactly one question was asked.
    const PayrollOutput out = run(in, {}, &no);
    EXPECT_MONEY(num(out, "SSKESASGUN"), 31);
    EXPECT_NEAR(num(out, "MKAZANC"), 31 * 20000.0 / 30, 1e-6);
    EXPECT_TRUE(no.answers.empty());
}

// With CALSAATI zero the daily wage is not recomputed: the stored 100 stays, MKAZANC is 100 × 30 =
// 3,000, and the engine reports an info message instead of failing.
TEST(PayrollDays, MissingWorkingDaysKeepTheDailyWage)
{
    PayrollInput in = standardInput();
    in.param.set(QStringLiteral("CALSAATI"), 0.0);
    in.payroll.set(QStringLiteral("GUNLUKBRUT"), 100.0);
    ScriptedPrompts prompts;
    const PayrollOutput out = run(in, {}, &prompts);
    EXPECT_MONEY(num(out, "GUNLUKBRUT"), 100);
    EXPECT_MONEY(num(out, "MKAZANC"), 3000);
    ASSERT_FALSE(prompts.infos.isEmpty());
    EXPECT_EQ(prompts.infos.first(), u8("Çalışma Gün ve Saatlerini Belirleyiniz"));
}

// Net-to-gross is solved by a search. The cases cross the second tax bracket (65,000 earlier plus
// this month's base passes 70,000), go above the SSK ceiling, and cover a half month, where 11 + 4
// = 15 days yields half the contract net.
TEST(PayrollNetToGross, ReachesTheContractNet)
{
    struct Case
    {
        double net;
        double earlier;
        double normalDays;
        double expectedNet;
    };
    for (const Case& c : {
             Case{10000, 0, 26, 10000}, Case{10000, 65000, 26, 10000}, // crosses into the second bracket
             Case{80000, 0, 26, 80000},                                // above the social-security ceiling
             Case{10000, 0, 11, 5000}, // 15 weighted days: half the month's net
         }) {
        PayrollInput in = standardInput();
        in.payroll.set(QStringLiteral("UCRETTIP"), QStringLiteral("NET"));
        in.payroll.set(QStringLiteral("UCRET"), c.net);
        in.earlierTaxBase = c.earlier;
        in.workRows = {WorkRow{1, Normal, c.normalDays, 0, c.normalDays}, WorkRow{2, Hafta, 4, 0, 4}};
        const PayrollOutput out = run(in);
        SCOPED_TRACE(c.net + c.earlier + c.normalDays);
        // The search returns its last guess after the correction, so the net lands within a cent.
        EXPECT_LT(std::fabs(num(out, "NETUCRET") - c.expectedNet), 0.01);
        // Checks that the search actually produced a gross above the net, not the net itself.
        EXPECT_GT(num(out, "AYLIKBRUT"), c.net);
    }
}

// Where every rate is flat, net = 0.71491 × gross, so the gross can be checked exactly against
// 10,000 / 0.71491.
TEST(PayrollNetToGross, LinearStretchIsExactAndWeightedDaysCountHours)
{
    // Within the first bracket and below the ceiling the net is 71.491 % of the gross.
    PayrollInput in = standardInput();
    in.payroll.set(QStringLiteral("UCRETTIP"), QStringLiteral("NET"));
    in.payroll.set(QStringLiteral("UCRET"), 10000.0);
    const PayrollOutput out = run(in);
    EXPECT_NEAR(num(out, "AYLIKBRUT"), 10000 / 0.71491, 1e-6);

    // 7.5 hours of overtime at 1.5 count as 1.5 weighted days: 28.5 + 1.5 = 30.
    in.workRows = {WorkRow{1, Normal, 24.5, 0, 24.5}, WorkRow{2, Hafta, 4, 0, 4},
                   WorkRow{3, FazlaMesai, 0, 7.5, 0}};
    const Row p(in.payroll);
    // grossForNet is called directly with a Row copied from the payroll, so the overtime rows
    // count toward the weighted days without a full run.
    EXPECT_NEAR(grossForNet(PayrollSettings{}, in, p, 10000), 10000 / 0.71491, 1e-6);
}

// Item rows given only a net (100 and 300) get gross amounts in the same 1 : 3 ratio, and their
// ids are kept in the output.
TEST(PayrollNetToGross, NetItemsShareTheExtraGrossByTheirNet)
{
    PayrollInput in = standardInput();
    in.payroll.set(QStringLiteral("UCRETTIP"), QStringLiteral("NET"));
    in.payroll.set(QStringLiteral("UCRET"), 10000.0);
    in.itemRows = {ItemRow{11, Performans, 0, 100}, ItemRow{12, Ikramiye, 0, 300}};
    const PayrollOutput out = run(in);
    ASSERT_EQ(out.itemRows.size(), 2);
    // itemRows keep their input order, so index 1 is the 300 item.
    EXPECT_NEAR(out.itemRows.at(1).tutar, 3 * out.itemRows.at(0).tutar, 1e-6);
    // On the linear stretch the extra gross is the net divided by 0.71491.
    EXPECT_NEAR(out.itemRows.at(0).tutar + out.itemRows.at(1).tutar, 400 / 0.71491, 1e-6);
    EXPECT_EQ(out.itemRows.at(0).id, 11);
}

// A Performans pay item on the card with 1,000 is taken only when validMonths is empty or contains
// the fixture's month wrapped in commas. If it is taken, it replaces the stored row (id 5, 77).
// The gunluk flag prorates by 13 + 2 = 15 days to 500, and maasoran adds 0.1 × 20,000 to give
// 3,000.
TEST(PayrollCardItems, TakenForValidMonthsAndProrated)
{
    struct Case
    {
        const char* validMonths;
        bool gunluk;
        double maasoran;
        double expected; // gross of the taken item; < 0: not taken
    };
    for (const Case& c : {
             Case{"", false, 0, 1000}, Case{",3,12,", false, 0, 1000},
             Case{"3,12", false, 0, -1}, // without the outer commas no month matches
             Case{",6,12,", false, 0, -1}, Case{"", true, 0, 500}, // 15 base days
             Case{"", false, 0.1, 3000},                           // + 10 % of the 20,000 gross
         }) {
        // A fresh input per case matters because the loop below changes payItems in place.
        PayrollInput in = standardInput();
        in.workRows = {WorkRow{1, Normal, 13, 0, 13}, WorkRow{2, Hafta, 2, 0, 2}};
        in.payroll.set(QStringLiteral("AYLIKBRUT"), 20000.0);
        for (PayItem& i : in.payItems)
            if (i.id == Performans) {
                i.tutar = 1000;
                i.validMonths = QString::fromLatin1(c.validMonths);
                i.gunluk = c.gunluk;
                i.maasoran = c.maasoran;
            }
        // EKKESINTI on the card is the same in every case, so the outcomes depend only on the pay
        // item's own fields.
        in.card.set(QStringLiteral("EKKESINTI"), QStringLiteral(",4,"));
        in.itemRows = {ItemRow{5, Performans, 77, 0}};
        const PayrollOutput out = run(in);
        SCOPED_TRACE(c.validMonths);
        ASSERT_EQ(out.itemRows.size(), 1);
        // When the item is not taken, the stored row must come through unchanged, with its id and
        // amount.
        if (c.expected < 0) {
            EXPECT_EQ(out.itemRows.first().id, 5);
            EXPECT_MONEY(out.itemRows.first().tutar, 77);
        } else {
            EXPECT_EQ(out.itemRows.first().id, 0) << "the card's item replaces the stored row";
            EXPECT_MONEY(out.itemRows.first().tutar, c.expected);
        }
    }
}

// A PayrollRules subclass overrides three hooks. monthlyBrackets drops the cumulative base, so
// KUMDEVIR is 0 despite 60,000 earlier, and the whole 16,800 falls in the first bracket. A 2 %
// unemployment rate gives ISSISCI 400. The allowance hook zeroes AGIT, so tax after allowance
// equals tax before it.
TEST(PayrollHooks, RulesReplaceTheTurkishOnes)
{
    struct Monthly : PayrollRules
    {
        bool monthlyBrackets() const override { return true; }
        void allowance(Row& p) override { p.set(QStringLiteral("AGIT"), 0.0); }
        void unemploymentRates(Row& p, const Row&) override { p.set(QStringLiteral("ISSISCIY"), 2.0); }
    } rules;
    PayrollInput in = standardInput();
    in.earlierTaxBase = 60000;
    in.card.set(QStringLiteral("AGHESAPLA"), 1);
    ScriptedPrompts prompts;
    // Rules are passed as a pointer and must outlive the engine's calculate call.
    PayrollEngine engine(PayrollSettings{}, prompts, &rules);
    const PayrollOutput out = engine.calculate(in);
    EXPECT_MONEY(num(out, "KUMDEVIR"), 0);
    EXPECT_MONEY(num(out, "ISSISCI"), 400);
    EXPECT_MONEY(num(out, "GVMATRAH1"), 16800); // 20,000 - 2,800 - 400 taxed on its own
    EXPECT_MONEY(num(out, "AGIT"), 0);
    EXPECT_MONEY(num(out, "GVTOPLAM"), num(out, "GVTOPLAMINDSIZ"));
}

// For the KKTC rules the deductions are 20,000 - 2,800 - 1,000 fund - 12,000 / 12 personal - 200
// spouse - 100 children = 14,900, taxed at 15 % to 2,235. In a half month the base is 10,000 -
// 1,400 - 500 - 1,000 - 200 - 100 = 6,800, because the personal deduction is not halved.
// Deductions larger than the base leave a base of 0.
TEST(PayrollKktc, PersonalAllowancesFifthBracketAndNoAllowance)
{
    struct Case
    {
        const char* name;
        double normalDays;
        double yearlyAllowance;
        double limitScale; // 1: the standard brackets; 0: five small brackets of 2,000
        double gvMatrah, parts5, tax;
    };
    for (const Case& c : {
             // 20,000 - 2,800 - 1,000 fund = 16,200; - 1,000 personal - 200 spouse - 2 x 100 / 2 children
             Case{"full month", 26, 12000, 1, 14900, 0, 2235},
             Case{"half month keeps the personal deduction", 11, 12000, 1, 6800, 0, 1020},
             Case{"deductions above the base", 26, 1.0e6, 1, 0, 0, 0},
             Case{"fifth bracket", 26, 12000, 0, 14900, 2000, 2740},
         }) {
        // KktcRules are built with true here; the expected KUMDEVIR of 0 shows that the 60,000
        // earlier base is not used.
        PayrollInput in = standardInput();
        in.earlierTaxBase = 60000; // ignored: brackets per month
        in.workRows = {WorkRow{1, Normal, c.normalDays, 0, c.normalDays}, WorkRow{2, Hafta, 4, 0, 4}};
        in.param.set(QStringLiteral("KKTCYILLIKMUAFIYET"), c.yearlyAllowance);
        in.param.set(QStringLiteral("KKTCESINDIRIMI"), 20.0);
        in.param.set(QStringLiteral("KKTCKUCUKCOCUKIND"), 10.0);
        if (c.limitScale == 0)
            for (int k = 1; k <= 5; ++k)
                in.param.set(QStringLiteral("GVLIMIT%1").arg(k), 2000.0 * k);
        // The card flags and rates feed the spouse, children and fund deductions; AGHESAPLA is on
        // only to show that AGIT stays 0 under these rules.
        in.card.set(QStringLiteral("KKTCESINDIRIMI"), 1);
        in.card.set(QStringLiteral("KKTCESCALISIYOR"), 1);
        in.card.set(QStringLiteral("KKTCKUCUKCOCUK"), 2);
        in.card.set(QStringLiteral("KKTCIHTISCIORAN"), 5.0);
        in.card.set(QStringLiteral("KKTCIHTISVEORAN"), 5.0);
        in.card.set(QStringLiteral("AGHESAPLA"), 1);
        KktcRules rules(true);
        ScriptedPrompts prompts;
        PayrollEngine engine(PayrollSettings{}, prompts, &rules);
        const PayrollOutput out = engine.calculate(in);
        SCOPED_TRACE(c.name);
        // KKTCKISISELINDIRIM is the yearly allowance over 12 in every case, the half month
        // included.
        EXPECT_MONEY(num(out, "KKTCKISISELINDIRIM"), c.yearlyAllowance / 12);
        EXPECT_MONEY(num(out, "GVMATRAH"), c.gvMatrah);
        EXPECT_MONEY(num(out, "GVMATRAH5"), c.parts5);
        EXPECT_MONEY(num(out, "GVTOPLAMINDSIZ"), c.tax);
        EXPECT_MONEY(num(out, "GVTOPLAM"), c.tax);
        EXPECT_MONEY(num(out, "AGIT"), 0);
        EXPECT_MONEY(num(out, "KUMDEVIR"), 0);
        if (c.limitScale == 0) {
            EXPECT_MONEY(num(out, "GVDILIM5Y"), 40);
        }
        // A second calculation of its own output gives the same deductions.
        PayrollInput again = in;
        // Feeding the output row back in checks that deductions already written to the row are not
        // taken a second time.
        again.payroll = out.payroll;
        const PayrollOutput twice = engine.calculate(again);
        EXPECT_MONEY(num(twice, "KKTCCOCUKINDIRIMI"), num(out, "KKTCCOCUKINDIRIMI"));
        EXPECT_MONEY(num(twice, "GVMATRAH"), num(out, "GVMATRAH"));
    }
}

// The stored SSKGUN is kept only on a recalculation that has a value. Otherwise monthDayCount,
// here 17, is used, including on a recalculation where the stored value is null.
TEST(PayrollDays, DayCountOfTheMonthUnlessRecalculated)
{
    struct Case
    {
        bool recalculation;
        QVariant stored;
        double expected;
    };
    for (const Case& c : {Case{false, 12.0, 17}, Case{true, 12.0, 12}, Case{true, QVariant(), 17}}) {
        PayrollInput in = standardInput();
        in.monthDayCount = 17;
        in.recalculation = c.recalculation;
        in.payroll.set(QStringLiteral("SSKGUN"), c.stored);
        EXPECT_EQ(run(in).payroll.num(QStringLiteral("SSKGUN")), c.expected) << c.recalculation;
    }
}

// UCRETSTATU picks how UCRET turns into AYLIKBRUT: AY as is, GUN × 30 (700 → 21,000), SAAT × 225
// (100 → 22,500), while an unknown status keeps the stored 12,345. Any nonzero newWageMarker takes
// GRUCRET instead.
TEST(PayrollWage, MonthlyGrossByWageStatus)
{
    struct Case
    {
        const char* status;
        double wage;
        int newWageMarker;
        double gross;
    };
    for (const Case& c :
         {Case{"AY", 20000, 0, 20000}, Case{"GUN", 700, 0, 21000}, Case{"SAAT", 100, 0, 22500},
          Case{"X", 20000, 0, 12345}, // an unknown status keeps the stored gross
          Case{"AY", 20000, 1, 25000}, Case{"AY", 20000, 99999, 25000}}) {
        // GRUCRET and AYLIKBRUT are stored with distinct values, so the result shows which source
        // the engine used.
        PayrollInput in = standardInput();
        in.payroll.set(QStringLiteral("UCRETSTATU"), QString::fromLatin1(c.status));
        in.payroll.set(QStringLiteral("UCRET"), c.wage);
        in.payroll.set(QStringLiteral("GRUCRET"), 25000.0);
        in.payroll.set(QStringLiteral("AYLIKBRUT"), 12345.0);
        in.newWageMarker = c.newWageMarker;
        const PayrollOutput out = run(in);
        SCOPED_TRACE(c.status);
        EXPECT_MONEY(num(out, "AYLIKBRUT"), c.gross);
        EXPECT_MONEY(num(out, "GUNLUKBRUT"), c.gross / 30);
        EXPECT_MONEY(num(out, "MKAZANC"), c.gross);
        // Only marker 99999 fills GNETODENEN, with the same value as NETODENEN; every other marker
        // leaves it null.
        EXPECT_EQ(out.payroll.isNull(QStringLiteral("GNETODENEN")), c.newWageMarker != 99999);
        if (c.newWageMarker == 99999) {
            EXPECT_MONEY(num(out, "GNETODENEN"), num(out, "NETODENEN"));
        }
    }
}

// Six paid-leave days are valued apart from the 24 other days. With a 75,000 ceiling the leave
// base is 6 / 30 × 20,000 = 4,000 and SSKMATRAHN is 16,000. With a 15,000 ceiling and
// leaveAtCeiling on, the leave is 6 / 30 × 15,000 = 3,000, SSKMATRAHN is 24 / 30 × 15,000 =
// 12,000, and MKAZANC becomes 16,000 + 3,000 = 19,000.
TEST(PayrollLeave, PaidLeaveKeepsItsOwnBaseAndMayBeValuedAtTheCeiling)
{
    struct Case
    {
        double ceiling;
        bool atCeiling;
        double mkazanc, uizn, sskMatrah, sskMatrahN;
    };
    for (const Case& c :
         {Case{75000, false, 20000, 4000, 20000, 16000}, Case{75000, true, 20000, 4000, 20000, 16000},
          Case{15000, true, 19000, 3000, 15000, 12000}}) {
        PayrollInput in = standardInput();
        in.param.set(QStringLiteral("SSKTAVAN"), c.ceiling);
        in.workRows = {WorkRow{1, Normal, 20, 0, 20}, WorkRow{2, Hafta, 4, 0, 4},
                       WorkRow{3, UcretliIzin, 6, 0, 6}};
        PayrollSettings st;
        st.leaveAtCeiling = c.atCeiling;
        const PayrollOutput out = run(in, st);
        SCOPED_TRACE(c.ceiling + c.atCeiling);
        EXPECT_MONEY(num(out, "UIGUN"), 6);
        EXPECT_MONEY(num(out, "SSKESASGUN"), 30);
        // The second case shows leaveAtCeiling changes nothing while the wage stays below the
        // ceiling.
        EXPECT_MONEY(num(out, "MKAZANC"), c.mkazanc);
        EXPECT_MONEY(num(out, "SSKMATRAHUIZN"), c.uizn);
        EXPECT_MONEY(num(out, "SSKMATRAH"), c.sskMatrah);
        EXPECT_MONEY(num(out, "SSKMATRAHN"), c.sskMatrahN);
        EXPECT_MONEY(num(out, "SSKISCIUIZN"), c.uizn * 14 / 100);
        EXPECT_MONEY(num(out, "SSKISVEUIZN"), c.uizn * 20.5 / 100);
        EXPECT_MONEY(num(out, "SSKTOPLAM"), c.sskMatrahN * 34.5 / 100 + c.uizn * 34.5 / 100);
    }
}
