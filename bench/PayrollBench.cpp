// Calculates a whole company-month of a synthetic company and compares it with the bare cost of
// writing as many payroll rows in one transaction.
//
//   payroll_bench [N ...]            (default 1000 10000)
// SQLite always; PostgreSQL when PERSONEL_TEST_PG holds an admin URL or a test cluster was
// started with scripts/pgtest start <build>/pgtest.

#include "BenchCompany.h"
#include "TestDatabase.h"
#include "core/Errors.h"
#include "core/UserIo.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollRepository.h"
#include "schema/AllTables.h"
#include "services/Environment.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

using namespace personel;
using namespace personel::payroll;
using personel::test::Backend;
using personel::test::TestDatabase;

namespace {

using namespace personel::bench;

// The bare cost: as many PBORDRO rows with as many bound columns, one statement each, one transaction.
double rawWriteSeconds(Services& s, int n)
{
    Database& db = s.db();
    const QStringList& columns = calculatedColumns();
    const QString sql =
        QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID, YIL, AY, %1) VALUES (?, ?, 2024, 4, %2)")
            .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    for (int i = 1; i <= n; ++i) {
        QVariantList values{10 * n + i, i};
        for (qsizetype c = 0; c < columns.size(); ++c)
            values.append(double(i) + double(c) / 100);
        run(db, sql, values);
    }
    tx.commit();
    return double(t.nsecsElapsed()) / 1e9;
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

    PayrollRepository repo(s);
    QElapsedTimer t;
    t.start();
    const BatchResult r = repo.calculateMonth(1, 2024, 3);
    const double calc = double(t.nsecsElapsed()) / 1e9;
    const double raw = rawWriteSeconds(s, n);
    std::printf(
        "%-10s N=%6d  calculated %6d failed %3d  %7.2f s  %8.0f employees/s | raw PBORDRO write %6.2f s "
        "%8.0f rows/s | ratio %.1f\n",
        personel::test::backendName(backend), n, r.calculated, int(r.failures.size()), calc, n / calc, raw,
        n / raw, calc / raw);
    if (!r.failures.isEmpty())
        std::printf("  first failure: %s\n", r.failures.first().reason.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return benchMain(argc, argv, {1000, 10000}, measure);
}
