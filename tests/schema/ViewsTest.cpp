/*
 * Tests that the views declared in SchemaCatalogue give the same results on SQLite and PostgreSQL
 * and survive schema upgrades. ViewParity dumps every view on both backends and compares the rows
 * with each other. It also compares the header lines with view_columns.txt, which
 * PERSONEL_UPDATE_REFERENCES rewrites instead. The parameterized Views fixture builds a
 * ReportDatabase for its backend and reads single columns through column(). Its tests cover
 * edge-case rows, a setting-driven split, writing through a view, upgrade flags kept under the
 * "Guncelleme" settings key, and the personel CLI's view list. CatalogueOverride swaps one
 * declaration for the length of a test and puts the earlier one back when it goes out of scope.
 */
#include "CliRunner.h"
#include "ReportFixture.h"
#include "core/TurkishText.h"
#include "services/Database.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"
#include "services/SettingsStore.h"
#include "services/Users.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>

using namespace personel;
using namespace personel::test;

namespace {

// Views whose definition fixes the row order; the others are compared sorted.
bool ordered(const QString& view)
{
    // Any view not named here has its dump sorted before the comparison.
    return view == QStringLiteral("QGIRISCIKIS") || view == QStringLiteral("QBORDRO") ||
           view == QStringLiteral("QHR_PDKS_PUANTAJ");
}

QString referencePath()
{
    // PERSONEL_TEST_DATA is a compile-time path prefix.
    return QStringLiteral(PERSONEL_TEST_DATA "/data/view_columns.txt");
}

// Puts a changed declaration into the catalogue for one test and the original back afterwards.
template <typename Def> struct CatalogueOverride
{
    // The original declaration is copied into kept before the changed one is installed.
    CatalogueOverride(const Def& original, const Def& changed) : kept(original) { put(changed); }
    // Restoring in the destructor also runs when an ASSERT ends the test early.
    ~CatalogueOverride() { put(kept); }
    void put(const Def& def)
    {
        // Views and tables are registered through different catalogue calls.
        if constexpr (std::is_same_v<Def, ViewDef>)
            SchemaCatalogue::instance().addView(def);
        else
            SchemaCatalogue::instance().add(def);
    }
    // Held by value, so the restore does not depend on the catalogue entry that original referred
    // to.
    Def kept;
};

} // namespace

TEST(ViewParity, EveryViewGivesTheSameRowsAndTheCommittedColumnsOnBothDatabases)
{
    ReportDatabase lite(Backend::Sqlite);
    ReportDatabase pg(Backend::Postgres);
    QString columns;
    const QList<ViewDef> views = SchemaCatalogue::instance().viewsInOrder();
    // The catalogue must declare exactly 20 views; the CLI test below expects the same count.
    ASSERT_EQ(views.size(), 20);
    for (const ViewDef& v : views) {
        const QString sql = QStringLiteral("SELECT * FROM ") + v.name;
        const QString a = dumpRows(lite.db(), sql, !ordered(v.name));
        const QString b = dumpRows(pg.db(), sql, !ordered(v.name));
        EXPECT_EQ(a, b) << v.name.toStdString();
        // More than one line break means the dump holds data beyond its header line.
        EXPECT_GT(a.count(u'\n'), 1) << v.name.toStdString() << " has rows";
        // Each view adds one line, its name, a colon and its header with tabs turned into spaces,
        // e.g. "QPSICIL:SICILID ADI ...".
        columns += v.name + u':' + a.section(u'\n', 0, 0).replace(u'\t', u' ') + u'\n';
    }
    QFile f(referencePath());
    // With the variable set, the reference file is rewritten from this run; otherwise it must
    // match exactly.
    if (qEnvironmentVariableIsSet("PERSONEL_UPDATE_REFERENCES")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(columns.toUtf8());
    } else {
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << referencePath().toStdString();
        EXPECT_EQ(QString::fromUtf8(f.readAll()), columns);
    }
}

class Views : public ::testing::TestWithParam<Backend>
{
protected:
    // Each test gets a fresh database on its backend, so writes and dropped views do not leak into
    // other tests.
    void SetUp() override { m_db = std::make_unique<ReportDatabase>(GetParam()); }
    Services& services() { return m_db->services(); }
    Database& db() { return m_db->db(); }
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = db().newQuery();
        // A failed statement is recorded as a failure, but the test goes on with an empty list.
        if (!db().exec(q, sql, values))
            ADD_FAILURE() << sql.toStdString() << ": " << Database::errorText(q.lastError()).toStdString();
        QStringList out;
        // NULL reads as "-" and doubles get two decimals, so 2 gives "2.00" and 1501.25 gives
        // "1501.25"; other values use their string form, e.g. a count gives "4".
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("-")
                    : q.value(0).typeId() == QMetaType::Double
                        ? QString::number(q.value(0).toDouble(), 'f', 2)
                        : q.value(0).toString());
        return out;
    }
    QString flag(const ViewDef& v)
    {
        // Reads the view's upgrade flag, defaulting to "0" when it was never written.
        return services().settings().ReadSetting(QStringLiteral("Guncelleme"), v.flagKey(),
                                                 QStringLiteral("0"));
    }
    std::unique_ptr<ReportDatabase> m_db;
};

TEST_P(Views, RowsFollowTheEdgeCases)
{
    const ReportDates d = reportDates();
    // The report month zero-padded to two digits, e.g. March gives "03".
    const QString mm = QStringLiteral("%1").arg(d.month.month(), 2, 10, QChar(u'0'));
    // Upper-case Turkish month names, indexed by month - 1 for the "month name" case.
    static const QStringList monthNames =
        QString::fromUtf8("OCAK ŞUBAT MART NİSAN MAYIS HAZİRAN TEMMUZ AĞUSTOS "
                          "EYLÜL EKİM KASIM ARALIK")
            .split(u' ');
    const QString y = QString::number(d.month.year());
    const QString m = QString::number(d.month.month());
    struct Case
    {
        const char* what;
        QString sql;
        QStringList expected;
    };
    // Each case holds one query and the first-column values it must return on both backends.
    const QList<Case> cases = {
        {"declaration cuts names, identity and insurance numbers",
         "SELECT ADI || '|' || SOYADI || '|' || TCKIMLIKNO || '|' || SSKNO FROM QHR_EBILDIRGE WHERE SICILID "
         "= 2 "
         "AND AY = " +
             m,
         {QString::fromUtf8("İsmail Abdurrahman|Öztürkmenoğulları|12345678902|SSK-2-0000000")}},
        {"start day only in the month of the start",
         "SELECT COALESCE(GIRISGUN, '-') FROM QHR_EBILDIRGE WHERE SICILID = 5",
         {"01" + mm}},
        {"leaving day and reason only in the month of leaving",
         "SELECT COALESCE(CIKISGUN, '-') || COALESCE(EBICN, '-') FROM QHR_EBILDIRGE WHERE SICILID = 4 ORDER "
         "BY AY, YIL",
         d.previousMonth.year() == d.month.year() ? QStringList{"--", "10" + mm + "03"}
                                                  : QStringList{"10" + mm + "03", "--"}},
        {"inactive cards are not declared", "SELECT COUNT(*) FROM QHR_EBILDIRGE WHERE SICILID = 7", {"0"}},
        {"extra earnings with social security",
         "SELECT EKKAZANC FROM QHR_EBILDIRGE WHERE SICILID = 1 AND AY = " + m,
         {QStringLiteral("1501.25")}},
        {"bonuses among them",
         "SELECT IKRAMIYE FROM QHR_EBILDIRGE WHERE SICILID = 1 AND AY = " + m,
         {QStringLiteral("500.00")}},
        {"paid leave days",
         "SELECT UCRETLIIZINGUN FROM QHR_EBILDIRGE WHERE SICILID = 3 AND AY = " + m,
         {QStringLiteral("2.00")}},
        {"minimum wage only when the rounded gross equals it",
         "SELECT SNO || ' ' || CALISAN FROM QMUHTASAR WHERE FIRMAID = 1 AND YIL = " + y + " AND AY = " + m +
             " ORDER BY SNO",
         {"011 2", "012 2"}},
        {"month name",
         "SELECT DISTINCT AYADI FROM QMUHTASAR WHERE AY = " + m,
         {monthNames[d.month.month() - 1]}},
        {"a punch of the day puts + before the shift",
         "SELECT SHIFTKODU FROM QHR_PDKS_SHIFT WHERE TARIH = ? AND SKODU IS NOT NULL ORDER BY ADI",
         {"+S1", "+S1"}},
        {"shift state: on time, late, early, absent, absent at night",
         "SELECT DURUM FROM QHR_PDKS_SHIFT_DURUM WHERE ADI = 'Çağla' ORDER BY TARIH",
         {"TANIMSIZ", "GEC", "ERKEN", "GELMEDI", "GELMEDI", "GELMEDI"}},
        {"one row per planned day; a night shift runs past midnight",
         "SELECT SAAT FROM QHR_PCALISMA_SAAT WHERE SICILID = 1 ORDER BY TARIH",
         {"8.00", "8.00", "8.00", "8.00", "8.00", "8.50"}},
        {"numeric card numbers by value, others after",
         "SELECT PDKSNO FROM QGIRISCIKIS WHERE TARIH = ?",
         {"2", "010"}},
        {"an entry read twice is one row", "SELECT COUNT(*) FROM QGIRISCIKIS WHERE PDKSNO = '10'", {"3"}},
        {"report view carries every period", "SELECT COUNT(DISTINCT BordroAyi) FROM VW_RAPOR", {"2"}},
        {"treasury incentive when stored, else 5 % under law 5510",
         "SELECT SSKISV5510 * 100 / SSKMATRAH FROM QBORDRO WHERE SICILID IN (1, 2, 3) AND AY = " + m +
             " ORDER BY SICILID",
         {"5.00", "0.00", "2.00"}},
        {"missing-day reason text",
         "SELECT EKSIKGUNACIKLAMA FROM QBORDRO WHERE SICILID = 7 AND AY = " + m,
         {QString::fromUtf8("İSTİRAHAT")}},
        {"payroll without lines appears once",
         "SELECT COUNT(*) FROM VW_PUANTAJ WHERE BORDROID IN "
         "(SELECT BORDROID FROM PBORDRO WHERE SICILID = 6)",
         {"2"}},
        {"name with company short name",
         "SELECT ADSOYAD FROM QPSICIL WHERE SICILID = 6",
         {QString::fromUtf8("Ali Ünal (GAMA)")}},
        {"training list",
         "SELECT ADI FROM QPEGITIMD ORDER BY SICILID",
         {QString::fromUtf8("Çağla"), QString::fromUtf8("Şule")}},
    };
    for (const Case& c : cases) {
        QVariantList values;
        // Only queries with a placeholder get a value: the "numeric" case binds the Friday of the
        // week (monday + 4), the others the Monday.
        if (c.sql.contains(u'?'))
            values << (QString::fromLatin1(c.what).startsWith(QStringLiteral("numeric")) ? d.monday.addDays(4)
                                                                                         : d.monday);
        EXPECT_EQ(column(c.sql, values), c.expected) << c.what;
    }
}

TEST_P(Views, SalaryViewSplitsNetPayByTheBankSetting)
{
    const QString sql = QStringLiteral("SELECT SUM(NETODENENAKBANK) FROM QMAAS");
    // Without a bank code setting, nothing is counted as paid through the bank.
    EXPECT_EQ(column(sql).value(0).toDouble(), 0.0);
    services().settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("Maas Raporu Banka Kodu"),
                                       QStringLiteral("AKB"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM QMAAS WHERE NETODENENAKBANK <> 0")),
              QStringList{QStringLiteral("4")});
    // Bank and non-bank parts always add up to NETODENEN within 0.001, whatever the setting.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM QMAAS WHERE ABS(NETODENENAKBANK + NETODENENBK - "
                                    "NETODENEN) > 0.001")),
              QStringList{QStringLiteral("0")});
    // Report definitions read the view on the read-only connection; the settings stay closed to them.
    Database& ro = services().readOnlyDb();
    QSqlQuery q = ro.newQuery();
    ASSERT_TRUE(ro.exec(q, QStringLiteral("SELECT COUNT(*) FROM QMAAS WHERE NETODENENAKBANK <> 0")))
        << Database::errorText(q.lastError()).toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    QSqlQuery config = ro.newQuery();
    // The read-only connection must fail on CONFIG even though it reads views that depend on
    // settings.
    EXPECT_FALSE(ro.exec(config, QStringLiteral("SELECT COUNT(*) FROM CONFIG")));
}

TEST_P(Views, TimeSheetViewWritesThroughToTheLines)
{
    QSqlQuery q = db().newQuery();
    ASSERT_TRUE(db().exec(
        q, QStringLiteral("UPDATE VW_PUANTAJ SET GUN = ?, SAAT = ?, RGUN = ? WHERE PBORDROMESAI = ?"),
        {20.0, 1.5, 2.0, 1}))
        << Database::errorText(q.lastError()).toStdString();
    // Read from the base table: 20 + 1.5 × 10 + 2 × 100 = 235, printed as "235.00".
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT GUN + SAAT * 10 + RGUN * 100 FROM PBORDROMESAI WHERE PBORDROMESAI = 1")),
              QStringList{QStringLiteral("235.00")});
}

TEST_P(Views, UpgradeRecreatesAnOlderViewAndTheViewsOnIt)
{
    const ViewDef* v = SchemaCatalogue::instance().view(QStringLiteral("QPSICIL"));
    QSqlQuery q = db().newQuery();
    // Replaces QPSICIL with an older two-column form and resets its flag, as a database from
    // before the upgrade would look.
    ASSERT_TRUE(db().exec(q, db().dialect().dropView(QStringLiteral("QPSICIL"))));
    ASSERT_TRUE(db().exec(q, QStringLiteral("CREATE VIEW QPSICIL AS SELECT SICILID, ADI FROM PSICIL")));
    services().settings().WriteSetting(QStringLiteral("Guncelleme"), v->flagKey(), QStringLiteral("0"));
    // The startup steps must notice the zero flag and rebuild the view to its declared form.
    SchemaUpgrade(services()).runStartupSteps();
    EXPECT_EQ(flag(*v), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("SELECT ADSOYAD FROM QPSICIL WHERE SICILID = 6")),
              QStringList{QString::fromUtf8("Ali Ünal (GAMA)")});
    // Every view reading QPSICIL must still be queryable; COUNT(*) with a false condition returns
    // exactly one row.
    for (const QString& dependant : SchemaCatalogue::instance().viewsReading(QStringLiteral("QPSICIL")))
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1 = 0").arg(dependant)).size(), 1)
            << dependant.toStdString();
}

TEST_P(Views, AColumnAddedToTheCardShowsInTheCardView)
{
    const TableDef* card = SchemaCatalogue::instance().table(QStringLiteral("PSICIL"));
    TableDef wider = *card;
    // A wider card table with an extra text column of length 10, installed only for this test.
    wider.columns << schema::text(QStringLiteral("YENIALAN"), 10);
    CatalogueOverride<TableDef> guard(*card, wider);
    SchemaUpgrade up(services());
    // RepairTable returns the names of the columns it added, here only YENIALAN.
    EXPECT_EQ(up.RepairTable(QStringLiteral("PSICIL")), QStringList{QStringLiteral("YENIALAN")});
    up.EnsureViews();
    // The card view now has the new column; COUNT gives 0 because every row holds NULL in it.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(YENIALAN) FROM QPSICIL")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM QHR_PDKS_SHIFT_DURUM WHERE 1 = 0")),
              QStringList{QStringLiteral("0")});
}

TEST_P(Views, AFailingViewIsNamedKeepsItsFlagAndTheOthersAreMade)
{
    const ViewDef* v = SchemaCatalogue::instance().view(QStringLiteral("QMAAS"));
    ViewDef broken = *v;
    // The broken select names a column that PBORDRO does not have.
    broken.select = [](const Dialect&) { return QStringLiteral("SELECT NOSUCH FROM PBORDRO"); };
    CatalogueOverride<ViewDef> guard(*v, broken);
    const ViewDef* other = SchemaCatalogue::instance().view(QStringLiteral("QMUHTASAR"));
    services().settings().WriteSetting(QStringLiteral("Guncelleme"), v->flagKey(), QStringLiteral("0"));
    services().settings().WriteSetting(QStringLiteral("Guncelleme"), other->flagKey(), QStringLiteral("0"));
    // Cleared so the error check sees only what EnsureViews reports.
    m_db->io().clear();
    SchemaUpgrade(services()).EnsureViews();
    EXPECT_TRUE(
        m_db->io().texts(ScriptedUserIo::Message::Error).join(u'\n').contains(QStringLiteral("QMAAS")));
    // The failed view keeps flag "0", so a later run will try it again, while QMUHTASAR is built
    // and flagged "1".
    EXPECT_EQ(flag(*v), QStringLiteral("0"));
    EXPECT_EQ(flag(*other), QStringLiteral("1"));
}

TEST_P(Views, ListNamesEachViewWithItsVersionAndWhetherItExists)
{
    // The CLI logs in as "S" with an empty password, so that user must exist.
    Users(services()).ensureFirstUser();
    QSqlQuery q = db().newQuery();
    // Dropping QMAAS makes it the single view the list reports as missing.
    ASSERT_TRUE(db().exec(q, db().dialect().dropView(QStringLiteral("QMAAS"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PERSONEL_USER"), QStringLiteral("S"));
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QString());
    const QStringList common = {QStringLiteral("--data-dir"),
                                m_db->database().tempPath() + QStringLiteral("/data"), QStringLiteral("--db"),
                                m_db->database().url()};
    CliResult r = runPersonelCli(
        common + QStringList{QStringLiteral("view"), QStringLiteral("list"), QStringLiteral("--json")}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray views =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("views")).toArray();
    ASSERT_EQ(views.size(), 20);
    QStringList missing;
    for (const QJsonValue& v : views) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("exists")).toBool())
            missing << o.value(QStringLiteral("name")).toString();
        // Each listed version must equal the catalogue's version for that view.
        EXPECT_EQ(o.value(QStringLiteral("version")).toString(),
                  SchemaCatalogue::instance().view(o.value(QStringLiteral("name")).toString())->version);
    }
    EXPECT_EQ(missing, QStringList{QStringLiteral("QMAAS")});
    r = runPersonelCli(common + QStringList{QStringLiteral("view"), QStringLiteral("list")}, env);
    // The plain form prints name, version and "var" or "yok" separated by tabs.
    EXPECT_TRUE(r.out.contains(QStringLiteral("QBORDRO\t13\tvar\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("QMAAS\t1\tyok\n"))) << r.out.toStdString();
    env.insert(QStringLiteral("PERSONEL_USER"), QStringLiteral("NOBODY"));
    r = runPersonelCli(common + QStringList{QStringLiteral("view"), QStringLiteral("list")}, env);
    // An unknown user cannot log in, so the command exits with a non-zero code.
    EXPECT_NE(r.exitCode, 0) << "a login is required";
}

// Instantiates the parameterized Views tests.
PERSONEL_DB_TEST_SUITE(Views);
