#pragma once

#include <QDate>

namespace personel::payroll {

// Days of a part of the month, split into normal days and weekly rest days.
struct DayCount
{
    int normal = 0;
    int rest = 0;
    int total() const { return normal + rest; }
};

// Weekly rest days are Sundays by the calendar, whatever the database's week numbering says.
bool isWeeklyRestDay(const QDate& day);

// From the hire date to the end of its month, both ends included.
DayCount hireMonthCount(const QDate& hired);

// The days counted back from the leaving date: from the hire day when hired in the same month,
// else a whole month counted as 30 days (a 31st or the end of February stands for 30).
DayCount leavingMonthCount(const QDate& hired, const QDate& left);

} // namespace personel::payroll
