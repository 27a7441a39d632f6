/*
 * A pay month with calendar helpers built on QDate. next and previous roll the year over at
 * December and January. The defaulted <=> compares year before month, so periods sort in calendar
 * order.
 */
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace personel {

// A pay period: one month of one year.
struct Period
{
    // Both fields start at zero, so a default Period fails isValid until they are set.
    int year = 0;
    int month = 0;

    static std::optional<Period> parse(const QString& text); // "YYYY-MM"
    static Period of(const QDate& date) { return {date.year(), date.month()}; }

    bool isValid() const { return year >= 1900 && year <= 9999 && month >= 1 && month <= 12; }
    QDate firstDay() const { return QDate(year, month, 1); }
    QDate lastDay() const { return QDate(year, month, firstDay().daysInMonth()); }
    int days() const { return firstDay().daysInMonth(); }
    Period next() const { return month == 12 ? Period{year + 1, 1} : Period{year, month + 1}; }
    Period previous() const { return month == 1 ? Period{year - 1, 12} : Period{year, month - 1}; }
    QString toString() const;

    auto operator<=>(const Period&) const = default;
};

} // namespace personel
