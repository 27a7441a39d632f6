#include "services/ActivePeriod.h"
#include "ServicesFixture.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"
#include "services/Users.h"

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

class ActivePeriodTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ensureTables(db(), {QStringLiteral("PFIRMA"), QStringLiteral("DONEM")});
        services().session().userCode = QStringLiteral("S");
    }
    // The stored lock month of a company; reading the lock stores the default "0" when none is set.
    QString lockMonth(int company)
    {
        return scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Bordro' AND KEYNAME = "
                                     "'%1 Bordro Kilit Ayi'")
                          .arg(company))
            .toString();
    }
};

TEST_P(ActivePeriodTest, LockCommandsNeedAnActiveCompany)
{
    // No company at all: the active company stays 0 and a lock would be stored for company 0.
    ActivePeriod period(services());
    period.ApplyActivePeriod(4, 2012);
    ASSERT_EQ(services().session().activeCompany, 0);
    Users users(services());
    const QString refused = QString::fromUtf8(
        "Aktif Firma Seçilmediğinden Bordro Kilidi Değiştirilemez. Önce Aktif Dönem ve Firmayı Seçiniz...");
    const std::pair<const char*, bool (ActivePeriod::*)(Users&)> commands[] = {
        {"lock", &ActivePeriod::lockPayrolls}, {"unlock", &ActivePeriod::unlockPayrolls}};
    int errors = 0;
    for (const auto& [name, command] : commands) {
        EXPECT_FALSE((period.*command)(users)) << name;
        EXPECT_EQ(io.texts(Kind::Error).count(refused), ++errors) << name;
        EXPECT_NE(lockMonth(0), QStringLiteral("4")) << name;
    }
    EXPECT_TRUE(io.texts(Kind::Information).isEmpty()) << "nothing said to be locked";

    // With a company the lock is stored under its keys.
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (7, 'YEDI', 'Yedi')"));
    period.ApplyActivePeriod(4, 2012, 7);
    io.expectConfirm(true, QStringLiteral("Kilitlenecektir"));
    EXPECT_TRUE(period.lockPayrolls(users));
    EXPECT_EQ(lockMonth(7), QStringLiteral("4"));
    EXPECT_NE(lockMonth(0), QStringLiteral("4"));
    EXPECT_TRUE(io.allAnswered());
}

PERSONEL_DB_TEST_SUITE(ActivePeriodTest);
