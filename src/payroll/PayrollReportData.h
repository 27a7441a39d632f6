#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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

} // namespace payroll
} // namespace personel
