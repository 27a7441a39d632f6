#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace personel {
class SqlResult;
}

namespace personel::payroll {

// One database row by upper-case column name. Amounts read as numbers with a missing value as 0,
// which is how every sum and formula of the calculation treats nulls.
class Row
{
public:
    Row() = default;
    explicit Row(QVariantHash values) : m_values(std::move(values)) {}

    double num(const QString& column) const { return m_values.value(column).toDouble(); }
    int integer(const QString& column) const { return m_values.value(column).toInt(); }
    bool flag(const QString& column) const { return m_values.value(column).toInt() != 0; }
    QString text(const QString& column) const { return m_values.value(column).toString(); }
    QDate date(const QString& column) const;
    bool isNull(const QString& column) const { return m_values.value(column).isNull(); }
    QVariant value(const QString& column) const { return m_values.value(column); }

    void set(const QString& column, const QVariant& value) { m_values.insert(column, value); }
    void set(const QString& column, double value) { m_values.insert(column, value); }

    const QVariantHash& values() const { return m_values; }

private:
    QVariantHash m_values;
};

// The current row of a result, and every row of it from the current one on.
Row rowOf(const SqlResult& result);
QList<Row> rowsOf(SqlResult result);

// Rounding of the calculation: money to the "TL Std Kusurat" decimals, cents to hundredths.
double moneyRound(double amount, int decimals);
double centRound(double amount);

} // namespace personel::payroll
