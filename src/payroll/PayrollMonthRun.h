#pragma once

#include "payroll/PayrollRepository.h"

namespace personel::payroll {

// The month's batch work of the payroll screen and the parameters form, one transaction per
// employee, every failure listed with the employee and the reason.
class PayrollMonthRun
{
public:
    explicit PayrollMonthRun(Services& services);

    // "Aylık Bordroları  Hazırla": a payroll for every employee at work in the month who has none
    // yet, each initialised. `payrollType` picks the parameter row whose range must cover the month
    // (empty: any row of the company for the month).
    BatchResult createMonth(int company, int year, int month, const QString& payrollType = {});

    // "Tüm Bordroları Yeniden Hesapla": every payroll of the company-month read again and calculated.
    BatchResult recalculateAll(int company, int year, int month);

private:
    Services& m_services;
    PayrollRepository m_repo;
};

} // namespace personel::payroll
