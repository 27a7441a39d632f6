/*
 * Tests the database dialog against each backend the suite is instantiated for, either a server
 * (PostgreSQL) or an embedded SQLite file. ScriptedUserIo collects the information and error texts
 * and plays back prepared yes/no answers, so each test checks the exact message sequence. Server
 * databases made by newName are recorded and dropped after the base fixture's teardown. The last
 * test builds its own environment with no stored configuration to check the first-start path
 * through the dialog and the login after it.
 */
#include "app/DatabaseDialog.h"
#include "DialogTestSupport.h"
#include "app/LoginDialog.h"
#include "core/Errors.h"
#include "schema/AllTables.h"
#include "services/DatabaseCatalog.h"
#include "services/DatabaseSwitch.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

namespace {

// The confirmation expected before switching to a listed database: its name, a line break, then
// the warning that every user will work in it.
QString question(const QString& name)
{
    return QString::fromUtf8("Açılıştaki Varsayılan Olarak Seçilen Şirket : ") + name + u'\n' +
           QString::fromUtf8(
               "Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! Emin misiniz ?");
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void dropServerDatabase(const QString& name)
{
    // Does nothing when the admin URL does not parse. Otherwise it connects to the server's
    // "postgres" maintenance database, and WITH (FORCE) drops the database even while sessions are
    // still open on it.
    const auto admin = ConnectionParams::parse(postgresAdminUrl());
    if (!admin)
        return;
    {
        // The inner block destroys the handle before removeDatabase, which Qt expects to find no
        // live copies of the connection.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("dialog-test-drop"));
        db.setHostName(admin->host);
        db.setPort(admin->port);
        db.setUserName(admin->user);
        db.setPassword(admin->password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dialog-test-drop"));
}

} // namespace

class DatabaseDialogTest : public UsersDbTest
{
protected:
    void TearDown() override
    {
        UsersDbTest::TearDown();
        // For SQLite the list stays empty, so nothing is dropped.
        for (const QString& name : m_created)
            dropServerDatabase(name);
    }
    bool postgres() const { return backend() == Backend::Postgres; }
    const ConnectionParams& server() { return database().params(); }
    QString serverText() { return server().host + u':' + QString::number(server().port); }
    // A name for a new database of this backend; server databases are dropped after the test.
    QString newName(const char* stem)
    {
        // SQLite names are the stem plus ".db"; server names are "t_", the stem, "_" and 10
        // characters of a fresh UUID, so repeated runs do not meet an earlier database.
        if (!postgres())
            return QString::fromLatin1(stem) + QStringLiteral(".db");
        const QString name = QStringLiteral("t_%1_%2").arg(
            QString::fromLatin1(stem), QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_created << name;
        return name;
    }
    // Fills the page of this backend and presses its "Create".
    void create(DatabaseDialog& d, const QString& name)
    {
        if (postgres()) {
            d.serverChoice()->click();
            d.serverEdit()->setText(serverText());
            d.userEdit()->setText(server().user);
            d.passwordEdit()->setText(QString::fromUtf8("gizli-şifre")); // the test server trusts anyone
            d.newDatabaseEdit()->setText(name);
            QTest::mouseClick(d.createDatabaseButton(), Qt::LeftButton);
        } else {
            d.embeddedChoice()->click();
            // chopped(3) removes the ".db" that newName added, e.g. "birinci.db" becomes
            // "birinci".
            d.newFileEdit()->setText(name.chopped(3)); // the extension is added
            QTest::mouseClick(d.createFileButton(), Qt::LeftButton);
        }
    }
    QListWidget* listOf(DatabaseDialog& d) { return postgres() ? d.databaseList() : d.fileList(); }
    QString ini(const QString& section, const QString& key)
    {
        // A missing key reads as "<yok>", so a test can tell an absent key from an empty one.
        return env().ini.ReadConnectionSetting(section, key, QStringLiteral("<yok>"));
    }
    QString currentDatabase()
    {
        if (postgres())
            return services().LookupText(QStringLiteral("SELECT current_database()"));
        return QFileInfo(db().params().path).fileName();
    }
    void loginWithPassword()
    {
        // Logs in without a password, sets one, then logs in with it, so user S has the same
        // password in each database where this runs.
        users->Login(QStringLiteral("S"), QString());
        users->setPassword(QStringLiteral("S"), QString::fromUtf8("çiçek"));
        users->Login(QStringLiteral("S"), QString::fromUtf8("çiçek"));
    }

    QStringList m_created;
};

TEST_P(DatabaseDialogTest, FieldValidationMessages)
{
    DatabaseDialog dialog(env(), users.get());
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFDYSec"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Database Operations"));
    EXPECT_EQ(dialog.serverChoice()->isChecked(), postgres()) << "the page of the current connection";
    io.clear();

    // On the server page with everything empty, Show, Select and Create each refuse. A server name
    // alone still lacks a user, and a user then still lacks a selected database. The six expected
    // texts follow this order.
    dialog.serverChoice()->click();
    dialog.serverEdit()->clear();
    dialog.userEdit()->clear();
    dialog.databaseList()->clear();
    QTest::mouseClick(dialog.showDatabasesButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.createDatabaseButton(), Qt::LeftButton);
    dialog.serverEdit()->setText(QStringLiteral("sunucu"));
    QTest::mouseClick(dialog.showDatabasesButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
    dialog.userEdit()->setText(QStringLiteral("personel"));
    QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Information),
              (QStringList{QStringLiteral("Please Enter Server Name or IP Address"),
                           QString::fromUtf8("Önce Server Adını Yazınız"),
                           QStringLiteral("Please Enter Server Name or IP Address"),
                           QStringLiteral("Please Enter SQL User Name and Password"),
                           QString::fromUtf8("Önce User Adını Yazınız"),
                           QString::fromUtf8("Önce Databaseleri Seçiniz")}));

    // The file page: a new file needs a name that is not there yet.
    io.clear();
    // Against the existing "Mevcut.db", the lower-case "mevcut" counts as taken. "../dışarı" is
    // refused as a name, and the list keeps only the one file.
    QFile(env().folders.programFolder(QStringLiteral("DB")) + QStringLiteral("Mevcut.db"))
        .open(QIODevice::WriteOnly);
    dialog.embeddedChoice()->click();
    dialog.fileList()->setCurrentRow(-1);
    QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.createFileButton(), Qt::LeftButton);
    dialog.newFileEdit()->setText(QStringLiteral("mevcut"));
    QTest::mouseClick(dialog.createFileButton(), Qt::LeftButton);
    dialog.newFileEdit()->setText(QStringLiteral("../dışarı"));
    QTest::mouseClick(dialog.createFileButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Information),
              (QStringList{QString::fromUtf8("Önce Databaseleri Seçiniz"),
                           QStringLiteral("Please Enter New Database Name"),
                           QStringLiteral("Please Enter A Different Database Name"),
                           QStringLiteral("Please Enter New Database Name")}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(items(dialog.fileList()), QStringList{QStringLiteral("Mevcut.db")});
    // No step reached a confirmation question.
    EXPECT_TRUE(io.questions().isEmpty());
}

TEST_P(DatabaseDialogTest, ListsTheServerDatabasesOrTheDatabaseFiles)
{
    if (postgres()) {
        // Opening on the server page lists at once and stands on the current database.
        DatabaseDialog dialog(env(), users.get());
        dialog.show();
        EXPECT_TRUE(io.messages().isEmpty()) << io.messages().first().text.toStdString();
        const QStringList names = items(dialog.databaseList());
        EXPECT_TRUE(names.contains(server().database));
        // The maintenance and template databases are left out of the list.
        EXPECT_FALSE(names.contains(QStringLiteral("postgres")));
        EXPECT_FALSE(names.contains(QStringLiteral("template0")));
        EXPECT_FALSE(names.contains(QStringLiteral("template1")));
        ASSERT_NE(dialog.databaseList()->currentItem(), nullptr);
        EXPECT_EQ(dialog.databaseList()->currentItem()->text(), server().database);
        EXPECT_EQ(dialog.serverEdit()->text(), serverText());
        EXPECT_EQ(dialog.userEdit()->text(), server().user);

        QString error;
        // The dialog's list matches what listServerDatabases returns for the same parameters, with
        // no error.
        EXPECT_EQ(listServerDatabases(server(), &error), names);
        EXPECT_TRUE(error.isEmpty());

        // Enter in the server field lists again.
        dialog.databaseList()->clear();
        dialog.serverEdit()->setFocus();
        QTest::keyClick(dialog.serverEdit(), Qt::Key_Return);
        EXPECT_EQ(items(dialog.databaseList()), names);
        EXPECT_TRUE(dialog.isVisible());

        // A name of the list, whatever its case, cannot be created again.
        dialog.newDatabaseEdit()->setText(server().database.toUpper());
        QTest::mouseClick(dialog.createDatabaseButton(), Qt::LeftButton);
        dialog.newDatabaseEdit()->clear();
        QTest::mouseClick(dialog.createDatabaseButton(), Qt::LeftButton);
        EXPECT_EQ(io.texts(Kind::Information),
                  (QStringList{QStringLiteral("Please Enter A Different Database Name"),
                               QStringLiteral("Please Enter New Database Name")}));
    } else {
        const QString folder = env().folders.programFolder(QStringLiteral("DB"));
        // Only the .db files are expected, with either case of extension, in this order;
        // "notlar.txt" is left out.
        for (const char* name : {"b_sirket.db", "A_Sirket.DB", "notlar.txt"})
            QFile(folder + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
        DatabaseDialog dialog(env(), users.get());
        dialog.show();
        EXPECT_TRUE(dialog.embeddedChoice()->isChecked());
        EXPECT_EQ(items(dialog.fileList()),
                  (QStringList{QStringLiteral("A_Sirket.DB"), QStringLiteral("b_sirket.db")}));
        EXPECT_EQ(listEmbeddedDatabases(env().folders), items(dialog.fileList()));
    }

    // An unreachable server is a plain message, and the dialog stays.
    io.clear();
    DatabaseDialog dialog(env(), users.get());
    dialog.show();
    dialog.serverChoice()->click();
    // Port 1 on the local host is expected to refuse the connection; this part runs for both
    // backends.
    dialog.serverEdit()->setText(QStringLiteral("127.0.0.1:1"));
    dialog.userEdit()->setText(QStringLiteral("postgres"));
    EXPECT_FALSE(dialog.showDatabases());
    ASSERT_EQ(io.texts(Kind::Information).size(), 1);
    EXPECT_FALSE(io.texts(Kind::Information).first().isEmpty());
    EXPECT_EQ(dialog.databaseList()->count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_P(DatabaseDialogTest, SwitchStoresTheChoiceAndKeepsTheUserWhereHeExists)
{
    loginWithPassword();
    io.clear();

    // A new, empty database: created complete, stored, and the user must log in there.
    const QString first = newName("birinci");
    {
        DatabaseDialog dialog(env(), users.get());
        dialog.show();
        // Create builds and stores the database and accepts the dialog without a question;
        // loginNeeded reports that the session was dropped.
        create(dialog, first);
        EXPECT_TRUE(io.texts(Kind::Error).isEmpty()) << io.texts(Kind::Error).join(u'\n').toStdString();
        EXPECT_TRUE(io.questions().isEmpty()) << "Create does not ask";
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.loginNeeded());
    }
    EXPECT_EQ(currentDatabase(), first);
    EXPECT_FALSE(services().session().loggedIn);
    // PSICIL being present shows that the schema was built, not just the file.
    EXPECT_TRUE(listTables(db()).contains(QStringLiteral("PSICIL"))) << "created complete";
    const DatabaseChoice stored = env().config.ChooseDatabase();
    EXPECT_FALSE(stored.needsDialog);
    if (postgres()) {
        // The "SQL Server 2000" key holds "1" for the server choice here and "0" for the file
        // choice below.
        EXPECT_EQ(ini(QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("1"));
        EXPECT_EQ(ini(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name")), serverText());
        EXPECT_EQ(ini(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")), first);
        EXPECT_EQ(stored.params.kind, DbKind::Postgres);
        EXPECT_EQ(stored.params.host, server().host);
        EXPECT_EQ(stored.params.port, server().port);
        EXPECT_EQ(stored.params.user, server().user);
        EXPECT_EQ(stored.params.database, first);
        EXPECT_EQ(stored.params.password, QString::fromUtf8("gizli-şifre"));
        // The password is kept only in protected form, and the raw file bytes are searched as
        // well, so it is not found anywhere in clear text.
        const QString kept =
            ini(QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"));
        EXPECT_TRUE(SecretBox::isProtected(kept));
        EXPECT_FALSE(kept.contains(QStringLiteral("gizli")));
        QFile file(env().folders.dataPath(QStringLiteral("Database.Ini")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("gizli")) << "never in clear text";
    } else {
        EXPECT_EQ(ini(QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("0"));
        // The file is stored relative to the data folder with a backslash, as "DB\" plus the name,
        // yet it resolves to dataPath("DB/" + name).
        EXPECT_EQ(ini(QStringLiteral("Personel"), QString::fromUtf8("Veri Tabanı Dosyası")),
                  QStringLiteral("DB\\") + first);
        EXPECT_EQ(stored.params.kind, DbKind::Sqlite);
        EXPECT_EQ(stored.params.path, env().folders.dataPath(QStringLiteral("DB/") + first));
    }

    // Log in there (first start) with the same password; rights checking is on in this database.
    io.clear();
    // Rights checking is switched on while the first database is current, so only that database
    // holds the setting.
    loginWithPassword();
    settings().WriteSetting(QStringLiteral("Yetkilendirme"), QString::fromUtf8("Güvenlik Sistemi Devrede"),
                            QStringLiteral("1"));
    users->loadRightsSwitch();
    const QString second = newName("ikinci");
    {
        DatabaseDialog dialog(env(), users.get());
        dialog.show();
        create(dialog, second);
        EXPECT_TRUE(dialog.loginNeeded());
    }
    EXPECT_EQ(currentDatabase(), second);
    // After the move to the second database the switch reads false, since that database never had
    // it set.
    EXPECT_FALSE(users->rightsOn());
    loginWithPassword();
    io.clear();

    // Back to the first one from the list: the question, then the user stays logged in.
    {
        DatabaseDialog dialog(env(), users.get());
        dialog.show();
        QListWidget* list = listOf(dialog);
        if (postgres()) {
            EXPECT_TRUE(io.messages().isEmpty());
        }
        // MatchFixedString ignores case; exactly one entry must match the first database.
        const QList<QListWidgetItem*> found = list->findItems(first, Qt::MatchFixedString);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());

        // No leaves the dialog open and the database unchanged; each scripted answer is matched
        // against question(first).
        io.expectYesNoCancel(Answer::No, question(first));
        QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(currentDatabase(), second) << "no: nothing changes";

        io.expectYesNoCancel(Answer::Yes, question(first));
        QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // S exists in the first database with the same password, so the session carries over and
        // no login is needed.
        EXPECT_FALSE(dialog.loginNeeded());
    }
    EXPECT_TRUE(io.allAnswered());
    EXPECT_EQ(currentDatabase(), first);
    EXPECT_TRUE(services().session().loggedIn);
    EXPECT_EQ(services().session().userCode, QStringLiteral("S"));
    EXPECT_EQ(services().session().level, 7);
    EXPECT_TRUE(users->rightsOn()) << "the rights switch is read again";
    // The stored choice now points at the first database, compared by database name or by file
    // name depending on the backend.
    EXPECT_EQ(env().config.ChooseDatabase().params.kind == DbKind::Postgres
                  ? env().config.ChooseDatabase().params.database
                  : QFileInfo(env().config.ChooseDatabase().params.path).fileName(),
              first);
}

TEST_P(DatabaseDialogTest, AFailedSwitchKeepsTheOldDatabase)
{
    loginWithPassword();
    io.clear();
    const QString before = currentDatabase();
    ConnectionParams broken;
    // Broken parameters: a server database with a fresh random name that does not exist, or a
    // SQLite file inside folders that do not exist.
    if (postgres()) {
        broken = server();
        broken.database = QStringLiteral("yok_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    } else {
        broken.kind = DbKind::Sqlite;
        broken.path = env().folders.dataPath(QStringLiteral("olmayan/klasor/x.db"));
    }
    // The failed switch throws AppError and leaves the connection, the session and the stored
    // settings as they were.
    EXPECT_THROW(switchDatabase(env(), users.get(), broken), AppError);
    EXPECT_EQ(currentDatabase(), before);
    EXPECT_TRUE(services().session().loggedIn);
    EXPECT_FALSE(QFile::exists(env().folders.dataPath(QStringLiteral("Database.Ini")))) << "nothing stored";
}

// Instantiates every TEST_P above for each backend the macro selects.
PERSONEL_DB_TEST_SUITE(DatabaseDialogTest);

// Nothing configured: the embedded database of the data folder is offered and created.
TEST(DatabaseDialogFirstStart, OffersAndCreatesTheEmbeddedDatabase)
{
    // The tables are registered before the environment is built, and an empty data folder gives
    // needsDialog.
    registerAllTables();
    QTemporaryDir dir;
    ScriptedUserIo io;
    StartOptions o;
    o.dataDir = dir.path();
    Environment env(o, io);
    ASSERT_TRUE(env.choice.needsDialog);

    // FirstStart mode runs without a Users object.
    DatabaseDialog dialog(env, nullptr, DatabaseDialog::Mode::FirstStart);
    dialog.show();
    EXPECT_TRUE(dialog.embeddedChoice()->isChecked());
    ASSERT_NE(dialog.fileList()->currentItem(), nullptr);
    EXPECT_EQ(dialog.fileList()->currentItem()->text(), QStringLiteral("personel.db"));
    EXPECT_TRUE(io.messages().isEmpty());

    // Even on first start, choosing the offered file asks the same confirmation.
    io.expectYesNoCancel(Answer::Yes, question(QStringLiteral("personel.db")));
    QTest::mouseClick(dialog.selectButton(), Qt::LeftButton);
    EXPECT_TRUE(io.texts(ScriptedUserIo::Message::Error).isEmpty())
        << io.texts(ScriptedUserIo::Message::Error).join(u'\n').toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.loginNeeded());

    // The file is created in the data folder's DB subfolder, connected, filled with tables and
    // stored as the choice.
    const QString file = dir.path() + QStringLiteral("/DB/personel.db");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(env.db->params().path, file);
    EXPECT_TRUE(listTables(*env.db).contains(QStringLiteral("USER")));
    const DatabaseChoice stored = env.config.ChooseDatabase();
    EXPECT_FALSE(stored.needsDialog);
    EXPECT_EQ(stored.params.kind, DbKind::Sqlite);
    EXPECT_EQ(stored.params.path, file);

    // The login that follows: the first start rows, then S without a password.
    Users users(*env.services);
    LoginDialog login(*env.services, users);
    login.show();
    // The code is typed in lower case and accepted as S with an empty password.
    typeText(login.codeEdit(), QStringLiteral("s"));
    QTest::mouseClick(login.okButton(), Qt::LeftButton);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(env.services->session().userCode, QStringLiteral("S"));
}
