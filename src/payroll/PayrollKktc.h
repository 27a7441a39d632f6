#pragma once

#include "payroll/PayrollEngine.h"

namespace personel::payroll {

// Northern Cyprus: provident-fund rates from the card, personal allowances after the income-tax
// base, a fifth bracket, monthly brackets unless "KKTC"/"Kumulatif Vergi Matrahi Aylik" is "0",
// and no minimum-living allowance.
class KktcRules : public PayrollRules
{
public:
    explicit KktcRules(bool monthly) : m_monthly(monthly) {}

    void unemploymentRates(Row& payroll, const Row& card) override;
    void afterTaxBase(Row& payroll, const Row& card, const Row& param) override;
    bool monthlyBrackets() const override { return m_monthly; }
    int bracketCount(const Row&) const override { return 5; }
    // The top limit is set beyond any income here.
    bool openTopBracket() const override { return false; }
    bool minimumWageExemptions() const override { return false; }
    void allowance(Row& payroll) override { payroll.set(QStringLiteral("AGIT"), 0.0); }

private:
    bool m_monthly;
};

} // namespace personel::payroll
