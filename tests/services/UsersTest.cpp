/*
 * Tests the Users service, from the Users fixture class down to its CLI test, against a database
 * holding only the USER, USERD and ERISIM tables. It covers first-start creation of the GENEL
 * group and supervisor S, and login checks whose passwords match under Turkish case rules. It also
 * covers rights decided by level or by USERD rows, function and system passwords, the
 * database-switch recheck, the Users.Cfg form registry, the status line and the command-line
 * tool's handling of secrets. Prompts go through the scripted io, whose answers and confirmations
 * must be queued before the call that asks for them. Messages the service shows are read back from
 * io by kind.
 */
#include "services/Users.h"
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

class UsersTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Only these three tables are created; the rest of the schema is not needed here.
        ensureTables(db(), {QStringLiteral("USER"), QStringLiteral("USERD"), QStringLiteral("ERISIM")});
    }
    // The USER table name comes from the dialect of the open database, because its quoting depends
    // on the backend.
    QString user() const { return Dialect::of(m_env->db->kind()).name(QStringLiteral("USER")); }
    // YGRUBU 0 marks a user. stored goes into SIFRESI unchanged, so it may be a hash, clear text
    // or empty.
    void addUser(const QString& code, int level, const QString& group = {}, const QString& stored = {})
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO %1 (KODU, ADI, GRUBU, YETKISI, YGRUBU, SIFRESI) VALUES (?,?,?,?,0,?)")
                .arg(user()),
            {code, code, group, level, stored});
    }
    // YGRUBU 1 marks a group; groups get no password.
    void addGroup(const QString& code, int level)
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU) VALUES (?,?,?,1)").arg(user()),
            {code, code, level});
    }
    // Setting "Güvenlik Sistemi Devrede" to 1 turns rights checks on. Without it every right is
    // granted, as the rights-switch test shows.
    void rightsOn()
    {
        settings().WriteSetting(QStringLiteral("Yetkilendirme"),
                                QString::fromUtf8("Güvenlik Sistemi Devrede"), QStringLiteral("1"));
    }
    QString storedPassword(const QString& code)
    {
        // Returns SIFRESI as stored, so the tests can tell clear text from a hash.
        return scalar(QStringLiteral("SELECT SIFRESI FROM %1 WHERE KODU = '%2'").arg(user(), code))
            .toString();
    }
    // Empty on success; otherwise the AppError message that Login threw.
    QString loginError(Users& users, const QString& code, const QString& password)
    {
        try {
            users.Login(code, password);
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_P(UsersTest, FirstStartAddsGroupAndSupervisorOnce)
{
    Users users(services());
    // Logging in against an empty USER table creates the GENEL group and the user S, with the
    // lower-case "s" accepted as S. S belongs to GENEL, has UCRETY 1 and an empty password.
    const Users::LoginOutcome o = users.Login(QStringLiteral("s"), QString());
    EXPECT_TRUE(o.firstUserAdded);
    EXPECT_EQ(io.texts(Kind::Information),
              QStringList{QStringLiteral("As the first User Code \"S\" Added!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(user())).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT YGRUBU FROM %1 WHERE KODU = 'GENEL'").arg(user())).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GRUBU FROM %1 WHERE KODU = 'S'").arg(user())).toString(),
              QStringLiteral("GENEL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UCRETY FROM %1 WHERE KODU = 'S'").arg(user())).toInt(), 1);
    EXPECT_TRUE(storedPassword(QStringLiteral("S")).isEmpty());

    // The session works with the group's code and level 7, language "tr", and an audit name of "S
    // (host)". Login also creates the user's data folder and an ERISIM row with STATU "A".
    const Session& s = services().session();
    EXPECT_EQ(s.userCode, QStringLiteral("S"));
    EXPECT_EQ(s.rightsCode, QStringLiteral("GENEL"));
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.language, QStringLiteral("tr"));
    EXPECT_EQ(s.auditUser, QStringLiteral("S (") + s.hostName + u')');
    EXPECT_TRUE(QDir(env().folders.dataDir() + QStringLiteral("/Users/S")).exists());
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATU FROM ERISIM")).toString(), QStringLiteral("A"));

    io.clear();
    // A second login shows no message and adds neither users nor a second ERISIM row.
    EXPECT_FALSE(users.Login(QStringLiteral("S"), QString()).firstUserAdded);
    EXPECT_TRUE(io.messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(user())).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ERISIM")).toInt(), 1) << "one access row per user";
}

TEST_P(UsersTest, LoginMessagesAndTurkishPasswords)
{
    Users users(services());
    users.ensureFirstUser();
    addUser(QStringLiteral("ALI"), 3, {}, Users::hashPassword(QString::fromUtf8("ışık")));
    struct Case
    {
        const char* code;
        const char* password;
        const char* error;
    };
    // Blank and space-only codes ask for a code, and unknown codes and groups are both refused as
    // a wrong code. Under Turkish case rules "ışık" upper-cases to "IŞIK", so "Işık" and "IŞIK"
    // match. "isik" fails because dotted i is a different letter from ı.
    const Case cases[] = {
        {"", "", "Kullanıcı Kodunu Giriniz"},
        {"  ", "", "Kullanıcı Kodunu Giriniz"},
        {"NOBODY", "", "Wrong User Code !"},
        {"GENEL", "", "Wrong User Code !"}, // a group cannot log in
        {"ALI", "isik", "Wrong User Password !"},
        {"ALI", "", "Wrong User Password !"},
        {"ALI", "IŞIK", ""},
        {"ALI", "ışık", ""},
        {"ALI", "Işık", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loginError(users, QString::fromUtf8(c.code), QString::fromUtf8(c.password)),
                  QString::fromUtf8(c.error))
            << c.code << " / " << c.password;
}

TEST_P(UsersTest, ClearTextPasswordIsAcceptedOnceAndHashed)
{
    Users users(services());
    users.ensureFirstUser();
    // The password is stored as clear text, as someone could type it straight into the table.
    addUser(QStringLiteral("VELI"), 3, {}, QString::fromUtf8("GİZLİ"));
    EXPECT_EQ(loginError(users, QStringLiteral("VELI"), QStringLiteral("yanlis")),
              QStringLiteral("Wrong User Password !"));
    EXPECT_EQ(storedPassword(QStringLiteral("VELI")), QString::fromUtf8("GİZLİ"))
        << "a failed try changes nothing";
    // "gizli" matches "GİZLİ" under Turkish rules. The first successful login replaces the clear
    // text with a hash.
    EXPECT_EQ(loginError(users, QStringLiteral("VELI"), QString::fromUtf8("gizli")), QString());
    const QString hash = storedPassword(QStringLiteral("VELI"));
    EXPECT_TRUE(Users::isHash(hash));
    EXPECT_EQ(loginError(users, QStringLiteral("VELI"), QString::fromUtf8("GİZLİ")), QString());
    // Logging in against the hash leaves it unchanged.
    EXPECT_EQ(storedPassword(QStringLiteral("VELI")), hash) << "hashed once, not again";
}

TEST_P(UsersTest, LevelFallbackAndRightsRows)
{
    Users users(services());
    users.ensureFirstUser();
    addGroup(QStringLiteral("MUHASEBE"), 2);
    addUser(QStringLiteral("AYSE"), 7, QStringLiteral("MUHASEBE"));
    addUser(QStringLiteral("CAN"), 4);
    rightsOn();
    users.loadRightsSwitch();
    using R = Users::Right;
    const QString caption = QString::fromUtf8("Personel Kartı");

    // No rights rows: the level of the rights code decides.
    struct LevelCase
    {
        int level;
        bool list, add, edit, del;
    };
    // Without rights rows the level decides: 0 grants nothing, 1 list, 2 adds add, 3 adds edit,
    // and 4 or more adds delete.
    for (const LevelCase& c :
         {LevelCase{0, false, false, false, false}, LevelCase{1, true, false, false, false},
          LevelCase{2, true, true, false, false}, LevelCase{3, true, true, true, false},
          LevelCase{4, true, true, true, true}, LevelCase{7, true, true, true, true}}) {
        EXPECT_EQ(Users::levelAllows(c.level, R::List), c.list) << c.level;
        EXPECT_EQ(Users::levelAllows(c.level, R::Add), c.add) << c.level;
        EXPECT_EQ(Users::levelAllows(c.level, R::Edit), c.edit) << c.level;
        EXPECT_EQ(Users::levelAllows(c.level, R::Delete), c.del) << c.level;
    }
    // AYSE (own level 7) works with her group's level 2: may add, may not edit or delete.
    users.Login(QStringLiteral("AYSE"), QString());
    EXPECT_EQ(services().session().rightsCode, QStringLiteral("MUHASEBE"));
    EXPECT_EQ(services().session().level, 2);
    EXPECT_TRUE(users.HasListRight(QStringLiteral("MUHASEBE"), caption));
    EXPECT_FALSE(users.HasEditRight(QStringLiteral("MUHASEBE"), caption));
    Users::ScreenRights r = users.ApplyRights(QStringLiteral("MUHASEBE"), caption);
    EXPECT_TRUE(r.add);
    EXPECT_FALSE(r.edit);
    EXPECT_FALSE(r.remove);

    // A row for the group decides, both stored forms of true count, and captions may hold apostrophes.
    const QString odd = QStringLiteral("Ali'nin Formu");
    // Each row stores LISTE 0, EKLE 0, YENILE -1 and SIL 1, with SEC and the rest 0. Any non-zero
    // value counts as granted.
    for (const QString& cap : {caption, odd})
        services().RunSql2(
            QStringLiteral(
                "INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR) "
                "VALUES ('MUHASEBE', ?, 0, 0, -1, 1, 0, 0, 0, 0, 0)"),
            {cap});
    // The row wins over level 2: list and add become false, while edit and remove become true.
    // menuRow stays false because no " Menu" row exists yet.
    for (const QString& cap : {caption, odd}) {
        EXPECT_FALSE(users.HasListRight(QStringLiteral("MUHASEBE"), cap));
        EXPECT_TRUE(users.HasEditRight(QStringLiteral("MUHASEBE"), cap)) << "-1 grants";
        EXPECT_FALSE(users.HasSelectRight(QStringLiteral("MUHASEBE"), cap));
        r = users.ApplyRights(QStringLiteral("MUHASEBE"), cap);
        EXPECT_FALSE(r.add);
        EXPECT_TRUE(r.edit);
        EXPECT_TRUE(r.remove);
        EXPECT_FALSE(r.menuRow);
    }
    // The menu row, written " Menu", is found as " MENU".
    services().RunSql2(
        QStringLiteral(
            "INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR) "
            "VALUES ('MUHASEBE', ?, 1, 0, 0, 0, 0, 0, 0, 0, 1)"),
        {caption + QStringLiteral(" Menu")});
    r = users.ApplyRights(QStringLiteral("MUHASEBE"), caption);
    EXPECT_TRUE(r.menuRow);
    EXPECT_TRUE(r.menuItemEnabled(0));
    EXPECT_FALSE(r.menuItemEnabled(1));
    EXPECT_TRUE(r.menuItemEnabled(12)) << "items past the ninth follow the report right";

    // A user without a group works with his own code and level.
    users.Login(QStringLiteral("CAN"), QString());
    EXPECT_EQ(services().session().rightsCode, QStringLiteral("CAN"));
    EXPECT_EQ(services().session().level, 4);
    EXPECT_TRUE(users.decide(QStringLiteral("CAN"), caption, R::Delete).granted);
    EXPECT_FALSE(users.decide(QStringLiteral("CAN"), caption, R::Delete).byRow);
}

TEST_P(UsersTest, RightsSwitchOffGrantsEverythingWithoutAQuery)
{
    Users users(services());
    users.ensureFirstUser();
    addUser(QStringLiteral("SIFIR"), 0);
    users.Login(QStringLiteral("SIFIR"), QString());
    QStringList statements;
    // Records every SQL statement from here on. None may name USERD, which proves the decisions
    // below never read rights rows while security is off.
    QObject::connect(&db(), &Database::statementStarting, [&](const QString& sql) { statements << sql; });
    EXPECT_TRUE(users.HasListRight(QStringLiteral("SIFIR"), QStringLiteral("X")));
    EXPECT_TRUE(users.HasEditRight(QStringLiteral("SIFIR"), QStringLiteral("X")));
    EXPECT_TRUE(users.HasSelectRight(QStringLiteral("SIFIR"), QStringLiteral("X")));
    const Users::ScreenRights r = users.ApplyRights(QStringLiteral("SIFIR"), QStringLiteral("X"));
    // SIFIR has level 0, yet every right is granted because the security setting was never
    // written.
    EXPECT_TRUE(r.add && r.edit && r.remove && r.menuItemEnabled(3));
    EXPECT_TRUE(statements.filter(QStringLiteral("USERD")).isEmpty());
}

TEST_P(UsersTest, FunctionPasswords)
{
    Users users(services());
    // Empty: nothing is asked (the scripted io would fail on a question).
    EXPECT_TRUE(users.AskPassword(QStringLiteral("Bordro Kilitleme Sifresi")));
    // The function password is stored as a hash under the "Sistem" section.
    users.setSettingPassword(QStringLiteral("Bordro Kilitleme Sifresi"), QString::fromUtf8("kilit"));
    EXPECT_TRUE(Users::isHash(
        settings().ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Bordro Kilitleme Sifresi"), {})));
    // "KİLİT" matches "kilit" under Turkish upper-casing. The second argument is the prompt the
    // service must show.
    io.expectPassword(QString::fromUtf8("KİLİT"), QStringLiteral("Bordro Kilitleme Sifresi Giriniz"));
    EXPECT_TRUE(users.AskPassword(QStringLiteral("Bordro Kilitleme Sifresi")));
    io.expectPassword(QStringLiteral("kilit2"));
    EXPECT_FALSE(users.AskPassword(QStringLiteral("Bordro Kilitleme Sifresi")));
    // std::nullopt answers as a cancelled prompt, which is refused like a wrong password.
    io.expectPassword(std::nullopt);
    EXPECT_FALSE(users.AskPassword(QStringLiteral("Bordro Kilitleme Sifresi")));
    // Two Information messages were shown in all; the second is the no-permission text.
    EXPECT_EQ(io.texts(Kind::Information).size(), 2);
    EXPECT_EQ(io.texts(Kind::Information).value(1),
              QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));

    // The system password screen is shown even when none is set; an empty entry then passes.
    io.expectPassword(QString(), QStringLiteral("Please Enter System Password"));
    EXPECT_TRUE(users.AskSystemPassword());
    // A clear-text value typed into the configuration is accepted once and hashed.
    settings().WriteSetting(QStringLiteral("Sistem"), QString::fromUtf8("Sistem Şifresi"),
                            QStringLiteral("ADMIN"));
    // The stored value is the clear text "ADMIN". In Turkish, "admin" upper-cases to "ADMİN" and
    // does not match, while "admın" gives "ADMIN" and does. The match also replaces the clear text
    // with a hash.
    io.expectPassword(QStringLiteral("admin"));
    EXPECT_FALSE(users.AskSystemPassword()) << "Turkish rules: admin is ADMİN";
    io.expectPassword(QString::fromUtf8("admın"));
    EXPECT_TRUE(users.AskSystemPassword());
    EXPECT_TRUE(Users::isHash(
        settings().ReadSetting(QStringLiteral("Sistem"), QString::fromUtf8("Sistem Şifresi"), {})));
    // Every queued answer must have been consumed.
    EXPECT_TRUE(io.allAnswered());
}

TEST_P(UsersTest, PasswordChangeRules)
{
    Users users(services());
    users.ensureFirstUser();
    addUser(QStringLiteral("ALI"), 3, {}, Users::hashPassword(QStringLiteral("eski")));
    auto change = [&](const char* code, const char* old, const char* n1, const char* n2) -> QString {
        try {
            users.ChangePassword(QString::fromUtf8(code), QString::fromUtf8(old), QString::fromUtf8(n1),
                                 QString::fromUtf8(n2));
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    };
    // The checks run in this order: the two new entries must match ("yeni" against "yenı" fails),
    // then the code must exist, then the old password must be right. Only then is confirmation
    // asked.
    EXPECT_EQ(change("ALI", "eski", "yeni", "yenı"),
              QString::fromUtf8("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."));
    EXPECT_EQ(change("YOK", "eski", "yeni", "yeni"), QString::fromUtf8("Kullanıcı Kodu Geçersiz."));
    EXPECT_EQ(change("ALI", "eskı", "yeni", "yeni"), QString::fromUtf8("Eski Şifreniz Hatalı"));
    io.expectConfirm(false, QStringLiteral("Onaylıyor musunuz"));
    // "yeni" and "YENİ" match under Turkish rules. Declining the confirmation returns without
    // error and keeps the old password, so logging in with "eski" still works.
    EXPECT_EQ(change("ALI", "eski", "yeni", "YENİ"), QString());
    EXPECT_TRUE(users.Login(QStringLiteral("ALI"), QStringLiteral("eski")).firstUserAdded == false)
        << "no kept the old one";
    io.expectConfirm(true, QStringLiteral("Onaylıyor musunuz"));
    // Confirming stores the new password and shows the success message; afterwards only "yeni"
    // logs in.
    EXPECT_EQ(change("ALI", "eski", "yeni", "YENİ"), QString());
    EXPECT_EQ(io.texts(Kind::Information).last(), QString::fromUtf8("Şifreniz Başarı ile Değiştirildi"));
    EXPECT_EQ(loginError(users, QStringLiteral("ALI"), QStringLiteral("yeni")), QString());
    EXPECT_EQ(loginError(users, QStringLiteral("ALI"), QStringLiteral("eski")),
              QStringLiteral("Wrong User Password !"));
}

TEST_P(UsersTest, DatabaseSwitchUsesTheUsersOwnLevel)
{
    Users users(services());
    users.ensureFirstUser();
    addGroup(QStringLiteral("G2"), 2);
    addUser(QStringLiteral("MERT"), 6, QStringLiteral("G2"), Users::hashPassword(QStringLiteral("pw")));
    users.Login(QStringLiteral("MERT"), QStringLiteral("pw"));
    // Login uses the group G2's level 2, while the recheck after a database switch uses MERT's own
    // level 6 and keeps G2 as the rights code.
    EXPECT_EQ(services().session().level, 2);
    EXPECT_TRUE(users.recheckAfterSwitch());
    EXPECT_EQ(services().session().level, 6);
    EXPECT_EQ(services().session().rightsCode, QStringLiteral("G2"));
    services().RunSql2(QStringLiteral("DELETE FROM %1 WHERE KODU = 'MERT'").arg(user()));
    // Once the user row is gone the recheck fails, and the caller then shows the login screen.
    EXPECT_FALSE(users.recheckAfterSwitch()) << "the login screen is due";
}

TEST_P(UsersTest, ScreenRegistryFileAndStatusLine)
{
    Users users(services());
    users.ensureFirstUser();
    users.Login(QStringLiteral("S"), QString());
    // With "Form Adı Kaydet Modu" on, each caption is appended to Users.Cfg once with CRLF, and a
    // repeated caption is skipped.
    settings().WriteSetting(QStringLiteral("Sistem"), QString::fromUtf8("Form Adı Kaydet Modu"),
                            QStringLiteral("1"));
    users.RecordFormName(QString::fromUtf8("Personel Kartı"));
    users.RecordFormName(QString::fromUtf8("Personel Kartı"));
    users.RecordFormName(QStringLiteral("Bordro"));
    QFile f(env().folders.dataDir() + QStringLiteral("/Users.Cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QString::fromUtf8("Personel Kartı\r\nBordro\r\n"));

    // The fixed clock makes the date part of the status line predictable: dd.MM.yyyy, then user,
    // level in brackets and "Logged In". The branch and server parts are checked on PostgreSQL
    // only.
    clock().setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    const QString line = users.RefreshStatusLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("15.12.2026 : S (7) Logged In "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("TL tr"))) << line.toStdString();
    if (backend() == Backend::Postgres) {
        EXPECT_TRUE(line.contains(QStringLiteral(" Branch : ")));
        EXPECT_TRUE(line.contains(QStringLiteral("<SQL srv:")));
    }
}

TEST_P(UsersTest, SecretsNeverReachTheLogOrTheCommandLine)
{
    SchemaUpgrade(services()).createAll();
    const QString url = database().url();
    const QStringList common = {QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                                QStringLiteral("--db"), url};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The new password reaches the tool only through PERSONEL_NEW_PASSWORD, never as an argument.
    // The empty PERSONEL_PASSWORD logs S in.
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QString());
    env.insert(QStringLiteral("PERSONEL_NEW_PASSWORD"), QStringLiteral("Çok.Gizli1"));
    CliResult r = runPersonelCli(
        common + QStringList{QStringLiteral("--user"), QStringLiteral("S"), QStringLiteral("user"),
                             QStringLiteral("add"), QStringLiteral("ZEYNEP"), QStringLiteral("--name"),
                             QStringLiteral("Zeynep"), QStringLiteral("--level"), QStringLiteral("3")},
        env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runPersonelCli(common + QStringList{QStringLiteral("--user"), QStringLiteral("S"),
                                            QStringLiteral("user"), QStringLiteral("passwd"),
                                            QStringLiteral("ZEYNEP")},
                       env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QString all;
    for (const QStringList& cmd :
         {QStringList{QStringLiteral("user"), QStringLiteral("list")},
          QStringList{QStringLiteral("--json"), QStringLiteral("user"), QStringLiteral("list")}}) {
        // Both the plain and the JSON user list must show the new user.
        r = runPersonelCli(common + QStringList{QStringLiteral("--user"), QStringLiteral("S")} + cmd, env);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        all += r.out + r.err;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("ZEYNEP")));
    // The sql command runs without --user; its dump of the LOG table joins the collected output.
    r = runPersonelCli(common + QStringList{QStringLiteral("sql"), QStringLiteral("SELECT * FROM LOG")}, env);
    all += r.out;
    // "$argon2" is the prefix of encoded Argon2 hashes. Neither a hash nor the password text, in
    // any case, may appear in any output or log row.
    EXPECT_FALSE(all.contains(QStringLiteral("$argon2")));
    EXPECT_FALSE(all.contains(QString::fromUtf8("Gizli"), Qt::CaseInsensitive));
    EXPECT_TRUE(Users::isHash(storedPassword(QStringLiteral("ZEYNEP"))));

    // A wrong password ends the command with the message and exit 1.
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QStringLiteral("yanlis"));
    r = runPersonelCli(common + QStringList{QStringLiteral("--user"), QStringLiteral("ZEYNEP"),
                                            QStringLiteral("user"), QStringLiteral("list")},
                       env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("Wrong User Password !"));
    // Right password, but the user screens need level 5.
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QString::fromUtf8("ÇOK.GİZLİ1"));
    r = runPersonelCli(common + QStringList{QStringLiteral("--user"), QStringLiteral("ZEYNEP"),
                                            QStringLiteral("user"), QStringLiteral("list")},
                       env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır"));
}

PERSONEL_DB_TEST_SUITE(UsersTest);
