/*
 * Drives Rates against a real database. RateOf reads one day's rate of a currency from a named
 * DOVIZISL column and answers 1 when there is none, while rateOn answers an empty optional
 * instead. setRate validates its input, then writes the day's row and adds the currency to DOVIZ.
 * The fixture seeds one day with four distinct USD rates and all-zero GBP rates, so each column
 * and each fallback gives a telling number. The same refusals are checked through the command line
 * tool.
 */
#include "currency/Rates.h"
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "services/SchemaCatalogue.h"

#include <limits>

using namespace personel;
using namespace personel::test;

class RatesTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ensureTables(db(), {QStringLiteral("DOVIZ"), QStringLiteral("DOVIZISL")});
        // The four distinct USD values (1.7, 1.8, 1.75, 1.76 for KUR1 to KUR4) let each case show
        // which column was read.
        exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, KUR4) VALUES "
                            "('2012-03-31', 'USD', 1.7, 1.8, 1.75, 1.76)"));
        // GBP holds zero in every column, to show that a stored zero counts as no rate.
        exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, KUR4) VALUES "
                            "('2012-03-31', 'GBP', 0, 0, 0, 0)"));
    }
};

TEST_P(RatesTest, RateOfReadsTheNamedColumnAndFallsBackToOne)
{
    Rates rates(services());
    const QDate day(2012, 3, 31);
    struct Case
    {
        const char* code;
        const char* column;
        QDate day;
        double rate;
    };
    // An empty column gives 1.75, the KUR3 value, and column names match in any case. An empty or
    // unknown code, or a day without a row, falls back to 1.0; this includes the next day, so no
    // earlier day is borrowed.
    const Case cases[] = {
        {"USD", "KUR1", day, 1.7}, {"USD", "", day, 1.75},    {"USD", "kur2", day, 1.8},
        {"", "KUR1", day, 1.0},    {"EUR", "KUR1", day, 1.0}, {"USD", "KUR1", day.addDays(1), 1.0},
        {"GBP", "KUR3", day, 1.0}, // a stored zero is no rate
    };
    for (const Case& c : cases)
        EXPECT_EQ(rates.RateOf(QString::fromUtf8(c.code), QString::fromUtf8(c.column), c.day), c.rate)
            << c.code << c.column;

    // A name that is no rate column reads the standard rate type; a bad setting cannot reach the SQL.
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                            QStringLiteral("KUR4"));
    // With the setting at KUR4, a name that is not a column reads 1.76.
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("ABC"), day), 1.76);
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                            QStringLiteral("KUR1; DROP TABLE DOVIZ"));
    // A setting that is not a rate column is dropped in favour of KUR3, which gives USD's 1.75, so
    // the setting's text never becomes part of the query.
    EXPECT_EQ(rates.rateColumn(QStringLiteral("ABC")), QStringLiteral("KUR3"));
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("ABC"), day), 1.75);
    // A quote in the code travels as a bound value, matches no row and falls back to 1.0.
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD'; --"), QStringLiteral("KUR1"), day), 1.0)
        << "codes are bound";

    // rateOn reports GBP's stored zero as absent rather than as 1.
    EXPECT_FALSE(rates.rateOn(QStringLiteral("GBP"), QStringLiteral("KUR3"), day).has_value());
    EXPECT_EQ(rates.rateOn(QStringLiteral("USD"), QStringLiteral("KUR3"), day), 1.75);
    // None of these fallbacks shows the user anything.
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(RatesTest, LocalCurrencyIsAddedOnce)
{
    Rates rates(services());
    // The second call must find the TL row and leave the count at 1.
    rates.ensureLocalCurrency();
    rates.ensureLocalCurrency();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'TL'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU = 'TL'")).toString(),
              QStringLiteral("TURK LIRASI"));
}

TEST_P(RatesTest, SetRateCreatesOrReplacesTheDaysRow)
{
    Rates rates(services());
    const QDate day(2024, 10, 31);
    // The lowercase code is stored as USD, since the reads below use USD. With no column named,
    // both KUR1 and the column an empty name reads give 34.25, so the write reaches both.
    rates.setRate(QStringLiteral("usd"), day, 34.25);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("KUR1"), day), 34.25);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QString(), day), 34.25);
    // Naming KUR3 changes only that column: the default read moves to 34.5 while KUR1 keeps 34.25.
    rates.setRate(QStringLiteral("USD"), day, 34.5, QStringLiteral("KUR3"));
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QString(), day), 34.5);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("KUR1"), day), 34.25);
    // Both writes hit one DOVIZISL row for the code and day, and the currency appears once in
    // DOVIZ.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL WHERE KODU = 'USD' AND TARIH = '2024-10-31'"))
            .toInt(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'USD'")).toInt(), 1);
}

TEST_P(RatesTest, OnlyFiniteRatesAboveZeroAndCodesThatFitAreStored)
{
    // A NaN or infinite rate would make every wage in the currency NaN or infinite.
    Rates rates(services());
    const QDate day(2024, 3, 1);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* code;
        double rate;
        QString message;
    };
    // Each expected message ends with the refused value as the double prints it, e.g. nan, -inf or
    // 1e+13.
    const QString badRate = QString::fromUtf8("Kur sıfırdan büyük bir sayı olmalıdır: ");
    // 1e13 is refused although it is finite and positive, so there is an upper bound as well;
    // DOLARX has six characters against a limit of five.
    const Case cases[] = {
        {"USD", std::numeric_limits<double>::quiet_NaN(), badRate + QStringLiteral("nan")},
        {"USD", inf, badRate + QStringLiteral("inf")},
        {"USD", -inf, badRate + QStringLiteral("-inf")},
        {"USD", 0, badRate + QStringLiteral("0")},
        {"USD", -34.5, badRate + QStringLiteral("-34.5")},
        {"USD", 1e13, badRate + QStringLiteral("1e+13")},
        {"DOLARX", 34.5, QString::fromUtf8("Döviz kodu en çok 5 karakter olabilir: DOLARX")},
    };
    for (const Case& c : cases) {
        try {
            rates.setRate(QString::fromUtf8(c.code), day, c.rate);
            // Any case that reaches this line was accepted, and the test counts that as a failure.
            ADD_FAILURE() << c.code << " " << c.rate << " stored";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.message) << c.code << " " << c.rate;
        }
    }
    // Neither table gained a row, so validation happens before the currency is added to DOVIZ.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL WHERE TARIH = '2024-03-01'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")).toInt(), 0);

    // A rate stored around the service is no rate unless it is finite and above 0.
    exec(QStringLiteral(
        "INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR3) VALUES ('2024-03-01', 'EUR', -1, 37.5)"));
    // Written straight to the table, the -1 in KUR1 is still no rate, while KUR3's 37.5 on the
    // same row is one.
    EXPECT_FALSE(rates.rateOn(QStringLiteral("EUR"), QStringLiteral("KUR1"), day).has_value());
    EXPECT_EQ(rates.rateOn(QStringLiteral("EUR"), QStringLiteral("KUR3"), day), 37.5);

    // The command line: every bad rate is refused with exit 1 and nothing is stored.
    const auto cli = [&](const QStringList& args) {
        return runPersonelCli(QStringList{QStringLiteral("--data-dir"),
                                          database().tempPath() + QStringLiteral("/data"),
                                          QStringLiteral("--db"), database().url(), QStringLiteral("rate"),
                                          QStringLiteral("set")} +
                              args);
    };
    // 1e400 overflows a double, so the tool cannot read it at all; it exits 2 instead of exiting 1
    // with the rate message.
    const std::pair<const char*, int> values[] = {{"nan", 1}, {"inf", 1},  {"-inf", 1}, {"0", 1},
                                                  {"-2", 1},  {"1e13", 1}, {"1e400", 2}}; // 2: unreadable
    for (const auto& [value, exitCode] : values) {
        const CliResult r =
            cli({QStringLiteral("USD"), QStringLiteral("2024-03-01"), QString::fromLatin1(value)});
        EXPECT_EQ(r.exitCode, exitCode) << value << ": " << r.err.toStdString();
        if (exitCode == 1) {
            EXPECT_TRUE(r.err.contains(badRate)) << value << ": " << r.err.toStdString();
        }
    }
    CliResult r = cli({QStringLiteral("DOLARX"), QStringLiteral("2024-03-01"), QStringLiteral("34.5")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // EUR's row, written directly above, is left out of the count; no refused run left a row.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL WHERE TARIH = '2024-03-01' AND KODU <> 'EUR'"))
            .toInt(),
        0);
    // The same call with a sound value exits 0, and with no column given it lands in KUR3, as
    // rateOn shows.
    r = cli({QStringLiteral("USD"), QStringLiteral("2024-03-01"), QStringLiteral("34.5")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rates.rateOn(QStringLiteral("USD"), QStringLiteral("KUR3"), day), 34.5);
}

// Instantiates the TEST_P cases above; without it they never run.
PERSONEL_DB_TEST_SUITE(RatesTest);
