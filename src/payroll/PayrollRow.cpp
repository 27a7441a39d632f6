#include "payroll/PayrollRow.h"

#include "core/Money.h"
#include "services/SqlResult.h"

#include <QDateTime>
#include <QSqlRecord>
#include <cmath>

namespace personel::payroll {

Row rowOf(const SqlResult& r)
{
    QVariantHash values;
    const QSqlRecord rec = r.record();
    for (int i = 0; i < rec.count(); ++i)
        values.insert(rec.fieldName(i).toUpper(), r.value(i));
    return Row(values);
}

QList<Row> rowsOf(SqlResult r)
{
    QList<Row> rows;
    if (r.eof())
        return rows;
    // Names once per result, not once per row: a month reads tens of thousands of rows.
    const QSqlRecord rec = r.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i).toUpper();
    for (; !r.eof(); r.next()) {
        QVariantHash values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            values.insert(names[i], r.value(i));
        rows.append(Row(values));
    }
    return rows;
}

QDate Row::date(const QString& column) const
{
    const QVariant v = m_values.value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // SQLite keeps dates as "YYYY-MM-DD[ HH:MM:SS]".
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

double moneyRound(double amount, int decimals)
{
    return roundAmount(amount, decimals);
}

double centRound(double amount)
{
    const double scaled = amount * 100.0;
    const double below = std::floor(scaled);
    // A half that binary arithmetic left a hair off still goes up.
    if (std::fabs(scaled - below - 0.5) < 1e-10)
        return (below + 1.0) / 100.0;
    return std::round(scaled) / 100.0;
}

} // namespace personel::payroll
