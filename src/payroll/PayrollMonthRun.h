#pragma once

#include "payroll/PayrollRepository.h"

#include <functional>
#include <optional>

namespace personel::payroll {

// A payroll made for one employee: its id and what its initialisation had to say.
struct NewPayroll
{
    int bordroId = 0;
    QStringList messages;
};

// The month's batch work of the payroll screen and the parameters form, one transaction per chunk of
// employees, every failure listed with the employee and the reason. A chunk that fails is done again
// one employee at a time; a cancel keeps what was done so far.
class PayrollMonthRun
{
public:
    explicit PayrollMonthRun(Services& services);

    // "Aylık Bordroları  Hazırla": a payroll for every employee at work in the month who has none
    // yet, each initialised. `payrollType` picks the parameter row whose range must cover the month
    // (empty: any row of the company for the month).
    BatchResult createMonth(int company, int year, int month, const QString& payrollType = {},
                            int chunkSize = kChunkSize);

    // "Tüm Bordroları Yeniden Hesapla": every payroll of the company-month read again and calculated.
    BatchResult recalculateAll(int company, int year, int month, int chunkSize = kChunkSize);

    // Employees per transaction: a commit per employee costs more than the employee on SQLite. A chunk
    // is also committed once it has held the write lock this long, well within the time another
    // workstation waits for it.
    static constexpr int kChunkSize = 100;
    static constexpr int kChunkMilliseconds = 250;

    // The payroll screen's new row and F2: one employee's payroll of the month, copied from the
    // card, numbered from the counter, inserted and initialised in one transaction. The company is
    // the card's unless given. Refused without month, year or employee, in a locked period and when
    // the employee already has a payroll of the month.
    NewPayroll createPayroll(int sicilId, int year, int month, std::optional<int> company = {});

private:
    struct Made
    {
        enum class Kind { Created, AlreadyThere, Failed } kind = Kind::Failed;
        int bordroId = 0;
        QString reason;
        QStringList messages;
    };
    // One employee's payroll of a month: key drawn, row inserted and initialised in one transaction.
    // A key the unique index refused because the payroll exists is "already there"; one refused while
    // no payroll exists means the counter fell behind, which is moved on and the row tried once more;
    // a commit whose answer was lost counts when its row is stored.
    Made makePayroll(int sicilId, int year, int month, const QString& insertSql,
                     const std::function<QVariantList(int bordroId)>& values, bool batch);

    Services& m_services;
    PayrollRepository m_repo;
};

} // namespace personel::payroll
