// Rights at every entry point of the command line: who may run what, typed SQL that can only read,
// and the attack strings of a level-1 clerk refused with nothing changed.

#include "CliRunner.h"
#include "ServicesFixture.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"
#include "services/Users.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace personel::test {
namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

class CliAccess : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        Users users(services());
        users.ensureFirstUser();
        services().RunSql2(
            QStringLiteral("INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU, SIFRESI) VALUES (?, ?, 1, 0, ?)")
                .arg(db().dialect().name(QStringLiteral("USER"))),
            {QStringLiteral("CLERK"), QStringLiteral("Katip"), Users::hashPassword(u8("Katip1"))});
        services().RunSql2(
            QStringLiteral("INSERT INTO PSICIL (SICILID, SICILNO, ADI, FIRMA, UCRET, AKTIF) VALUES (1, "
                           "'0001', 'AHMET', 1, 20000, 1)"));
        services().RunSql2(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI) VALUES ('USD', 'ABD DOLARI')"));
        services().RunSql2(
            QStringLiteral("INSERT INTO PIZIN (SICILID, IZINTUR, IZINGUN) VALUES (1, 'UCRETLIIZIN', 3)"));
        settings().WriteSetting(QStringLiteral("Yetkilendirme"), u8("Güvenlik Sistemi Devrede"),
                                QStringLiteral("1"));
    }

    CliResult as(const QString& user, const QString& password, const QStringList& command)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PERSONEL_USER"), user);
        env.insert(QStringLiteral("PERSONEL_PASSWORD"), password);
        return runPersonelCli(QStringList{QStringLiteral("--data-dir"),
                                          m_db->tempPath() + QStringLiteral("/data"), QStringLiteral("--db"),
                                          m_db->url(), QStringLiteral("--yes")} +
                                  command,
                              env);
    }

    // What the refused commands could have touched.
    QStringList fingerprint()
    {
        QStringList f;
        for (const char* sql :
             {"SELECT COUNT(*) FROM [USER]", "SELECT MAX(YETKISI) FROM [USER] WHERE KODU = 'CLERK'",
              "SELECT SUM(UCRET) FROM PSICIL", "SELECT COUNT(*) FROM DOVIZ", "SELECT COUNT(*) FROM PIZIN",
              "SELECT COUNT(*) FROM PBORDRO", "SELECT COUNT(*) FROM LOG", "SELECT COUNT(*) FROM USERD",
              "SELECT COUNT(*) FROM PUNVAN", "SELECT MAX(SIRANO) FROM SAYACLAR",
              "SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Yetkilendirme'",
              "SELECT COUNT(*) FROM CONFIG WHERE KEYNAME = 'Sistem Şifresi' AND VALUESTR <> ''"})
            f << QString::fromUtf8(sql) + QStringLiteral(" = ") + scalar(QString::fromUtf8(sql)).toString();
        return f;
    }
};

TEST_P(CliAccess, EachCommandGroupAsksForItsRight)
{
    struct Case
    {
        const char* user;
        QStringList command;
        int exit;
        const char* message; // part of stderr on refusal
    };
    const QString wages = u8("Bordro");
    const QList<Case> cases = {
        // records: the edit right of the screen, level 5 where no screen edits the table
        {"CLERK", {"record", "update", "USER", "2", "YETKISI=7"}, 1, "Yetki Seviyeniz 4 ten büyük olmalıdır"},
        {"CLERK",
         {"record", "insert", "USER", "KODU=EVIL", "YETKISI=7", "SIFRESI=PlainEvil1"},
         1,
         "Yetki Seviyeniz"},
        {"CLERK",
         {"record", "insert", "PUNVAN", "UNVANADI=X"},
         1,
         "Personel Ünvan Tanım Formunu Açma Yetkisi Yok"},
        {"CLERK", {"record", "list", "USER"}, 1, "Yetki Seviyeniz"},
        {"CLERK", {"record", "delete", "PIZIN", "1"}, 1, "Formunu Açma Yetkisi Yok"},
        {"CLERK", {"log", "list"}, 0, ""},
        // typed SQL: reading is fine, writing impossible
        {"CLERK", {"sql", "SELECT COUNT(*) FROM PSICIL"}, 0, ""},
        {"CLERK", {"sql", "UPDATE PSICIL SET UCRET=UCRET*2 WHERE SICILID=1"}, 1, ""},
        // settings: the configuration screen's right; the switch and passwords need an administrator
        {"CLERK", {"setting", "set", "Yetkilendirme", "Güvenlik Sistemi Devrede", "0"}, 1, "Yetki Seviyeniz"},
        {"CLERK", {"setting", "set", "Sistem", "Sistem Şifresi", ""}, 1, "Yetki Seviyeniz"},
        {"CLERK",
         {"setting", "set", "Sistem", "Bir Ayar", "1"},
         1,
         "Konfigürasyon Tablosu Formunu Açma Yetkisi Yok"},
        {"CLERK", {"setting", "get", "Sistem", "Bir Ayar", "--default", "1"}, 0, ""},
        {"CLERK", {"counter", "next", "PSICIL"}, 1, "Yetki Seviyeniz"},
        // users and rights: level 5
        {"CLERK", {"user", "list"}, 1, "Yetki Seviyeniz"},
        {"CLERK", {"rights", "grant-all", "CLERK", "Bordro"}, 1, "Yetki Seviyeniz"},
        // screens' commands
        {"CLERK",
         {"payroll", "create-month", "--company", "1", "--period", "2024-03"},
         1,
         "Bordro Formunu Açma Yetkisi Yok"},
        {"CLERK", {"payroll", "recalculate-all", "--company", "1", "--period", "2024-03"}, 1, "Yetkisi Yok"},
        {"CLERK", {"catalogue", "seed"}, 1, "Yetki Seviyeniz"},
        {"CLERK",
         {"leave", "add", "--sicil", "1", "--kind", "UCRETLIIZIN", "--from", "2024-03-04", "--to",
          "2024-03-06", "--days", "2"},
         1,
         "İzin Listesi Formunu Açma Yetkisi Yok"},
        {"CLERK",
         {"rate", "set", "USD", "2024-03-01", "30"},
         1,
         "Gunluk Kur Girisi Formunu Açma Yetkisi Yok"},
        // the administrator may
        {"S", {"record", "list", "USER"}, 0, ""},
        {"S", {"user", "list"}, 0, ""},
        {"S", {"setting", "set", "Sistem", "Bir Ayar", "2"}, 0, ""},
        {"S", {"payroll", "recalculate-all", "--company", "1", "--period", "2024-03"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromUtf8(c.user) + u' ' + c.command.join(u' ')).toStdString());
        const QStringList before = fingerprint();
        const CliResult r =
            as(QString::fromUtf8(c.user),
               QString::fromUtf8(c.user) == QStringLiteral("CLERK") ? u8("Katip1") : QString(), c.command);
        EXPECT_EQ(r.exitCode, c.exit) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        if (c.exit != 0) {
            EXPECT_EQ(fingerprint(), before) << "a refused command changed something";
        }
    }
    // A rights row opens the payroll screen's commands to the clerk.
    services().RunSql2(
        QStringLiteral("INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES ('CLERK', ?, 1, 1)"), {wages});
    const CliResult r =
        as(QStringLiteral("CLERK"), u8("Katip1"),
           {QStringLiteral("payroll"), QStringLiteral("recalculate-all"), QStringLiteral("--company"),
            QStringLiteral("1"), QStringLiteral("--period"), QStringLiteral("2024-03")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST_P(CliAccess, NothingRunsWithoutALogin)
{
    struct Case
    {
        const char* user;
        const char* password;
        const char* message;
    } cases[] = {
        {"", "", "Kullanıcı Kodunu Giriniz"},
        {"CLERK", "yanlis", "Wrong User Password !"},
        {"NOBODY", "", "Wrong User Code !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const CliResult r = as(QString::fromUtf8(c.user), QString::fromUtf8(c.password),
                               {QStringLiteral("sql"), QStringLiteral("SELECT 1")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST_P(CliAccess, TypedSqlAndTableNamesCannotWrite)
{
    const QStringList before = fingerprint();
    const QList<QStringList> attacks = {
        {"sql", "SELECT 1; DELETE FROM DOVIZ"},
        {"sql", "DELETE FROM DOVIZ"},
        {"sql", "SELECT * FROM [USER]"},
        {"sql", "SELECT VALUESTR FROM CONFIG"},
        {"record", "list", "PUNVAN; DELETE FROM LOG; SELECT * FROM PUNVAN"},
        {"record", "list", "PUNVAN", "--where",
         "1=1)) ; DELETE FROM PIZIN; SELECT * FROM PUNVAN WHERE ((1=1"},
        {"record", "list", "PUNVAN", "--where", "1=1; DELETE FROM PIZIN"},
        {"record", "insert", "NOSUCHTABLE", "A=1"},
    };
    for (const QStringList& attack : attacks) {
        SCOPED_TRACE(attack.join(u' ').toStdString());
        const CliResult r = as(QStringLiteral("S"), QString(), attack);
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(fingerprint(), before);
    }
    // A single reading statement still answers.
    const CliResult r =
        as(QStringLiteral("S"), QString(),
           {QStringLiteral("--json"), QStringLiteral("sql"), QStringLiteral("SELECT KODU FROM DOVIZ")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("USD")));
}

TEST_P(CliAccess, APasswordInTheDatabaseAddressIsRefused)
{
    const CliResult r = runPersonelCli(
        {QStringLiteral("--data-dir"), m_db->tempPath() + QStringLiteral("/data"), QStringLiteral("--db"),
         QStringLiteral("postgresql://u:GizliParola@127.0.0.1:1/x"), QStringLiteral("setting"),
         QStringLiteral("get"), QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("PGPASSWORD"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("GizliParola")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("GizliParola")));
}

PERSONEL_DB_TEST_SUITE(CliAccess);

} // namespace
} // namespace personel::test

namespace personel::test {
namespace {

// The session the README shows works as written.
TEST(ReadmeSession, RunsAsWritten)
{
    QFile readme(QStringLiteral(PERSONEL_TEST_DATA "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("<!-- session -->"));
    const qsizetype to = text.indexOf(QStringLiteral("<!-- /session -->"));
    ASSERT_TRUE(from >= 0 && to > from);
    QStringList lines;
    for (const QString& line : text.mid(from, to - from).split(u'\n').mid(1))
        if (line.startsWith(QStringLiteral("    ")))
            lines << line.mid(4);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               QFileInfo(personelCliPath()).absolutePath() + u':' + env.value(QStringLiteral("PATH")));
    env.remove(QStringLiteral("PERSONEL_USER"));
    QProcess bash;
    bash.setProcessEnvironment(env);
    bash.setWorkingDirectory(home.path());
    bash.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), lines.join(u'\n')});
    ASSERT_TRUE(bash.waitForFinished(120000));
    const QString out = QString::fromUtf8(bash.readAllStandardOutput());
    const QString err = QString::fromUtf8(bash.readAllStandardError());
    EXPECT_EQ(bash.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("1 bordro, 1 hazırlandı, 0 hata"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("28.596,40"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("AYŞE"))) << out.toStdString();
}

} // namespace
} // namespace personel::test
