#pragma once

#include "payroll/PayrollRow.h"

#include <QStringList>

namespace personel {
class Services;
}

namespace personel::payroll {

// One payroll as a clerk reads it: the row, its company's name, and its work-time and item rows
// with the names of their kinds.
struct PayrollSheet
{
    struct Work
    {
        QString name;
        double days = 0;
        double hours = 0;
    };
    struct Item
    {
        QString name;
        double amount = 0; // signed: a deduction item is negative
    };

    Row payroll;
    QString companyName;
    QList<Work> work;
    QList<Item> items;
};

// Money in the Turkish style with two decimals: 1.234,56 and -1.234,56.
QString turkishMoney(double amount);

// Reads a stored payroll; throws AppError with the program's message when there is none.
PayrollSheet readPayrollSheet(Services& services, int bordroId);
// The message of a payroll id that does not exist.
QString payrollNotFoundMessage(int bordroId);

// The payroll as printable lines: header, days, earnings, deductions, net and employer cost, the
// amounts right-aligned in one column.
QStringList payrollStatement(const PayrollSheet& sheet);

} // namespace personel::payroll
