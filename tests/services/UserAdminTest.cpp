/*
 * Tests the user-administration service against a real database in a parameterised suite. Each
 * test first builds the full schema, then writes user, group and rights rows with plain SQL. It
 * then calls UserAdmin, or the command-line tool, and reads USERD back as a nine-character 0/1
 * string. The fixture helpers add rows, read rights, count rows, turn an AppError into its message
 * and write the Users.Cfg caption file. The tests that add all modules need that file.
 */
#include "services/UserAdmin.h"
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "services/SchemaUpgrade.h"
#include "services/Users.h"

#include <QFile>

using namespace personel;
using namespace personel::test;

namespace {

// The caption holds an apostrophe and a Turkish dotless ı. Quoting in SQL statements and in
// caption filters must keep such text intact.
const QString Apostrophe = QString::fromUtf8("O'Brien Kartı");

} // namespace

class UserAdminTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Every table the tests touch, such as USER, USERD, FORMLAR and PFIRMA, must exist before
        // any helper below inserts into it.
        SchemaUpgrade(services()).createAll();
    }
    // Adds a user (group false) or a group (group true) row, with YGRUBU stored as 1 or 0. ADI is
    // the code plus " Adı", and an empty grubu means no group. The table name comes from the
    // dialect because USER is an SQL reserved word and its quoted form depends on the backend.
    void addRow(const QString& code, int level, bool group, const QString& grubu = {})
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU, GRUBU) VALUES (?,?,?,?,?)")
                .arg(services().dialect().name(QStringLiteral("USER"))),
            {code, code + QStringLiteral(" Adı"), level, group ? 1 : 0, grubu});
    }
    // Writes one USERD row with all nine rights set to value. QVariantList(9, value) repeats the
    // value nine times after KODU and FORM, which fills the 11 placeholders.
    void addRights(const QString& code, const QString& form, int value)
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, "
                           "YAZDIR, DETAY, RAPOR) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            QVariantList{code, form} + QVariantList(9, value));
    }
    // The nine rights of a row as "111100000"; empty when there is no row.
    QString rights(const QString& code, const QString& form)
    {
        // The column order comes from UserAdmin::rightColumns, so character i of the result is the
        // right in column i of that list.
        SqlResult r = services().RunSql2(QStringLiteral("SELECT ") + UserAdmin::rightColumns().join(u',') +
                                             QStringLiteral(" FROM USERD WHERE KODU = ? AND FORM = ?"),
                                         {code, form});
        QString text;
        // With no row the result stays empty, which is not the same as "000000000", a row whose
        // rights are all false. Any non-zero value reads as 1.
        if (!r.eof())
            for (int i = 0; i < 9; ++i)
                text += r.value(i).toInt() != 0 ? u'1' : u'0';
        return text;
    }
    int rowsOf(const QString& code)
    {
        // Counts the rights rows of a code across all forms.
        return int(
            services().LookupNumber(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU = ?"), {code}));
    }
    // Returns the AppError message, or an empty string when run finishes without throwing. Other
    // exception types pass through to the test.
    QString errorOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    }
    // Writes one caption per line in UTF-8, each line ending in CRLF including the last. An ASSERT
    // failure only leaves this helper, not the calling test.
    void writeUsersCfg(const QStringList& captions)
    {
        QFile f(env().folders.dataPath(QStringLiteral("Users.Cfg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((captions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
};

TEST_P(UserAdminTest, CompanyListIsStoredBetweenCommasAndEmptyForAll)
{
    struct Case
    {
        QList<int> ids;
        QString stored;
    };
    // Each id is written between commas: {3, 8} gives ",3,8," and {12} gives ",12,". An empty list
    // gives an empty string, and decoding the stored text gives back the same list.
    for (const Case& c :
         {Case{{3, 8}, QStringLiteral(",3,8,")}, Case{{12}, QStringLiteral(",12,")}, Case{{}, QString()}}) {
        EXPECT_EQ(UserAdmin::encodeCompanies(c.ids), c.stored);
        EXPECT_EQ(UserAdmin::decodeCompanies(c.stored), c.ids);
    }
    // The companies are inserted 8 first and then 3, yet the choices come back ordered by id as
    // "id : short name".
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (8, 'Sekiz')"));
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (3, 'Üç A.Ş.')"));
    QStringList texts;
    for (const UserAdmin::Company& c : UserAdmin(services()).companyChoices())
        texts << c.text;
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("3 : Üç A.Ş."), QStringLiteral("8 : Sekiz")}));
}

TEST_P(UserAdminTest, CaptionFilterKeepsApostrophesAndFindsBothRows)
{
    addRights(QStringLiteral("S"), Apostrophe, 1);
    addRights(QStringLiteral("S"), Apostrophe + QStringLiteral(" Menu"), 1);
    addRights(QStringLiteral("S"), QStringLiteral("Başka"), 1);
    // The filter must match the caption row and its " Menu" row but not "Başka", so the count is 2
    // of the 3 rows. captionFromFilter gives the caption back, and gives an empty string for a
    // filter not on FORM.
    const QString filter = UserAdmin::captionFilter(Apostrophe);
    EXPECT_EQ(UserAdmin::captionFromFilter(filter), Apostrophe);
    EXPECT_EQ(UserAdmin::captionFromFilter(QStringLiteral("(FORM='Kişi Kartı' OR FORM='Kişi Kartı Menu')")),
              QString::fromUtf8("Kişi Kartı"));
    EXPECT_EQ(UserAdmin::captionFromFilter(QStringLiteral("KODU='X'")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE ") + filter).toInt(), 2);
}

TEST_P(UserAdminTest, ModulesAddOneFalseRowPerMissingFormCaption)
{
    addRow(QStringLiteral("MUHASEBE"), 3, true);
    // Five forms carry four distinct captions: FPSicil and FPSicil2 share "Personel Kartı", and
    // FBos has an empty caption.
    for (const auto& [name, caption] :
         {std::pair{"FPSicil", "Personel Kartı"}, std::pair{"FPSicil2", "Personel Kartı"},
          std::pair{"FPFirma", "Firma Kartı"}, std::pair{"FBos", ""}, std::pair{"FOBrien", "O'Brien Kartı"}})
        services().RunSql2(QStringLiteral("INSERT INTO FORMLAR (FORMADI, CAPTION) VALUES (?,?)"),
                           {QString::fromLatin1(name), QString::fromUtf8(caption)});
    addRights(QStringLiteral("MUHASEBE"), QString::fromUtf8("Firma Kartı"), 1);
    UserAdmin admin(services());
    // MUHASEBE already has a "Firma Kartı" row, so only "Personel Kartı" (once, despite two forms)
    // and the apostrophe caption are added: 2 rows. The empty caption adds nothing, and the
    // existing row keeps its true rights.
    EXPECT_EQ(admin.addMissingModules(QStringLiteral("MUHASEBE")), 2);
    EXPECT_EQ(rights(QStringLiteral("MUHASEBE"), QString::fromUtf8("Personel Kartı")),
              QStringLiteral("000000000"));
    EXPECT_EQ(rights(QStringLiteral("MUHASEBE"), Apostrophe), QStringLiteral("000000000"));
    EXPECT_EQ(rights(QStringLiteral("MUHASEBE"), QString::fromUtf8("Firma Kartı")),
              QStringLiteral("111111111"));
    EXPECT_EQ(rowsOf(QStringLiteral("MUHASEBE")), 3);
    // A second call finds nothing missing, and a blank code fails before any row is written.
    EXPECT_EQ(admin.addMissingModules(QStringLiteral("MUHASEBE")), 0);
    EXPECT_EQ(errorOf([&] { admin.addMissingModules(QStringLiteral(" ")); }),
              QString::fromUtf8("Önce Bir Grup Adı Veriniz."));
}

TEST_P(UserAdminTest, AllModulesFollowTheGroupLevelUnlessSwitchedOff)
{
    struct Case
    {
        int level;
        const char* setting;
        const char* expected;
    };
    // Each case pairs a group level with the value of the "Hakların Sil haric hepsi TRUE gelsin"
    // setting and the rights expected on the caption row. For example, level 2 with setting "1"
    // gives "110011111" and level 5 with setting "0" gives all zeros.
    const Case cases[] = {
        {0, "1", "000011111"}, {2, "1", "110011111"}, {4, "1", "111111111"}, {5, "0", "000000000"}};
    // "Kişi Kartı" is listed twice, so the file names only two distinct captions.
    writeUsersCfg({QString::fromUtf8("Kişi Kartı"), Apostrophe, QString::fromUtf8("Kişi Kartı")});
    UserAdmin admin(services());
    for (const Case& c : cases) {
        const QString group = QStringLiteral("G%1").arg(c.level);
        addRow(group, c.level, true);
        settings().WriteSetting(QStringLiteral("Yetkilendirme"),
                                QString::fromUtf8("Hakların Sil haric hepsi TRUE gelsin"),
                                QString::fromLatin1(c.setting));
        // 4 = two distinct captions, each with a form row and a " Menu" row. The menu rows are all
        // true whatever the level.
        EXPECT_EQ(admin.addAllModules(group), 4) << c.level;
        for (const QString& caption : {QString::fromUtf8("Kişi Kartı"), Apostrophe}) {
            EXPECT_EQ(rights(group, caption), QString::fromLatin1(c.expected)) << c.level;
            EXPECT_EQ(rights(group, caption + QStringLiteral(" Menu")), QStringLiteral("111111111"))
                << c.level;
        }
        EXPECT_EQ(admin.addAllModules(group), 0) << "only missing rows are added";
    }
    // With Users.Cfg gone, addAllModules throws instead of adding nothing.
    QFile::remove(env().folders.dataPath(QStringLiteral("Users.Cfg")));
    EXPECT_EQ(
        errorOf([&] { admin.addAllModules(QStringLiteral("G0")); }),
        QString::fromUtf8("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form "
                          "Adı Kaydet Modunu Aktif hale getiriniz."));
}

TEST_P(UserAdminTest, MissingUsersAndGroupsGetEveryRightOthersKeepTheirs)
{
    addRow(QStringLiteral("GENEL"), 7, true);
    addRow(QStringLiteral("ALI"), 3, false, QStringLiteral("GENEL"));
    addRow(QStringLiteral("VELI"), 3, false);
    addRights(QStringLiteral("ALI"), Apostrophe, 0);
    UserAdmin admin(services());
    // ALI already has an all-false row, which is kept, so only VELI is added, with every right.
    // The group GENEL is not a user, so its row stays absent until addMissingGroups runs.
    EXPECT_EQ(admin.addMissingUsers(Apostrophe), 1);
    EXPECT_EQ(rights(QStringLiteral("ALI"), Apostrophe), QStringLiteral("000000000"));
    EXPECT_EQ(rights(QStringLiteral("VELI"), Apostrophe), QStringLiteral("111111111"));
    EXPECT_EQ(rights(QStringLiteral("GENEL"), Apostrophe), QString());
    EXPECT_EQ(admin.addMissingGroups(Apostrophe), 1);
    EXPECT_EQ(rights(QStringLiteral("GENEL"), Apostrophe), QStringLiteral("111111111"));
    // Both calls add nothing on a second pass.
    EXPECT_EQ(admin.addMissingUsers(Apostrophe) + admin.addMissingGroups(Apostrophe), 0);
}

TEST_P(UserAdminTest, RightsSetHereDecideTheNextCheck)
{
    addRow(QStringLiteral("VELI"), 7, false);
    settings().WriteSetting(QStringLiteral("Yetkilendirme"), QString::fromUtf8("Güvenlik Sistemi Devrede"),
                            QStringLiteral("1"));
    Users users(services());
    UserAdmin admin(services());
    // With security on and no row, level 7 alone grants edit. The row written by setAllRights then
    // overrides the level in both directions.
    EXPECT_TRUE(users.HasEditRight(QStringLiteral("VELI"), Apostrophe)) << "level 7 without a row";
    admin.setAllRights(QStringLiteral("VELI"), Apostrophe, false);
    EXPECT_FALSE(users.HasListRight(QStringLiteral("VELI"), Apostrophe));
    EXPECT_FALSE(users.HasEditRight(QStringLiteral("VELI"), Apostrophe));
    admin.setAllRights(QStringLiteral("VELI"), Apostrophe, true);
    EXPECT_TRUE(users.HasListRight(QStringLiteral("VELI"), Apostrophe));
    // Granting after revoking updates the same row rather than adding a second one.
    EXPECT_EQ(rowsOf(QStringLiteral("VELI")), 1);
}

TEST_P(UserAdminTest, DeletingAUserTakesHisRightsRowsOnly)
{
    addRow(QStringLiteral("ALI"), 3, false);
    addRow(QStringLiteral("VELI"), 3, false);
    addRights(QStringLiteral("ALI"), Apostrophe, 1);
    addRights(QStringLiteral("ALI"), QStringLiteral("Firma"), 1);
    addRights(QStringLiteral("VELI"), Apostrophe, 1);
    UserAdmin admin(services());
    // Only ALI's USERD rows, on every form, and his USER row go. VELI's row stays, and deleting
    // ALI again fails because the code no longer exists.
    admin.deleteUser(QStringLiteral("ALI"));
    EXPECT_EQ(rowsOf(QStringLiteral("ALI")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("VELI")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU = 'ALI'")).toInt(), 0);
    EXPECT_EQ(errorOf([&] { admin.deleteUser(QStringLiteral("ALI")); }),
              QString::fromUtf8("Kullanıcı Kodu Geçersiz."));
}

TEST_P(UserAdminTest, CommandLineReachesTheSameRights)
{
    // The tool logs in as S with an empty PERSONEL_PASSWORD, so S must exist first.
    Users(services()).ensureFirstUser();
    addRow(QStringLiteral("VELI"), 7, false);
    addRow(QStringLiteral("MUHASEBE"), 3, true);
    services().RunSql2(QStringLiteral("INSERT INTO FORMLAR (FORMADI, CAPTION) VALUES (?,?)"),
                       {QStringLiteral("FOBrien"), Apostrophe});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QString());
    const QStringList common = {QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                                QStringLiteral("--db"),       database().url(),
                                QStringLiteral("--user"),     QStringLiteral("S")};
    struct Case
    {
        QStringList args;
        QString code;
        QString expected;
    };
    // The cases run in order on one database: revoke-all then grant-all act on the same VELI row.
    // add-modules gives MUHASEBE an all-false row for the single FORMLAR caption.
    const Case cases[] = {
        {{QStringLiteral("rights"), QStringLiteral("revoke-all"), QStringLiteral("VELI"), Apostrophe},
         QStringLiteral("VELI"),
         QStringLiteral("000000000")},
        {{QStringLiteral("rights"), QStringLiteral("grant-all"), QStringLiteral("VELI"), Apostrophe},
         QStringLiteral("VELI"),
         QStringLiteral("111111111")},
        {{QStringLiteral("user"), QStringLiteral("add-modules"), QStringLiteral("MUHASEBE")},
         QStringLiteral("MUHASEBE"),
         QStringLiteral("000000000")},
    };
    for (const Case& c : cases) {
        const CliResult r = runPersonelCli(common + c.args, env);
        // A failed run stops the test here and prints the tool's stderr.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(rights(c.code, Apostrophe), c.expected) << c.args.join(u' ').toStdString();
    }
    // Two rights commands on VELI leave just one row.
    EXPECT_EQ(rowsOf(QStringLiteral("VELI")), 1);
}

PERSONEL_DB_TEST_SUITE(UserAdminTest);
