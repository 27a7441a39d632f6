#pragma once

#include "TestDatabase.h"
#include "core/ScriptedUserIo.h"
#include "services/Environment.h"

#include <QDate>
#include <memory>

namespace personel::test {

// The company data the views and payroll reports are tested on: 3 companies, 8 cards whose names
// start with Turkish letters, two months of payrolls with work-time and extra-pay lines, parameter
// rows, a training, shifts, a weekly programme and punches. Dates follow today's date, since views
// compare with the database's own clock.
struct ReportDates
{
    QDate today;
    QDate month;         // first day of the active (current) month
    QDate previousMonth; // first day of the month before
    QDate monday;        // Monday of last week: the programme's week
};
ReportDates reportDates();

// Fills a database that createAll made.
void seedReportFixture(Services& services);

// One database with the program's environment, made complete and seeded.
class ReportDatabase
{
public:
    explicit ReportDatabase(Backend backend);
    Services& services() { return *m_env->services; }
    Database& db() { return *m_env->db; }
    TestDatabase& database() { return m_db; }
    ScriptedUserIo& io() { return m_io; }

private:
    TestDatabase m_db;
    ScriptedUserIo m_io;
    std::unique_ptr<Environment> m_env;
};

// The rows of a query as text, one line per row with tab-separated values and the upper-case column
// names first: numbers at 2 decimals, dates and times in ISO form, null as "-". Rows keep the
// query's order unless `sortRows`.
QString dumpRows(Database& db, const QString& sql, bool sortRows);

} // namespace personel::test
