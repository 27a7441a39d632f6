// Creates, recalculates and calculates a whole company-month of a synthetic company and compares
// each with the floor: the same rows written by the database's fastest path (SQLite: one prepared
// INSERT through the C API; PostgreSQL: COPY through libpq), in one transaction, in the same run.
// Peak memory is the process's resident high-water mark during the step.
//
//   payroll_bench [N ...]            (default 1000 10000)
// SQLite always; PostgreSQL when PERSONEL_TEST_PG holds an admin URL or a test cluster was
// started with scripts/pgtest start <build>/pgtest.

#include "TestDatabase.h"
#include "core/Errors.h"
#include "core/UserIo.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollMonthRun.h"
#include "payroll/PayrollRepository.h"
#include "schema/AllTables.h"
#include "services/Environment.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <string>

using namespace personel;
using namespace personel::payroll;
using personel::test::Backend;
using personel::test::TestDatabase;

namespace {

// Answers "yes" to the catalogue questions and nothing else.
class BenchIo : public SilentUserIo
{
public:
    bool confirm(const QString&) override { return true; }
};

void run(Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, sql, values))
        throw AppError(Database::errorText(q.lastError()) + QStringLiteral(": ") + sql);
}

// Multi-row inserts keep the generator quick on both databases.
void insertMany(Database& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows)
{
    const int chunk = 20; // SQLite looks bound names up linearly: long lists cost quadratically
    const QString marks = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (qsizetype at = 0; at < rows.size(); at += chunk) {
        const qsizetype n = std::min<qsizetype>(chunk, rows.size() - at);
        QVariantList values;
        for (qsizetype i = at; i < at + n; ++i)
            values.append(rows.at(i));
        run(db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, columns.join(u','), QStringList(n, marks).join(u',')),
            values);
    }
}

// N employees of company 1 with payrolls of January to March; the earlier months hold stored
// results so that March reads a cumulative base and a carry-over row.
void generate(Services& s, int n)
{
    Database& db = s.db();
    seedAllCatalogues(s);
    Transaction tx(db);
    run(db,
        QStringLiteral(
            "INSERT INTO PPARAMETRE (FIRMAID, YIL, AY, AYBITIS, BORDROTIPI, CALGUNU, CALSAATI, AUBUYUK, "
            "AGITUTAR, "
            "SSKTABAN, SSKTAVAN, SSKISKAZA, SSKISKAZAV, SSKANALIK, SSKANALIKV, SSKHASTALIK, SSKHASTALIKV, "
            "SSKMALULYAS, SSKMALULYASV, SGDP, SGDPV, ISSIZLIK, ISSIZLIKV, DAMGAVERGISI, GVLIMIT1, GVORAN1, "
            "GVLIMIT2, GVORAN2, GVLIMIT3, GVORAN3, GVLIMIT4, GVORAN4, GVOZELINDIRIM) VALUES (1, 2024, 1, 12, "
            "'NORMAL', 30, 7.5, 20002.5, 20002.5, 20002.5, 150018.9, 0, 2, 0, 0, 5, 7.5, 9, 11, 7.5, 22.5, "
            "1, "
            "2, 7.59, 110000, 15, 230000, 20, 870000, 27, 3000000, 35, 0)"));
    const int paramId = s.RunSql2(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).value(0).toInt();
    QList<QVariantList> paramWork;
    for (int kind = 1; kind <= 6; ++kind)
        paramWork.append({paramId, kind,
                          kind == 4   ? 2.0
                          : kind == 5 ? 1.5
                                      : 1.0,
                          kind == 1   ? 26.0
                          : kind == 2 ? 4.0
                                      : 0.0});
    insertMany(db, QStringLiteral("PARAMMESAI"),
               {QStringLiteral("PARAMETREID"), QStringLiteral("MESAIID"), QStringLiteral("KATSAYI"),
                QStringLiteral("GUN")},
               paramWork);

    QList<QVariantList> cards, payrolls, work, items, leave;
    for (int i = 1; i <= n; ++i) {
        const bool net = i % 5 == 0;
        const double wage = 20000 + (i % 97) * 731.5;
        cards.append({i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("NORMAL"),
                      QStringLiteral("AD%1").arg(i), QStringLiteral("SOYAD"), 1, QStringLiteral("2020-01-01"),
                      wage, net ? QStringLiteral("NET") : QStringLiteral("BRUT"), QStringLiteral("AY"),
                      i % 3 == 0 ? 1 : 0, i % 2, i % 4,
                      i % 10 == 0 ? QVariant(QStringLiteral(",4,")) : QVariant(), 1});
        // A tenth on paid leave in April.
        if (i % 10 == 0)
            leave.append({i, QStringLiteral("UCRETLIIZIN"), 6, QStringLiteral("2024-04-08"),
                          QStringLiteral("2024-04-11"), 3});
        for (int month = 1; month <= 3; ++month) {
            const int id = (month - 1) * n + i;
            const bool stored = month < 3;
            payrolls.append({id,
                             i,
                             1,
                             2024,
                             month,
                             QStringLiteral("AD%1").arg(i),
                             QStringLiteral("SOYAD"),
                             wage,
                             net ? QStringLiteral("NET") : QStringLiteral("BRUT"),
                             QStringLiteral("AY"),
                             30.0,
                             30.0,
                             30.0,
                             30.0,
                             14.0,
                             20.5,
                             20.5,
                             1.0,
                             2.0,
                             7.59,
                             15.0,
                             20.0,
                             0.0,
                             stored ? QVariant(wage * 0.85) : QVariant(),
                             stored ? QVariant(i % 7 == 0 ? 1500.0 : 0.0) : QVariant()});
            work.append({id, 1, 26.0, 0.0});
            work.append({id, 2, 4.0, 0.0});
            if (i % 10 == 0)
                work.append({id, 5, 0.0, 7.5});
            items.append({id, 5, 1000.0 + i % 13, 0.0});
            if (i % 11 == 0)
                items.append({id, 6, 250.0, 0.0});
        }
    }
    insertMany(db, QStringLiteral("PSICIL"),
               {QStringLiteral("SICILID"), QStringLiteral("SICILNO"), QStringLiteral("BORDROTIPI"),
                QStringLiteral("ADI"), QStringLiteral("SOYADI"), QStringLiteral("FIRMA"),
                QStringLiteral("ISEGIRIS"), QStringLiteral("UCRET"), QStringLiteral("UCRETTIPI"),
                QStringLiteral("UCRETSTATUSU"), QStringLiteral("AGHESAPLA"), QStringLiteral("AGIES"),
                QStringLiteral("AGICCK"), QStringLiteral("EKKESINTI"), QStringLiteral("AKTIF")},
               cards);
    insertMany(db, QStringLiteral("PBORDRO"),
               {QStringLiteral("BORDROID"),   QStringLiteral("SICILID"),      QStringLiteral("PFIRMAID"),
                QStringLiteral("YIL"),        QStringLiteral("AY"),           QStringLiteral("ADI"),
                QStringLiteral("SOYADI"),     QStringLiteral("UCRET"),        QStringLiteral("UCRETTIP"),
                QStringLiteral("UCRETSTATU"), QStringLiteral("CALGUN"),       QStringLiteral("SSKESASGUN"),
                QStringLiteral("CALESASGUN"), QStringLiteral("VERESASGUN"),   QStringLiteral("SSKISCIY"),
                QStringLiteral("SSKISVEY"),   QStringLiteral("SSKISVEYUIZN"), QStringLiteral("ISSISCIY"),
                QStringLiteral("ISSISVY"),    QStringLiteral("DVBINDE"),      QStringLiteral("GVDILIM1Y"),
                QStringLiteral("GVDILIM2Y"),  QStringLiteral("GVINDIRIM"),    QStringLiteral("GVMATRAH1"),
                QStringLiteral("ARTMATRAH")},
               payrolls);
    insertMany(db, QStringLiteral("PBORDROMESAI"),
               {QStringLiteral("BORDROID"), QStringLiteral("MESAIID"), QStringLiteral("GUN"),
                QStringLiteral("SAAT")},
               work);
    insertMany(db, QStringLiteral("PBORDROEKLER"),
               {QStringLiteral("BORDROID"), QStringLiteral("EKID"), QStringLiteral("TUTAR"),
                QStringLiteral("NETTUTAR")},
               items);
    insertMany(db, QStringLiteral("PIZIN"),
               {QStringLiteral("SICILID"), QStringLiteral("IZINTUR"), QStringLiteral("IZINMESAIID"),
                QStringLiteral("IZINBAS"), QStringLiteral("IZINSON"), QStringLiteral("IZINGUN")},
               leave);
    tx.commit();
    s.settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Bordroda Ucretli Izin Hesapla Aktif"),
                              QStringLiteral("1"));
    s.settings().ClearSettingCache();
}

// The month's own rows, for the floor: what creation leaves in the three payroll tables.
struct MonthRows
{
    int payrolls = 0, work = 0, items = 0;
};

MonthRows monthRows(Services& s, int month)
{
    const auto count = [&](const QString& sql) { return s.RunSql2(sql, {month}).value(0).toInt(); };
    MonthRows r;
    r.payrolls = count(QStringLiteral("SELECT COUNT(*) FROM PBORDRO WHERE YIL = 2024 AND AY = ?"));
    r.work = count(QStringLiteral("SELECT COUNT(*) FROM PBORDROMESAI WHERE BORDROID IN (SELECT BORDROID FROM "
                                  "PBORDRO WHERE YIL = 2024 AND AY = ?)"));
    r.items = count(QStringLiteral("SELECT COUNT(*) FROM PBORDROEKLER WHERE BORDROID IN (SELECT BORDROID "
                                   "FROM PBORDRO WHERE YIL = 2024 AND AY = ?)"));
    return r;
}

// One table's rows as the floor writes them: column names and a value per row and column.
struct FloorTable
{
    QString table;
    QStringList columns;
    int rows = 0;
    std::function<double(int row, int column)> value;
};

// The same rows as the month holds (payrolls with every calculated column, work-time and item rows),
// written by the database's fastest path in one transaction, into a month nobody uses.
QList<FloorTable> floorTables(const MonthRows& m, int firstKey)
{
    QStringList payroll{QStringLiteral("BORDROID"), QStringLiteral("SICILID"), QStringLiteral("PFIRMAID"),
                        QStringLiteral("YIL"), QStringLiteral("AY")};
    payroll.append(calculatedColumns());
    const auto key = [=](int row) { return double(firstKey + row); };
    return {
        {QStringLiteral("PBORDRO"), payroll, m.payrolls,
         [=](int row, int c) {
             switch (c) {
             case 0:
                 return key(row);
             case 1:
                 return double(row + 1);
             case 2:
                 return 1.0;
             case 3:
                 return 2024.0;
             case 4:
                 return 11.0;
             default:
                 return double(row + c); // whole: one of the columns is an integer
             }
         }},
        {QStringLiteral("PBORDROMESAI"),
         {QStringLiteral("BORDROID"), QStringLiteral("MESAIID"), QStringLiteral("GUN"),
          QStringLiteral("SAAT"), QStringLiteral("RGUN")},
         m.work,
         [=](int row, int c) { return c == 0 ? key(row % std::max(1, m.payrolls)) : double(c + row % 3); }},
        {QStringLiteral("PBORDROEKLER"),
         {QStringLiteral("BORDROID"), QStringLiteral("EKID"), QStringLiteral("TUTAR"),
          QStringLiteral("NETTUTAR")},
         m.items,
         [=](int row, int c) { return c == 0 ? key(row % std::max(1, m.payrolls)) : double(c + row % 7); }},
    };
}

template <typename Handle> Handle nativeHandle(Database& db, const char* typeName)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        throw AppError(QStringLiteral("no native handle ") + QString::fromLatin1(typeName) +
                       QStringLiteral(" but ") + QString::fromLatin1(v.typeName()));
    return *static_cast<const Handle*>(v.constData());
}

void sqliteCheck(sqlite3* h, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw AppError(QString::fromLatin1(what) + QStringLiteral(": ") +
                       QString::fromUtf8(sqlite3_errmsg(h)));
}

// SQLite: one prepared INSERT per table through the C API, one transaction.
void sqliteFloor(Database& db, const QList<FloorTable>& tables)
{
    sqlite3* h = nativeHandle<sqlite3*>(db, "sqlite3*");
    sqliteCheck(h, sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    for (const FloorTable& t : tables) {
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(t.table, t.columns.join(u','),
                                        QStringList(t.columns.size(), QStringLiteral("?")).join(u','))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        sqliteCheck(h, sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), "prepare");
        for (int row = 0; row < t.rows; ++row) {
            for (int c = 0; c < t.columns.size(); ++c)
                sqlite3_bind_double(st, c + 1, t.value(row, c));
            sqliteCheck(h, sqlite3_step(st), "insert");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqliteCheck(h, sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void pgCheck(PGconn* c, PGresult* r, ExecStatusType expected, const char* what)
{
    const bool ok = PQresultStatus(r) == expected;
    PQclear(r);
    if (!ok)
        throw AppError(QString::fromLatin1(what) + QStringLiteral(": ") +
                       QString::fromUtf8(PQerrorMessage(c)));
}

// PostgreSQL: COPY ... FROM STDIN per table through libpq, one transaction.
void postgresFloor(Database& db, const QList<FloorTable>& tables)
{
    PGconn* c = nativeHandle<PGconn*>(db, "pg_conn*");
    pgCheck(c, PQexec(c, "BEGIN"), PGRES_COMMAND_OK, "begin");
    for (const FloorTable& t : tables) {
        const QByteArray sql =
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(t.table, t.columns.join(u',')).toUtf8();
        pgCheck(c, PQexec(c, sql.constData()), PGRES_COPY_IN, "copy");
        std::string buffer;
        char number[32];
        for (int row = 0; row < t.rows; ++row) {
            for (int col = 0; col < t.columns.size(); ++col) {
                const double v = t.value(row, col);
                const int n = v == std::floor(v) ? std::snprintf(number, sizeof number, "%.0f", v)
                                                 : std::snprintf(number, sizeof number, "%.17g", v);
                buffer.append(number, size_t(n));
                buffer.push_back(col + 1 < t.columns.size() ? '\t' : '\n');
            }
            if (buffer.size() > 1 << 16 || row + 1 == t.rows) {
                if (PQputCopyData(c, buffer.data(), int(buffer.size())) != 1)
                    throw AppError(QStringLiteral("copy data: ") + QString::fromUtf8(PQerrorMessage(c)));
                buffer.clear();
            }
        }
        if (PQputCopyEnd(c, nullptr) != 1)
            throw AppError(QStringLiteral("copy end: ") + QString::fromUtf8(PQerrorMessage(c)));
        pgCheck(c, PQgetResult(c), PGRES_COMMAND_OK, "copy result");
        while (PGresult* extra = PQgetResult(c))
            PQclear(extra);
    }
    pgCheck(c, PQexec(c, "COMMIT"), PGRES_COMMAND_OK, "commit");
}

double floorSeconds(Services& s, const MonthRows& m)
{
    const int firstKey =
        s.RunSql2(QStringLiteral("SELECT MAX(BORDROID) FROM PBORDRO")).value(0).toInt() + 1000;
    const QList<FloorTable> tables = floorTables(m, firstKey);
    QElapsedTimer t;
    t.start();
    if (s.db().kind() == DbKind::Sqlite)
        sqliteFloor(s.db(), tables);
    else
        postgresFloor(s.db(), tables);
    return double(t.nsecsElapsed()) / 1e9;
}

// Peak resident memory since the last reset, in MB; the reset returns freed memory first, so a
// step's peak is what it held itself plus what was already resident.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

struct Step
{
    double seconds = 0;
    double peak = 0;
    BatchResult result;
};

Step timed(const std::function<BatchResult()>& work)
{
    resetPeak();
    Step s;
    QElapsedTimer t;
    t.start();
    s.result = work();
    s.seconds = double(t.nsecsElapsed()) / 1e9;
    s.peak = peakMb();
    return s;
}

void printStep(const char* backend, int n, const char* what, const Step& s, double floor)
{
    std::printf("| %-10s | %6d | %-14s | %7.2f s | %8.0f/s | %3d | %6.2f s | %5.1f | %6.0f MB |\n", backend,
                n, what, s.seconds, s.result.calculated / std::max(s.seconds, 1e-9),
                int(s.result.failures.size()), floor, s.seconds / std::max(floor, 1e-9), s.peak);
    if (!s.result.failures.isEmpty())
        std::printf("  first failure: %s\n", s.result.failures.first().reason.toUtf8().constData());
    std::fflush(stdout);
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

    // April is created as `payroll create-month` does it, then recalculated as a whole twice over:
    // by "Tüm Bordroları Yeniden Hesapla" (initialised again) and by the month's calculation.
    const Step created = timed([&] { return PayrollMonthRun(s).createMonth(1, 2024, 4); });
    const Step recalculated = timed([&] { return PayrollMonthRun(s).recalculateAll(1, 2024, 4); });
    const Step calculated = timed([&] { return PayrollRepository(s).calculateMonth(1, 2024, 4); });
    const double floor = floorSeconds(s, monthRows(s, 4));
    const char* name = personel::test::backendName(backend);
    printStep(name, n, "creation", created, floor);
    printStep(name, n, "recalculate all", recalculated, floor);
    printStep(name, n, "calculation", calculated, floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerAllTables();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    QList<Backend> backends{Backend::Sqlite};
    if (!personel::test::postgresAdminUrl().isEmpty())
        backends.append(Backend::Postgres);
    else
        std::printf("PostgreSQL skipped: no PERSONEL_TEST_PG and no running test cluster\n");
    std::printf("| database   |      N | step           |      time |     per s | failed |    floor | ratio "
                "|   peak    |\n|---|---|---|---|---|---|---|---|---|\n");
    try {
        for (Backend b : backends)
            for (int n : sizes)
                measure(b, n);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
