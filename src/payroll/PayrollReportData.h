#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace personel {
class Database;
}

namespace personel {

class Services;

namespace payroll {

// One data set a payroll report design receives ("frDB" ... "frDB6"): its columns as the design
// names them and its rows; a set whose query failed carries the error and no rows.
struct ReportSet
{
    QString name;
    QStringList columns;
    QList<QVariantList> rows;
    QString error;
};

// The pay-slip print's rows: one per payroll of the month, of a department (empty: all), an
// employee (0: all) and a group (empty: all), ordered by department code, name and surname. Every
// slip of the month; the travel-allowance column sums the items whose name matches the setting
// "Bordro" / "Hesap Pusulasi Yol Yardimi Deseni" (empty: 0).
ReportSet paySlipRows(Services& services, int month, int year, const QString& department, int employee,
                      const QString& group);

// Runs one statement with bound values into a set named `name`.
ReportSet runReportSet(Services& services, const QString& name, const QString& sql,
                       const QVariantList& values);

// What the monthly summary is restricted to; empty texts and company 0 mean "all".
struct SummaryChoices
{
    QString department;
    QString departmentName; // for the title
    QString payrollType;
    QString group;
    int company = 0;
    bool activeOnly = false;
    // "Ek Koşul": a condition the user typed; the sets then run on the read-only connection.
    QString extra;
};

// The monthly summary's six sets, "frDB" (head counts per company) to "frDB6" (per payroll type).
// `perDepartment` gives the variant of one department's quick summary.
QList<ReportSet> monthlySummary(Services& services, int month, int year, const SummaryChoices& choices,
                                bool perDepartment = false);
// The quick summary: the six sets for every department in code order. Throws AppError
// "Grubu Seçiniz..." when the setting requires a group and none is chosen.
QList<QList<ReportSet>> summaryPerDepartment(Services& services, int month, int year,
                                             const SummaryChoices& choices);
// "BASLIK" of a summary.
QString summaryTitle(const SummaryChoices& choices);

enum class SalaryMode { Department, Deductions };
// Salary reports over QMAAS; `company` 0: every company.
QList<ReportSet> salaryReport(Services& services, int month, int year, SalaryMode mode, const QString& group,
                              int company);
// The minimum-living-allowance payroll of a company; throws AppError when the parameters hold no
// minimum wage or the sort setting names an unknown column.
QList<ReportSet> allowancePayroll(Services& services, int month, int year, int company);
// The time-sheet table of a company.
ReportSet timeSheet(Services& services, int month, int year, int company);
// Withholding figures of a company and year.
ReportSet withholding(Services& services, int year, int company);
// One payroll's slip: its QBORDRO row with the company's authorised person, its work-time lines with
// their earnings, its items by code and name.
QList<ReportSet> paySlip(Services& services, int payrollId);

// What a report says about the second to sixth sets that failed.
QStringList failedSets(const QList<ReportSet>& sets);

} // namespace payroll
} // namespace personel
