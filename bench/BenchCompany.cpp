/*
 * Builds the synthetic company that the benchmarks measure, and runs their shared main loop. `run`
 * executes one statement through `Database` and turns a failure into an `AppError` that carries
 * the SQL. `insertMany` batches rows into multi-row INSERTs through `run`. `generate` seeds the
 * catalogues, then writes a parameter row, its work-time coefficients, the employee cards and
 * three months of payrolls with their lines inside one transaction. `benchMain` sets up the Qt
 * application and the table registry, then calls the `measure` callback once for each backend and
 * size, and turns an error into exit status 1.
 */
#include "BenchCompany.h"
#include "core/Errors.h"
#include "payroll/PayrollCatalogue.h"
#include "schema/AllTables.h"
#include "services/Database.h"
#include "services/Services.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace personel::bench {

using namespace personel::payroll;

// Used for every statement the generator writes, so a failed write always stops generation with an
// exception instead of a false return.
void run(Database& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db.newQuery();
    // The SQL text is appended to the driver's message so that the failing statement in a long
    // generator run can be identified.
    if (!db.exec(q, sql, values))
        throw AppError(Database::errorText(q.lastError()) + QStringLiteral(": ") + sql);
}

// Each row must hold one value per column, in column order, because the rows of a chunk are
// flattened into one bound list. For example, 45 rows go out as statements of 20, 20 and 5 row
// groups; no rows means no statement.
void insertMany(Database& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows)
{
    const int chunk = 20; // SQLite looks bound names up linearly: long lists cost quadratically
    // One placeholder group per row: with four columns this is "(?,?,?,?)", repeated once for each
    // row of the chunk.
    const QString marks = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (qsizetype at = 0; at < rows.size(); at += chunk) {
        // Only the last chunk can be shorter than `chunk`; the number of groups in the statement
        // follows `n`, so it matches the values bound.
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
    // The catalogues are seeded before the transaction opens, so they are not part of it.
    seedAllCatalogues(s);
    // Everything up to `commit` is written in one transaction; `commit` is reached only when no
    // statement has thrown.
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
    // The new parameter row's id is read back as the highest id in the table, which assumes that
    // the row just inserted holds the highest id.
    const int paramId = s.RunSql2(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).value(0).toInt();
    QList<QVariantList> paramWork;
    for (int kind = 1; kind <= 6; ++kind)
        paramWork.append({paramId, kind, kind == 4 ? 2.0 : kind == 5 ? 1.5 : 1.0});
    insertMany(db, QStringLiteral("PARAMMESAI"),
               {QStringLiteral("PARAMETREID"), QStringLiteral("MESAIID"), QStringLiteral("KATSAYI")},
               paramWork);

    QList<QVariantList> cards, payrolls, work, items;
    for (int i = 1; i <= n; ++i) {
        // Every fifth employee has a net wage type, and the others a gross one.
        const bool net = i % 5 == 0;
        // The wage repeats every 97 employees, e.g. i = 3 gives 20000 + 3 * 731.5 = 22194.5.
        const double wage = 20000 + (i % 97) * 731.5;
        // The card number is zero-padded to six digits (42 becomes "000042"); the flag columns
        // cycle with i so that different cases are mixed.
        cards.append({i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("NORMAL"),
                      QStringLiteral("AD%1").arg(i), QStringLiteral("SOYAD"), 1, QStringLiteral("2020-01-01"),
                      wage, net ? QStringLiteral("NET") : QStringLiteral("BRUT"), QStringLiteral("AY"),
                      i % 3 == 0 ? 1 : 0, i % 2, i % 4, QStringLiteral(",4,"), 1});
        for (int month = 1; month <= 3; ++month) {
            // Ids are grouped by month and then by employee: with n = 1000, employee 7 gets 7,
            // 1007 and 2007, so ids 1..3n never collide.
            const int id = (month - 1) * n + i;
            // Only January and February carry the two last columns; March leaves them null, so
            // they are left for the March calculation.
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
            // Each payroll gets two work-time lines (26 and 4 days), and every tenth employee an
            // extra hours line of kind 5.
            work.append({id, 1, 26.0, 0.0});
            work.append({id, 2, 4.0, 0.0});
            if (i % 10 == 0)
                work.append({id, 5, 0.0, 7.5});
            // Each payroll has item 5 with an amount that cycles over 13 values; every eleventh
            // employee also gets item 6.
            items.append({id, 5, 1000.0 + i % 13, 0.0});
            if (i % 11 == 0)
                items.append({id, 6, 250.0, 0.0});
        }
    }
    // The column lists must follow the order in which the values were appended to `cards`,
    // `payrolls`, `work` and `items`.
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
    // The generated data becomes visible only here, in a single commit.
    tx.commit();
}

int benchMain(int argc, char** argv, const QList<int>& defaultSizes,
              const std::function<void(test::Backend, int)>& measure)
{
    // The application object lives for the whole run, so it exists before any database work done
    // by `measure`.
    QCoreApplication app(argc, argv);
    // The tables are registered before any `measure` call creates a schema.
    registerAllTables();
    QList<int> sizes;
    // Every argument is read as a size; `toInt` yields 0 for text that is not a number.
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = defaultSizes;
    // SQLite is always measured, and PostgreSQL only when a test admin URL is known.
    QList<test::Backend> backends{test::Backend::Sqlite};
    if (!test::postgresAdminUrl().isEmpty())
        backends.append(test::Backend::Postgres);
    else
        std::printf("PostgreSQL skipped: no PERSONEL_TEST_PG and no running test cluster\n");
    // Backends form the outer loop, so every size runs on SQLite before PostgreSQL; the first
    // error stops all remaining measurements.
    try {
        for (test::Backend b : backends)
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

} // namespace personel::bench
