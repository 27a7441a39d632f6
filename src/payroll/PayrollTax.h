#pragma once

#include "payroll/PayrollRow.h"

#include <QString>

namespace personel::payroll {

// The income-tax brackets of a parameter row over a cumulative yearly base.
struct TaxBrackets
{
    struct Part
    {
        bool reached = false;
        double part = 0;
    };

    const Row& param;
    int count = 4;
    // A base above the highest limit in use is taxed at the highest rate instead of falling out of
    // every bracket.
    bool openTop = true;

    double limit(int k) const;
    double rate(int k) const;
    // Bracket k (1-based) of the base interval (before, cumulative].
    Part part(int k, double before, double cumulative) const;
    // Tax of the whole interval.
    double tax(double before, double cumulative) const;
};

// Minimum-wage exemptions of income tax and stamp duty, switched on per parameter row.
bool minimumWageExemptionsOn(const Row& param);
// The minimum wage's own income-tax base: the gross minimum wage less the employee's
// social-security and unemployment shares at the row's standard rates.
double minimumWageTaxBase(const Row& param);
// The part of an own amount that an exemption covers. Both are compared in kuruş: an own amount
// that rounds to no more than the rounded exemption is exempt as a whole, so a minimum-wage earner
// is left with nothing to pay rather than a fraction of a kuruş.
double exemptPart(double exemption, double own);
// An exemption amount to the kuruş, as published: settled at a millionth first, so that binary
// noise (4,211.3249999... for 4,211.325) does not turn an exact half down.
double exemptionKurus(double amount);

// Points of the Treasury incentive on the employer premium; a row that does not say has 5.
double treasuryIncentivePoints(const Row& param);

// Cumulative income-tax base of a payroll including its month: KUMDEVIR and the five bracket parts.
double cumulativeTaxBase(const Row& payroll);
// The "İndsiz G.Vergisi" explanation: one line per bracket, the fifth only when it is in use.
QString bracketExplanation(const Row& payroll);

} // namespace personel::payroll
