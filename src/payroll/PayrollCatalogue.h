#pragma once

#include "payroll/PayrollRow.h"

#include <optional>

namespace personel {
class Services;
}

namespace personel::payroll {

// The standard rows of the pay catalogues. Each list is filled only while it is empty and only
// after the user agreed, so seeding twice never doubles a row. Returns the number of rows written.
int seedPayrollTypes(Services& services);
int seedWorkPatterns(Services& services);
int seedWorkKinds(Services& services);
int seedPayItems(Services& services);
int seedAllCatalogues(Services& services);

// The parameter row of a payroll's year, month, company and payroll type. When legacy data holds
// several rows for the month, the narrowest range wins, then the later start month, then the
// lowest key, so every caller gets the same row.
std::optional<Row> findParameters(Services& services, int year, int month, int company,
                                  const QString& payrollType);
QString missingParametersMessage(int month);

// A parameter row without work-time rows (PARAMMESAI) gives every payroll made with it no day and
// nothing to pay. The message names the row.
QString missingWorkTimeMessage(const Row& param);
// Refuses a month run (AppError with the message above) when the parameter row of any company and
// payroll type that `cardsSql` gives (two columns, FIRMA and BORDROTIPI) has no work-time rows.
void requireWorkTime(Services& services, int year, int month, const QString& cardsSql,
                     const QVariantList& values);

// The minimum wage's own income-tax bases of the months of the year before `month`, each month
// under the parameter row that holds it (the minimum wage may change within a year). A month
// without a row of its own counts under `current`, so a company that starts mid-year is not given
// a lower bracket position than the law's.
double earlierMinimumWageBase(Services& services, int year, int month, int company,
                              const QString& payrollType, const Row& current);

// The checks before a parameter row is saved; throws AppError with the system's message.
// A range that overlaps a stored range of the same company, year and type in any way (also one
// that encloses it) is refused.
void checkParametersBeforeSave(Services& services, const Row& row);

// The check when a parameter row's SSKTABAN is changed: a floor of 0 is refused (AppError); otherwise
// the information text listing the company's working gross-paid employees whose card wage is below
// the floor, empty when there are none.
QString checkFloor(Services& services, int company, double floor);

} // namespace personel::payroll
