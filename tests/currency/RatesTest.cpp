#include "currency/Rates.h"
#include "ServicesFixture.h"
#include "services/SchemaCatalogue.h"

using namespace personel;
using namespace personel::test;

class RatesTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ensureTables(db(), {QStringLiteral("DOVIZ"), QStringLiteral("DOVIZISL")});
        exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, KUR4) VALUES "
                            "('2012-03-31', 'USD', 1.7, 1.8, 1.75, 1.76)"));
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
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("ABC"), day), 1.76);
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                            QStringLiteral("KUR1; DROP TABLE DOVIZ"));
    EXPECT_EQ(rates.rateColumn(QStringLiteral("ABC")), QStringLiteral("KUR3"));
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("ABC"), day), 1.75);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD'; --"), QStringLiteral("KUR1"), day), 1.0)
        << "codes are bound";

    EXPECT_FALSE(rates.rateOn(QStringLiteral("GBP"), QStringLiteral("KUR3"), day).has_value());
    EXPECT_EQ(rates.rateOn(QStringLiteral("USD"), QStringLiteral("KUR3"), day), 1.75);
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(RatesTest, LocalCurrencyIsAddedOnce)
{
    Rates rates(services());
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
    rates.setRate(QStringLiteral("usd"), day, 34.25);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("KUR1"), day), 34.25);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QString(), day), 34.25);
    rates.setRate(QStringLiteral("USD"), day, 34.5, QStringLiteral("KUR3"));
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QString(), day), 34.5);
    EXPECT_EQ(rates.RateOf(QStringLiteral("USD"), QStringLiteral("KUR1"), day), 34.25);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL WHERE KODU = 'USD' AND TARIH = '2024-10-31'"))
            .toInt(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'USD'")).toInt(), 1);
}

PERSONEL_DB_TEST_SUITE(RatesTest);
