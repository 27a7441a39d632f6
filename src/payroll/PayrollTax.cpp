/*
 * Computes income tax over an interval of a cumulative yearly base, using the bracket limits
 * GVLIMITk and rates GVORANk of a parameter row, and gathers the payroll's other tax helpers
 * around it. TaxBrackets::tax walks brackets 1..count and adds each bracket's share, as found by
 * part, times its percentage rate. The exemption helpers settle binary noise at a millionth before
 * rounding to the kuruş. The payroll-row helpers read KUMDEVIR, GVMATRAHk and GVDILIMkY.
 */
#include "payroll/PayrollTax.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace personel::payroll {

double TaxBrackets::limit(int k) const
{
    return param.num(QStringLiteral("GVLIMIT%1").arg(k));
}

double TaxBrackets::rate(int k) const
{
    return param.num(QStringLiteral("GVORAN%1").arg(k));
}

TaxBrackets::Part TaxBrackets::part(int k, double before, double cumulative) const
{
    // Only the last bracket can be open, and only while openTop is set; an open bracket never
    // reads its own limit, so any base above limit(count - 1) lands in it.
    const bool top = openTop && k == count;
    if (k == 1) {
        if (top)
            return {true, std::max(0.0, cumulative - before)};
        if (before < limit(1))
            return {true, std::min(cumulative, limit(1)) - before};
        return {};
    }
    if (top) {
        if (cumulative > limit(k - 1))
            return {true, cumulative - std::max(before, limit(k - 1))};
        return {};
    }
    // Worked: with limits 100 and 200, before 90 and cumulative 150, bracket 1 gives 100 - 90 = 10
    // and bracket 2 gives 150 - 100 = 50. Bracket 3 is not reached because 150 is not above 200.
    // That makes 60 in all, the whole interval.
    if (cumulative > limit(k - 1) && before <= limit(k))
        return {true, std::min(cumulative, limit(k)) - std::max(before, limit(k - 1))};
    return {};
}

double TaxBrackets::tax(double before, double cumulative) const
{
    double t = 0;
    for (int k = 1; k <= count; ++k) {
        const Part p = part(k, before, cumulative);
        if (p.reached)
            t += p.part * rate(k) / 100;
    }
    return t;
}

bool minimumWageExemptionsOn(const Row& param)
{
    return param.flag(QStringLiteral("AUISTISNA"));
}

double minimumWageTaxBase(const Row& param)
{
    const double rate = param.num(QStringLiteral("SSKISKAZA")) + param.num(QStringLiteral("SSKANALIK")) +
                        param.num(QStringLiteral("SSKHASTALIK")) + param.num(QStringLiteral("SSKMALULYAS")) +
                        param.num(QStringLiteral("ISSIZLIK"));
    const double gross = param.num(QStringLiteral("AUBUYUK"));
    // Example: a gross of 1,000 with rates adding up to 15 gives 1,000 - 150 = 850.
    return gross - gross * rate / 100;
}

// The tax of an interval of cumulative bases carries binary noise (22,104.675 x 20 % comes out a
// hair below 4,420.935); settled at a millionth first, an exact half goes up as it does on paper.
double exemptionKurus(double amount)
{
    return centRound(std::round(amount * 1e6) / 1e6);
}

double exemptPart(double exemption, double own)
{
    const double rounded = exemptionKurus(exemption);
    if (own <= 0)
        return 0;
    // An own amount of 100.004 against an exemption of 100 rounds to 100.00, so the whole 100.004
    // is exempt. A non-positive own amount has nothing to exempt.
    return exemptionKurus(own) <= rounded ? own : rounded;
}

double treasuryIncentivePoints(const Row& param)
{
    // Only a null column falls back to 5; a stored 0 stays 0.
    return param.isNull(QStringLiteral("HAZINEINDPUAN")) ? 5.0 : param.num(QStringLiteral("HAZINEINDPUAN"));
}

double cumulativeTaxBase(const Row& payroll)
{
    double c = payroll.num(QStringLiteral("KUMDEVIR"));
    for (int k = 1; k <= 5; ++k)
        c += payroll.num(QStringLiteral("GVMATRAH%1").arg(k));
    return c;
}

QString bracketExplanation(const Row& payroll)
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const bool fifth =
        payroll.num(QStringLiteral("GVMATRAH5")) != 0 || payroll.num(QStringLiteral("GVDILIM5Y")) != 0;
    QString text = QString::fromUtf8("Gelir Vergisi Dilimleri :\n-------------------------\n");
    for (int k = 1; k <= (fifth ? 5 : 4); ++k) {
        const double rate = payroll.num(QStringLiteral("GVDILIM%1Y").arg(k));
        const double part = payroll.num(QStringLiteral("GVMATRAH%1").arg(k));
        // The widths 2 and 4 pad on the left. The rate is a percentage, so a rate of 15 on a part
        // of 1.000,00 prints 150,00 in Turkish number format.
        text += QStringLiteral("%1. Dilim %2/100*%3 = %4\n")
                    .arg(k)
                    .arg(tr.toString(rate, 'f', 0), 2)
                    .arg(tr.toString(part, 'f', 2), 4)
                    .arg(tr.toString(rate * part / 100, 'f', 2), 4);
    }
    return text + QStringLiteral("------------------------");
}

} // namespace personel::payroll
