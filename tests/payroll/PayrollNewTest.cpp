/*
 * Tests making and showing a payroll: the Turkish money format, the printed statement checked
 * against the stored row and against the command-line output in text and JSON, the refusals of
 * createPayroll with the tables left as they were, a key counter that lags the stored rows, and
 * several processes making the same payroll at once. Each test starts from the fixture's seeded
 * database with the standard parameters. Library calls and command-line runs share that one
 * database, so a row made one way is seen the other way.
 */
#include "CliRunner.h"
#include "PayrollFixtures.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "payroll/PayrollCatalogue.h"
#include "payroll/PayrollMonthRun.h"
#include "payroll/PayrollStatement.h"
#include "services/Dialect.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

using namespace personel;
using namespace personel::payroll;
using namespace personel::payroll::test;
using namespace personel::test;

namespace {

// The captions, names and messages compared below contain Turkish letters and are written as UTF-8
// literals, so they are read as UTF-8.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// A negative amount that rounds to zero prints without a sign (-0.001 gives "0,00"). Thousands are
// grouped with dots and the decimals follow a comma. Binary noise such as 2284.7200000000003 and a
// third decimal such as 1234567.891 are rounded to two places.
TEST(PayrollStatement, MoneyInTheTurkishStyle)
{
    struct Case
    {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0,00"},
        {-0.001, "0,00"},
        {0.5, "0,50"},
        {999.99, "999,99"},
        {1000, "1.000,00"},
        {1234.56, "1.234,56"},
        {-1234.5, "-1.234,50"},
        {15013.11, "15.013,11"},
        {1234567.891, "1.234.567,89"},
        {2284.7200000000003, "2.284,72"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(turkishMoney(c.amount), QString::fromLatin1(c.text)) << c.amount;
}

// Every test gets a freshly seeded database with the standard parameter rows inserted, so counts
// and keys start from a known state.
class PayrollNew : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        createSeededDatabase(services(), io);
        insertStandardParameters(services(), true);
    }

    // Starts from the standard card and sets SICILID plus a zero-padded four-digit SICILNO (1
    // gives "0001"). The entries in changes are applied last, so they override any field of the
    // standard card.
    void insertCard(int sicilId, QVariantHash changes = {})
    {
        QVariantHash c = standardCard();
        c.insert(QStringLiteral("SICILID"), sicilId);
        c.insert(QStringLiteral("SICILNO"), QStringLiteral("%1").arg(sicilId, 4, 10, QLatin1Char('0')));
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            c.insert(it.key(), it.value());
        insertRow(services(), QStringLiteral("PSICIL"), c);
    }

    // Adds a data directory under the test's temp path and the test database's URL, so the
    // command-line process reads and writes the same database as the test.
    CliResult cli(QStringList args)
    {
        return runPersonelCli(QStringList{QStringLiteral("--data-dir"),
                                          database().tempPath() + QStringLiteral("/data"),
                                          QStringLiteral("--db"), database().url()} +
                              args);
    }

    // The table name is concatenated into the SQL, so this is meant only for the fixed names used
    // in these tests.
    int count(const QString& table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};

TEST_P(PayrollNew, StatementShowsTheFiguresAsAClerkReadsThem)
{
    // Company 1 is inserted so that the statement's company line can read "1 DENEME LTD".
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (1, 'DNM', 'DENEME LTD')"));
    // A standard item of 1,000 on top of the wage; the law code 5510 brings the Treasury incentive.
    const int paramId = scalar(QStringLiteral("SELECT MAX(PARAMETREID) FROM PPARAMETRE")).toInt();
    insertRow(services(), QStringLiteral("PARAMEKLER"),
              {{"PARAMETREID", paramId}, {"EKID", int(Ikramiye)}, {"TUTAR", 1000.0}});
    insertCard(1, {{"EBKANUN", "05510"}});
    const int id = PayrollMonthRun(services()).createPayroll(1, 2024, 3).bordroId;

    // 21,000 earned: 14 % and 1 % of it, 7.59 per mille, 15 % of 21,000 - 3,150.
    const std::pair<const char*, const char*> expected[] = {
        {"Aylık Brüt", "20.000,00"}, {"Mesai Kazanç", "20.000,00"},  {"İKRAMİYE", "1.000,00"},
        {"Ek Kazanç", "1.000,00"},   {"Toplam Kazanç", "21.000,00"}, {"SGK İşçi", "2.940,00"},
        {"İşsizlik İşçi", "210,00"}, {"Gelir Vergisi", "2.677,50"},  {"Damga Vergisi", "159,39"},
        {"TKesinti", "5.986,89"},    {"Net Ücret", "15.013,11"},     {"Net Ödenen", "15.013,11"},
        {"SGK İşveren", "4.305,00"}, {"İşsizlik İşveren", "420,00"}, {"Hazine Teşviki", "1.050,00"},
    };
    // Deductions add up to 2,940 + 210 + 2,677.50 + 159.39 = 5,986.89, leaving 21,000 - 5,986.89 =
    // 15,013.11 net. The employer side is 20.5 % (4,305), 2 % (420) and the 5 % Treasury incentive
    // (1,050), all of 21,000.
    const QStringList lines = payrollStatement(readPayrollSheet(services(), id));
    const QString text = lines.join(u'\n');
    for (const auto& [caption, amount] : expected) {
        // The caption and the amount are both escaped, and the line is anchored at both ends. The
        // caption must be indented and the amount must be the last thing on its line, which rules
        // out a matching caption that sits elsewhere with a different figure.
        const QRegularExpression line(QStringLiteral("^ +%1 +%2$")
                                          .arg(QRegularExpression::escape(u8(caption)),
                                               QRegularExpression::escape(QString::fromLatin1(amount))),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(text).hasMatch()) << caption << "\n" << text.toStdString();
    }
    // Each header label must begin its own line and be followed by optional spaces and a colon.
    for (const char* header :
         {"Bordro No", "Sicil No", "Adı Soyadı", "Firma", "Dönem", "İşe Giriş", "Ücret Tipi"})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^%1 *: ").arg(u8(header)),
                                                     QRegularExpression::MultilineOption)))
            << header;
    EXPECT_TRUE(text.contains(u8("AHMET YILMAZ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("1 DENEME LTD"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("2024/03"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("BRUT / AY"))) << text.toStdString();
    // The 26 normal days and 4 weekly-rest days make up the 30-day month.
    EXPECT_TRUE(text.contains(
        QRegularExpression(u8("^ +NORMAL +26 Gün 0 Saat$"), QRegularExpression::MultilineOption)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(u8("^ +HAFTA TATİLİ +4 Gün 0 Saat$"), QRegularExpression::MultilineOption)))
        << text.toStdString();
    // Every amount ends in the same column.
    QSet<qsizetype> ends;
    // Every line that ends in an amount has the same length, which proves the amounts are
    // right-aligned to one column.
    for (const QString& l : lines)
        if (l.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d$"))))
            ends.insert(l.size());
    EXPECT_EQ(ends.size(), 1) << text.toStdString();

    // The command-line "show" must print exactly the text the library builds. Only surrounding
    // whitespace is ignored.
    CliResult r =
        cli({QStringLiteral("payroll"), QStringLiteral("show"), QStringLiteral("--id"), QString::number(id)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), text.trimmed());

    // The JSON keeps every column of the row and of its detail rows as stored.
    r = cli({QStringLiteral("payroll"), QStringLiteral("show"), QStringLiteral("--id"), QString::number(id),
             QStringLiteral("--json")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QStringList keys = o.keys();
    // The JSON has exactly three keys, the payroll table and its two detail tables, and no other.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{QStringLiteral("PBORDRO"), QStringLiteral("PBORDROMESAI"),
                             QStringLiteral("PBORDROEKLER")}));
    const QJsonObject row = o.value(QStringLiteral("PBORDRO")).toObject();
    // The column count must equal that of SELECT * on the same row, so no stored column is dropped
    // or added.
    EXPECT_EQ(
        row.size(),
        services().RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"), {id}).columnCount());
    EXPECT_EQ(row.value(QStringLiteral("BORDROID")).toInt(), id);
    EXPECT_EQ(row.value(QStringLiteral("SICILNO")).toString(), QStringLiteral("0001"));
    EXPECT_NEAR(row.value(QStringLiteral("NETUCRET")).toDouble(), 15013.11, 1e-6);
    EXPECT_NEAR(row.value(QStringLiteral("TKESINTI")).toDouble(), 5986.89, 1e-6);
    // Only the date prefix is compared, because the stored value may carry a time part.
    EXPECT_TRUE(row.value(QStringLiteral("ISEGIRIS")).toString().startsWith(QStringLiteral("2020-05-04")));
    const QJsonArray work = o.value(QStringLiteral("PBORDROMESAI")).toArray();
    // Only one payroll exists at this point, so its work rows are every row of PBORDROMESAI.
    EXPECT_EQ(work.size(), count(QStringLiteral("PBORDROMESAI")));
    ASSERT_FALSE(work.isEmpty());
    for (const char* key : {"PBORDROMESAI", "BORDROID", "MESAIID", "GUN", "SAAT", "RGUN"})
        EXPECT_TRUE(work.first().toObject().contains(QString::fromLatin1(key))) << key;
    const QJsonArray items = o.value(QStringLiteral("PBORDROEKLER")).toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toObject().value(QStringLiteral("EKID")).toInt(), int(Ikramiye));
    EXPECT_EQ(items.first().toObject().value(QStringLiteral("TUTAR")).toDouble(), 1000.0);
    EXPECT_FALSE(text.contains(u8("RESMİ TATİL"))) << "a kind without days or hours is left out";

    // With the minimum-wage exemptions the taxes are shown with what they were before them.
    exec(QStringLiteral("UPDATE PPARAMETRE SET AUISTISNA = 1"));
    insertCard(2);
    const int exempt = PayrollMonthRun(services()).createPayroll(2, 2024, 4).bordroId;
    SqlResult stored =
        services().RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"), {exempt});
    ASSERT_FALSE(stored.eof());
    const Row p = rowOf(stored);
    EXPECT_GT(p.num(QStringLiteral("AUGVISTISNA")), 0);
    const QString exemptText = payrollStatement(readPayrollSheet(services(), exempt)).join(u'\n');
    // The exemption lines are shown as negative amounts. Expected texts go through turkishMoney,
    // so they match whatever the stored columns hold to the cent.
    const std::pair<const char*, double> taxes[] = {
        {"Hesaplanan Gelir Vergisi", p.num(QStringLiteral("GVTOPLAMINDSIZ"))},
        {"Asgari Ücret GV İstisnası", -p.num(QStringLiteral("AUGVISTISNA"))},
        {"Gelir Vergisi", p.num(QStringLiteral("GVTOPLAM"))},
        {"Hesaplanan Damga Vergisi", p.num(QStringLiteral("DVTOPLAMISTSIZ"))},
        {"Asgari Ücret DV İstisnası", -p.num(QStringLiteral("AUDVISTISNA"))},
        {"Damga Vergisi", p.num(QStringLiteral("DVTOPLAM"))},
    };
    for (const auto& [caption, amount] : taxes) {
        const QRegularExpression line(QStringLiteral("^ +%1 +%2$")
                                          .arg(QRegularExpression::escape(u8(caption)),
                                               QRegularExpression::escape(turkishMoney(amount))),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(exemptText).hasMatch()) << caption << "\n" << exemptText.toStdString();
    }

    // An unknown payroll number makes the command exit with 1 and print the not-found message.
    r = cli(
        {QStringLiteral("payroll"), QStringLiteral("show"), QStringLiteral("--id"), QStringLiteral("999")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(payrollNotFoundMessage(999))) << r.err.toStdString();
}

TEST_P(PayrollNew, OnePayrollOfAnEmployeeAndMonth)
{
    insertCard(1, {{"DEPT", "D1"}, {"GOREVI", "USTA"}, {"ISEGIRIS", QDate(2020, 5, 4)}});
    insertCard(2);
    insertCard(3, {{"BORDROTIPI", "STAJYER"}});
    // Locks payrolls of company 1 up to 2024/03. Cases for March expect the lock message, while
    // later months are made.
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Yili"),
                            QStringLiteral("2024"));
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("1 Bordro Kilit Ayi"),
                            QStringLiteral("3"));
    // The settings were written behind the cache, so it is cleared for the new lock to be read.
    settings().ClearSettingCache();
    const QString again = u8("Bu Bordro Zaten Önceden Hazırlanmış ; Lütfen Listeden Yenile İle Seçiniz...");
    struct Case
    {
        const char* label;
        int sicil, year, month;
        std::optional<int> company;
        // An empty error means the payroll must be made. Otherwise the message only has to appear
        // within the error text.
        QString error; // empty: made
        // Cases marked false run only through the library call.
        bool cli = true;
    } cases[] = {
        {"made", 1, 2024, 9, {}, {}},
        {"second time", 1, 2024, 9, {}, again},
        {"unknown employee", 99, 2024, 9, {}, u8("Lütfen Önce Personeli Belirleyiniz ")},
        {"no employee", 0, 2024, 9, {}, u8("Lütfen Önce Personeli Belirleyiniz ")},
        {"no period", 2, 0, 0, {}, u8("Lütfen Önce Ayı Seçiniz")},
        {"no year", 2, 0, 9, {}, u8("Lütfen Önce Yılı Seçiniz "), false},
        {"locked period", 2, 2024, 3, {}, u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi..")},
        {"locked company", 99, 2024, 3, 1, u8("Bordrolar Kilitli Olduğundan İşlem İptal Edildi..")},
        // no parameter row for the card's payroll type: the initialisation fails and takes the row
        {"initialisation fails", 3, 2024, 9, {}, u8("Parametreler Bulunamamıştır")},
        {"given company", 2, 2024, 9, 2, {}},
        {"other month", 1, 2024, 10, {}, {}},
    };
    // Each pass empties the payroll tables, detail tables before PBORDRO. "made" succeeds again in
    // the command-line pass, and "second time" meets the payroll of the same pass.
    for (const bool viaCli : {false, true}) {
        exec(QStringLiteral("DELETE FROM PBORDROEKLER"));
        exec(QStringLiteral("DELETE FROM PBORDROMESAI"));
        exec(QStringLiteral("DELETE FROM PBORDRO"));
        // Order matters: "second time" relies on "made" having run just before it.
        for (const Case& c : cases) {
            if (viaCli && !c.cli)
                continue;
            const std::string label = std::string(c.label) + (viaCli ? " (cli)" : "");
            // Counts are taken before each case so a refused case can be shown to leave no payroll
            // and no work rows behind. This includes "initialisation fails", which takes its row
            // away again.
            const int payrolls = count(QStringLiteral("PBORDRO"));
            const int workRows = count(QStringLiteral("PBORDROMESAI"));
            int bordroId = 0;
            QString error;
            if (viaCli) {
                QStringList args{QStringLiteral("payroll"), QStringLiteral("new"), QStringLiteral("--json")};
                // A zero sicil or month stands for the option being left out. The period is given
                // as year-month with a two-digit month, as in 2024-09.
                if (c.sicil != 0)
                    args << QStringLiteral("--sicil") << QString::number(c.sicil);
                if (c.month != 0)
                    args << QStringLiteral("--period")
                         << QStringLiteral("%1-%2").arg(c.year).arg(c.month, 2, 10, QLatin1Char('0'));
                if (c.company)
                    args << QStringLiteral("--company") << QString::number(*c.company);
                const CliResult r = cli(args);
                EXPECT_EQ(r.exitCode, c.error.isEmpty() ? 0 : 1) << label << r.err.toStdString();
                // With --json a successful run prints an object whose BORDROID is the new
                // payroll's key.
                if (c.error.isEmpty())
                    bordroId = QJsonDocument::fromJson(r.out.toUtf8())
                                   .object()
                                   .value(QStringLiteral("BORDROID"))
                                   .toInt();
                else
                    error = r.err; // untrimmed: some messages end in a space
            } else {
                try {
                    bordroId = PayrollMonthRun(services())
                                   .createPayroll(c.sicil, c.year, c.month, c.company)
                                   .bordroId;
                } catch (const AppError& e) {
                    error = e.message();
                }
            }
            // A refusal must carry the expected message and leave both tables at their earlier
            // counts.
            if (!c.error.isEmpty()) {
                EXPECT_TRUE(error.contains(c.error)) << label << ": " << error.toStdString();
                EXPECT_EQ(count(QStringLiteral("PBORDRO")), payrolls) << label;
                EXPECT_EQ(count(QStringLiteral("PBORDROMESAI")), workRows) << label;
                continue;
            }
            EXPECT_TRUE(error.isEmpty()) << label << ": " << error.toStdString();
            ASSERT_GT(bordroId, 0) << label;
            EXPECT_EQ(count(QStringLiteral("PBORDRO")), payrolls + 1) << label;
            SqlResult p = services().RunSql2(
                QStringLiteral("SELECT SICILID, PFIRMAID, YIL, AY, SICILNO, DEPT, GOREVI, BORDROTIP, ADI, "
                               "SOYADI, ISEGIRIS, ISTENAYRILIS, NETUCRET FROM PBORDRO WHERE BORDROID = ?"),
                {bordroId});
            ASSERT_FALSE(p.eof()) << label;
            EXPECT_EQ(p.value(0).toInt(), c.sicil) << label;
            // With no company given, the payroll takes the card's company, which is 1 for every
            // card here.
            EXPECT_EQ(p.value(1).toInt(), c.company.value_or(1)) << label << ": else the card's company";
            EXPECT_EQ(p.value(2).toInt(), c.year) << label;
            EXPECT_EQ(p.value(3).toInt(), c.month) << label;
            EXPECT_EQ(p.value(4).toString(), QStringLiteral("%1").arg(c.sicil, 4, 10, QLatin1Char('0')))
                << label;
            if (c.sicil == 1) {
                EXPECT_EQ(p.value(5).toString(), QStringLiteral("D1")) << label;
                EXPECT_EQ(p.value(6).toString(), QStringLiteral("USTA")) << label;
            }
            EXPECT_EQ(p.value(7).toString(), QStringLiteral("NORMAL")) << label;
            // The standard card's name is copied into the payroll row, whichever sicil is used.
            EXPECT_EQ(p.value(8).toString() + u' ' + p.value(9).toString(), QStringLiteral("AHMET YILMAZ"));
            EXPECT_EQ(Dialect::dateFromValue(p.value(10)), QDate(2020, 5, 4)) << label;
            EXPECT_TRUE(p.value(11).isNull()) << label;
            // A positive net wage shows the new row was also calculated, not just inserted.
            EXPECT_GT(p.value(12).toDouble(), 0) << label << ": initialised and calculated";
            // The work rows made with the payroll cover the 30 days of the month.
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT SUM(GUN) FROM PBORDROMESAI WHERE BORDROID = %1").arg(bordroId))
                    .toInt(),
                30)
                << label;
        }
    }
}

// A counter behind the stored keys is moved past them and the row tried again, once.
TEST_P(PayrollNew, CounterBehindTheKeysIsSetRight)
{
    // Three payrolls with keys 1 to 3 are stored directly, and the counter is reset to 1, so the
    // next key it hands out is already taken.
    insertCard(1);
    for (int id = 1; id <= 3; ++id)
        insertRow(services(), QStringLiteral("PBORDRO"),
                  {{"BORDROID", id}, {"SICILID", 1}, {"PFIRMAID", 1}, {"YIL", 2024}, {"AY", id}});
    exec(QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = 'PBORDRO'"));
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('PBORDRO', 1)"));
    // Creation must still succeed, with a key beyond the stored ones.
    const NewPayroll made = PayrollMonthRun(services()).createPayroll(1, 2024, 9);
    EXPECT_GT(made.bordroId, 3);
    // Exactly one row is added, so the refused first insert leaves nothing behind.
    EXPECT_EQ(count(QStringLiteral("PBORDRO")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AY FROM PBORDRO WHERE BORDROID = %1").arg(made.bordroId)).toInt(),
              9);
}

// Several workstations making the same payroll at once: one makes it, whole; the others are told it
// exists, whether they saw it before inserting or the database's key refused their row.
TEST_P(PayrollNew, MadeOnceWhenMadeFromSeveralPlacesAtOnce)
{
    // Four separate processes run the same command for sicil 1 and 2024-09 against the same
    // database at once.
    insertCard(1);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(personelCliPath());
        p->setArguments({QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                         QStringLiteral("--db"), database().url(), QStringLiteral("payroll"),
                         QStringLiteral("new"), QStringLiteral("--sicil"), QStringLiteral("1"),
                         QStringLiteral("--period"), QStringLiteral("2024-09")});
        p->start();
        // Each process must start within 30 seconds. All are started before any is awaited, so
        // they overlap.
        ASSERT_TRUE(p->waitForStarted(30000));
        runs.push_back(std::move(p));
    }
    int made = 0;
    for (const auto& p : runs) {
        ASSERT_TRUE(p->waitForFinished(240000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        // The one successful process, run without --json, prints only the new payroll's key.
        if (p->exitCode() == 0) {
            ++made;
            // The new payroll's number, alone on the line.
            EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()).trimmed(),
                      scalar(QStringLiteral("SELECT BORDROID FROM PBORDRO")).toString());
            continue;
        }
        // Every other process must exit with 1 and the already-made message, whichever way it
        // found the payroll.
        EXPECT_EQ(p->exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(
            err.contains(u8("Bu Bordro Zaten Önceden Hazırlanmış ; Lütfen Listeden Yenile İle Seçiniz...")))
            << err.toStdString();
    }
    // Exactly one process succeeds and one row exists.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(count(QStringLiteral("PBORDRO")), 1);
    // The 30 days and a single BORDROID among the work rows show that no losing process left work
    // rows of its own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(GUN) FROM PBORDROMESAI")).toInt(), 30);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT BORDROID) FROM PBORDROMESAI")).toInt(), 1);
}

// The TEST_P cases above run only for the instantiations made here.
PERSONEL_DB_TEST_SUITE(PayrollNew);
