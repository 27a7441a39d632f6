// Reads the report data of a synthetic company-month and compares each with the floor: reading the
// same payrolls and their lines by plain key-ordered selects.
//
//   report_data_bench [N ...]        (default 10000)
// SQLite always; PostgreSQL when PERSONEL_TEST_PG holds an admin URL or a test cluster was
// started with scripts/pgtest start <build>/pgtest.

#include "BenchCompany.h"
#include "TestDatabase.h"
#include "core/Errors.h"
#include "payroll/PayrollReportData.h"
#include "schema/AllTables.h"
#include "services/Database.h"
#include "services/Environment.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <functional>

using namespace personel;
using namespace personel::bench;
using personel::test::Backend;
using personel::test::TestDatabase;

namespace {

constexpr int Year = 2024;
constexpr int Month = 2;

// Reads every value of every row, as a report runner would.
qint64 readAll(Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, sql, values))
        throw AppError(Database::errorText(q.lastError()) + QStringLiteral(": ") + sql);
    qint64 cells = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i)
            cells += q.value(i).isValid();
    return cells;
}

double seconds(const std::function<void()>& work)
{
    // The best of three runs: the machine is shared with other builds.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

void measure(Backend backend, int n)
{
    TestDatabase database(backend);
    BenchIo io;
    StartOptions o;
    o.dataDir = database.tempPath() + QStringLiteral("/data");
    o.dbUrl = database.url();
    Environment env(o, io);
    env.connect();
    Services& s = *env.services;
    SchemaUpgrade(s).createAll();
    generate(s, n);
    Database& db = s.db();
    // The statistics a server database in use has: without them the planner takes ten thousand
    // payrolls for a handful.
    if (backend == Backend::Postgres)
        run(db, QStringLiteral("ANALYZE"));

    const QVariantList period = {Year, Month};
    // The floor: the month's payrolls, work-time lines and items by key.
    const double floor = seconds([&] {
        readAll(db,
                QStringLiteral(
                    "SELECT * FROM PBORDRO WHERE PFIRMAID = 1 AND YIL = ? AND AY = ? ORDER BY BORDROID"),
                period);
        readAll(db,
                QStringLiteral(
                    "SELECT L.* FROM PBORDROMESAI L INNER JOIN PBORDRO B ON B.BORDROID = L.BORDROID WHERE "
                    "B.PFIRMAID = 1 AND B.YIL = ? AND B.AY = ? ORDER BY L.BORDROID, L.PBORDROMESAI"),
                period);
        readAll(db,
                QStringLiteral(
                    "SELECT E.* FROM PBORDROEKLER E INNER JOIN PBORDRO B ON B.BORDROID = E.BORDROID WHERE "
                    "B.PFIRMAID = 1 AND B.YIL = ? AND B.AY = ? ORDER BY E.BORDROID, E.PBORDROEKID"),
                period);
    });
    struct Figure
    {
        const char* name;
        std::function<void()> work;
    };
    const QList<Figure> figures = {
        {"pay-slip rows",
         [&] {
             const payroll::ReportSet set = payroll::paySlipRows(s, Month, Year, {}, 0, {});
             if (!set.error.isEmpty() || set.rows.size() != n)
                 throw AppError(QStringLiteral("pay-slip rows: ") + set.error);
         }},
        {"summary (6 sets)",
         [&] {
             payroll::SummaryChoices c;
             c.company = 1;
             for (const payroll::ReportSet& set : payroll::monthlySummary(s, Month, Year, c))
                 if (!set.error.isEmpty())
                     throw AppError(set.name + QStringLiteral(": ") + set.error);
         }},
        {"QBORDRO month",
         [&] {
             readAll(db, QStringLiteral("SELECT * FROM QBORDRO WHERE FIRMAID = 1 AND YIL = ? AND AY = ?"),
                     period);
         }},
    };
    for (const Figure& f : figures) {
        const double t = seconds(f.work);
        std::printf("%-10s N=%6d  %-18s %7.3f s | floor (payrolls and lines by key) %7.3f s | ratio %.1f\n",
                    personel::test::backendName(backend), n, f.name, t, floor, t / floor);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return benchMain(argc, argv, {10000}, measure);
}
