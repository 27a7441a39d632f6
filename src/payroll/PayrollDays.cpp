/*
 * Counts the days of a hire month and of a leaving month, each split into Sundays and other days
 * by a walk over the range one date at a time.
 */
#include "payroll/PayrollDays.h"

namespace personel::payroll {

bool isWeeklyRestDay(const QDate& day)
{
    return day.dayOfWeek() == Qt::Sunday;
}

namespace {

DayCount classify(const QDate& first, const QDate& last)
{
    DayCount c;
    for (QDate d = first; d <= last; d = d.addDays(1))
        (isWeeklyRestDay(d) ? c.rest : c.normal) += 1;
    return c;
}

} // namespace

DayCount hireMonthCount(const QDate& hired)
{
    if (!hired.isValid())
        return {};
    return classify(hired, QDate(hired.year(), hired.month(), hired.daysInMonth()));
}

DayCount leavingMonthCount(const QDate& hired, const QDate& left)
{
    if (!left.isValid())
        return {};
    const bool hiredSameMonth =
        hired.isValid() && hired.year() == left.year() && hired.month() == left.month();
    const int s = hiredSameMonth ? hired.day() : 1;
    int e = left.day();
    // Only a range counted from the 1st is capped: a 31st counts as 30, and so does the last day
    // of February. Example: leaving on 28 February 2023 gives 30 days, walked from 30 January.
    if (s == 1) {
        if (e == 31)
            e = 30;
        else if (left.month() == 2 && e == left.daysInMonth())
            e = 30;
    }
    const int days = e - s + 1;
    if (days <= 0)
        return {};
    return classify(left.addDays(-(days - 1)), left);
}

} // namespace personel::payroll
