/*
 * Checks that a leave record is refused, with the exact user message and no row written, when a
 * date is missing, the dates are reversed, the day count is not positive, or the count exceeds the
 * days from start to return date inclusive. The same cases go through LeaveRecords::add and
 * through the command line's leave add, which must exit 1 with the message on stderr. Each valid
 * record adds one PIZIN row.
 */
#include "leave/LeaveRecords.h"
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "services/SchemaCatalogue.h"

#include <limits>

using namespace personel;
using namespace personel::leave;
using namespace personel::test;

class LeaveRecordsTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Only the two tables the records need are created; employee 1 is the one every record
        // names.
        ensureTables(db(), {QStringLiteral("PSICIL"), QStringLiteral("PIZIN")});
        exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (1, 'AHMET')"));
    }
    int rows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM PIZIN")).toInt(); }
};

TEST_P(LeaveRecordsTest, ImpossibleDatesAndDayCountsAreRefused)
{
    // The payroll books IZINGUN into the month: a day count the dates cannot hold would make it
    // negative or take billions of days.
    const QString refusedOrder =
        QString::fromUtf8("İzine Çıkış Tarihi İzinden Dönüş Tarihinden Sonra Olamaz..");
    const QString refusedDays = QString::fromUtf8("İzin Gün Sayısı Sıfırdan Büyük Olmalıdır..");
    const QString refusedDates = QString::fromUtf8("İzine Çıkış ve İzinden Dönüş Tarihlerini Giriniz..");
    // Expected text for a count above the span, e.g. tooMany(9, 8) for nine days between 2 and 9
    // September.
    const auto tooMany = [](int days, int span) {
        return QString::fromUtf8("İzin Gün Sayısı (%1) İzine Çıkış ve İzinden Dönüş Tarihleri Arasındaki %2 "
                                 "Günden Fazla Olamaz..")
            .arg(days)
            .arg(span);
    };
    // The largest int must be reported as too many days, not wrapped into a negative count or
    // accepted.
    const int most = std::numeric_limits<int>::max();
    struct Case
    {
        QDate start, end;
        int days;
        QString refused; // empty: stored
    };
    // The span counts both ends: 2 to 9 September is 9 - 2 + 1 = 8 days, so 7 and 8 are stored and
    // 9 is refused. A one-day leave on 2 September has span 1. A default QDate is a missing date
    // and gives the dates message.
    const Case cases[] = {
        {{2024, 9, 10}, {2024, 9, 2}, 7, refusedOrder},
        {{2024, 9, 2}, {2024, 9, 9}, -3, refusedDays},
        {{2024, 9, 2}, {2024, 9, 9}, 0, refusedDays},
        {{2024, 9, 2}, {2024, 9, 9}, most, tooMany(most, 8)},
        {{2024, 9, 2}, {2024, 9, 9}, 9, tooMany(9, 8)},
        {{2024, 9, 2}, {}, 7, refusedDates},
        {{}, {2024, 9, 9}, 7, refusedDates},
        {{2024, 9, 2}, {2024, 9, 9}, 7, {}}, // the return date is not a leave day
        {{2024, 9, 2}, {2024, 9, 9}, 8, {}}, // the return date typed as the last day of leave
        {{2024, 9, 2}, {2024, 9, 2}, 1, {}},
    };
    LeaveRecords records(services());
    int stored = 0;
    // stored counts accepted records; rows() must equal it after every case, so a refusal writes
    // nothing.
    for (const Case& c : cases) {
        LeaveRecord r;
        r.sicilId = 1;
        r.kind = kPaidLeave;
        r.start = c.start;
        r.end = c.end;
        r.days = c.days;
        const std::string label = c.start.toString(Qt::ISODate).toStdString() + " " +
                                  c.end.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.days);
        try {
            records.add(r);
            EXPECT_TRUE(c.refused.isEmpty()) << label;
            ++stored;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.refused) << label;
        }
        EXPECT_EQ(rows(), stored) << label;
    }

    // The command line refuses them with exit 1 and the same messages.
    const auto cli = [&](const char* from, const char* to, const char* days) {
        return runPersonelCli({QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                               QStringLiteral("--db"), database().url(), QStringLiteral("leave"),
                               QStringLiteral("add"), QStringLiteral("--sicil"), QStringLiteral("1"),
                               QStringLiteral("--kind"), QStringLiteral("UCRETLIIZIN"),
                               QStringLiteral("--from"), QString::fromLatin1(from), QStringLiteral("--to"),
                               QString::fromLatin1(to), QStringLiteral("--days"), QString::fromLatin1(days)});
    };
    const struct
    {
        const char *from, *to, *days;
        QString refused;
    } commands[] = {
        {"2024-09-10", "2024-09-02", "7", refusedOrder},
        {"2024-09-02", "2024-09-09", "-3", refusedDays},
        {"2024-09-02", "2024-09-09", "2147483647", tooMany(most, 8)},
    };
    for (const auto& c : commands) {
        const CliResult r = cli(c.from, c.to, c.days);
        EXPECT_EQ(r.exitCode, 1) << c.from << " " << c.to << " " << c.days;
        EXPECT_TRUE(r.err.contains(c.refused)) << r.err.toStdString();
    }
    // None of the refused commands added a row.
    EXPECT_EQ(rows(), stored);
    // The dates of an already stored case are accepted again, so add does not refuse overlapping
    // leave.
    const CliResult r = cli("2024-09-02", "2024-09-09", "7");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rows(), stored + 1);
}

PERSONEL_DB_TEST_SUITE(LeaveRecordsTest);
