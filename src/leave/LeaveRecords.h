#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace personel {
class Services;
}

namespace personel::leave {

// A leave row of PIZIN as the payroll and the command line see it.
struct LeaveRecord
{
    int id = 0;
    int sicilId = 0;
    QString kind; // IZINTUR: "UCRETLIIZIN" or "UCRETSIZIZIN"
    QString type; // IZINTIPI
    int mesaiId = 0;
    QDate start; // IZINBAS, first day of leave
    QDate end;   // IZINSON, the return date
    int days = 0;
    double earned = 0, used = 0;
    bool reported = false; // RAPORLU
    QString reason;        // IZINEBEGN
};

// What a month's payroll reads of the leave records.
struct MonthLeave
{
    int paidDays = 0;
    int unpaidReportedDays = 0;
    QString unpaidReason; // the greatest IZINEBEGN of the counted unpaid rows
};

extern const QString kPaidLeave;   // "UCRETLIIZIN"
extern const QString kUnpaidLeave; // "UCRETSIZIZIN"

// The part of a record's days that falls in a month. The leave days run from the first day up to
// the day before the return date; a record spanning months gives each month its calendar days,
// and the month the leave ends in takes whatever is left, so the months add up to IZINGUN.
int leaveDaysInMonth(const LeaveRecord& record, int year, int month);

// The checks of a new leave row: both dates, the start not after the return date, and
// 0 < IZINGUN <= the calendar days from the start to the return date inclusive. Throws AppError.
void checkLeave(const LeaveRecord& record);

class LeaveRecords
{
public:
    explicit LeaveRecords(Services& services) : m_services(services) {}

    QList<LeaveRecord> ofEmployee(int sicilId);
    MonthLeave forMonth(int sicilId, int year, int month);
    // Writes a new row (TARIH = today) after checkLeave and returns its key.
    int add(const LeaveRecord& record);

private:
    Services& m_services;
};

} // namespace personel::leave
