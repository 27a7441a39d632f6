#include "ServicesFixture.h"
#include "core/IniFile.h"
#include "services/ConnectionConfig.h"

#include <QFile>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

class Settings : public ServicesTest
{
protected:
    int rows(const QString& section, const QString& key)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR = %1 AND KEYNAME = %2")
                          .arg(Dialect::quoteText(section), Dialect::quoteText(key)))
            .toInt();
    }
};

TEST_P(Settings, ReadWithDefaultStoresTheDefaultOnce)
{
    SettingsStore& st = settings();
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Bordro"), QStringLiteral("Yeni Anahtar"), QStringLiteral("5")),
              QStringLiteral("5"));
    EXPECT_EQ(rows(QStringLiteral("Bordro"), QStringLiteral("Yeni Anahtar")), 1);
    st.ClearSettingCache();
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Bordro"), QStringLiteral("Yeni Anahtar"), QStringLiteral("9")),
              QStringLiteral("5"))
        << "the stored value wins over a later default";
    EXPECT_EQ(rows(QStringLiteral("Bordro"), QStringLiteral("Yeni Anahtar")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PROGNAME FROM CONFIG WHERE KEYNAME = 'Yeni Anahtar'")).toString(),
              QStringLiteral("REDAZ"));
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(Settings, ApostrophesAndTurkishTextWork)
{
    SettingsStore& st = settings();
    const QString section = QStringLiteral("O'Brien's");
    const QString key = QString::fromUtf8("Şirket'in İlk Ayı");
    EXPECT_EQ(st.ReadSetting(section, key, QStringLiteral("a'b")), QStringLiteral("a'b"));
    EXPECT_TRUE(st.WriteSetting(section, key, QString::fromUtf8("ğüşıöç'")));
    EXPECT_EQ(st.ReadSetting(section, key, QString()), QString::fromUtf8("ğüşıöç'"));
    st.ClearSettingCache();
    EXPECT_EQ(st.ReadSetting(section, key, QString()), QString::fromUtf8("ğüşıöç'"));
    EXPECT_EQ(rows(section, key), 1);
}

TEST_P(Settings, SwitchesAreOnOnlyForOne)
{
    SettingsStore& st = settings();
    struct Case
    {
        const char* stored;
        bool on;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"1 ", false}, Case{"true", false}, Case{"", false}, Case{"0", false}}) {
        st.WriteSetting(QStringLiteral("Sistem"), QStringLiteral("Anahtar"), QString::fromUtf8(c.stored));
        EXPECT_EQ(st.ReadSwitch(QStringLiteral("Sistem"), QStringLiteral("Anahtar"), QStringLiteral("1")),
                  c.on)
            << '"' << c.stored << '"';
    }
    st.WriteSetting(QStringLiteral("Sistem"), QStringLiteral("Sayı"), QStringLiteral("abc"));
    EXPECT_EQ(st.ReadNumber(QStringLiteral("Sistem"), QStringLiteral("Sayı"), QStringLiteral("3"), 3), 3);
    st.WriteSetting(QStringLiteral("Sistem"), QStringLiteral("Sayı"), QStringLiteral("2,5"));
    EXPECT_EQ(st.ReadNumber(QStringLiteral("Sistem"), QStringLiteral("Sayı"), QStringLiteral("3"), 3), 2.5);
}

TEST_P(Settings, CacheHidesOutsideChangesUntilCleared)
{
    SettingsStore& st = settings();
    EXPECT_TRUE(st.cacheEnabled());
    st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("1"));
    exec(QStringLiteral("UPDATE CONFIG SET VALUESTR = '2' WHERE KEYNAME = 'K'"));
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("1")),
              QStringLiteral("1"));
    st.ClearSettingCache();
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("1")),
              QStringLiteral("2"));

    // Two keys that differ only by program key share one cache entry.
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("x"),
                             QStringLiteral("OTHER")),
              QStringLiteral("2"));

    // Switched off at start: every read goes to the table.
    st.WriteSetting(QStringLiteral("Sistem"), QString::fromUtf8("Parametreleri Hafızada Tut"),
                    QStringLiteral("0"));
    services().loadStartupSettings();
    EXPECT_FALSE(st.cacheEnabled());
    exec(QStringLiteral("UPDATE CONFIG SET VALUESTR = '3' WHERE KEYNAME = 'K' AND PROGNAME = 'REDAZ'"));
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("1")),
              QStringLiteral("3"));
}

TEST_P(Settings, StationSettingsBelongToOneWorkstation)
{
    SettingsStore& st = settings();
    services().session().computerName = QStringLiteral("MUHASEBE1");
    EXPECT_TRUE(
        st.WriteStationSetting(QStringLiteral("Printer"), QStringLiteral("Cikti"), QStringLiteral("9")));
    EXPECT_EQ(rows(QStringLiteral("MUHASEBE1-Printer"), QStringLiteral("Cikti")), 1);
    EXPECT_EQ(st.ReadStationSetting(QStringLiteral("Printer"), QStringLiteral("Cikti"), QStringLiteral("0")),
              QStringLiteral("9"));
    services().session().computerName = QStringLiteral("KASA2");
    EXPECT_EQ(st.ReadStationSetting(QStringLiteral("Printer"), QStringLiteral("Cikti"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("KASA2-Printer"), QStringLiteral("Cikti")), 1);
}

TEST_P(Settings, FailedWriteKeepsTheOldValue)
{
    SettingsStore& st = settings();
    st.WriteSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("old"));
    if (backend() == Backend::Sqlite) {
        exec(QStringLiteral("CREATE TRIGGER NO_BAD BEFORE INSERT ON CONFIG WHEN NEW.VALUESTR = 'bad' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        exec(QStringLiteral(
            "CREATE FUNCTION no_bad() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
            "IF NEW.valuestr = 'bad' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$"));
        exec(QStringLiteral(
            "CREATE TRIGGER no_bad BEFORE INSERT ON CONFIG FOR EACH ROW EXECUTE FUNCTION no_bad()"));
    }
    EXPECT_FALSE(st.WriteSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("bad")));
    ASSERT_EQ(io.texts(Kind::Information).size(), 1);
    EXPECT_TRUE(io.texts(Kind::Information)[0].contains(QStringLiteral("refused")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME = 'K'")).toString(),
              QStringLiteral("old"));
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QString()),
              QStringLiteral("old"));
}

TEST_P(Settings, FailedReadIsReportedAndNotCached)
{
    SettingsStore& st = settings();
    exec(QStringLiteral("ALTER TABLE CONFIG RENAME TO CONFIG_AWAY"));
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("1")), QString());
    EXPECT_EQ(io.texts(Kind::Error).size(), 1);
    exec(QStringLiteral("ALTER TABLE CONFIG_AWAY RENAME TO CONFIG"));
    EXPECT_EQ(st.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("K"), QStringLiteral("1")),
              QStringLiteral("1"))
        << "the empty result of the failed read was not kept";
}

PERSONEL_DB_TEST_SUITE(Settings);

// ---- ini-file settings and the connection choice (no database needed) --------------------------

class IniSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Folders folders{dir.path(), dir.path()};
    IniSettings ini{folders};
};

TEST_F(IniSettingsTest, ConnectionSettingCreatesFileAndKey)
{
    EXPECT_EQ(ini.ReadConnectionSetting(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                        QStringLiteral("1")),
              QStringLiteral("1"));
    IniFile f(dir.filePath(QStringLiteral("Database.Ini")));
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.value(QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("1"));
    EXPECT_TRUE(ini.WriteConnectionSetting(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                           QStringLiteral("0")));
    EXPECT_EQ(ini.ReadConnectionSetting(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                        QStringLiteral("1")),
              QStringLiteral("0"));
    // Empty names become XXX.
    EXPECT_EQ(ini.ReadIniSetting(QStringLiteral("Database"), QString(), QString(), QStringLiteral("d")),
              QStringLiteral("d"));
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.value(QStringLiteral("XXX"), QStringLiteral("XXX")), QStringLiteral("d"));
    // An existing file is found whatever the case of its name.
    QFile::rename(dir.filePath(QStringLiteral("Database.Ini")), dir.filePath(QStringLiteral("DATABASE.INI")));
    EXPECT_EQ(ini.ReadConnectionSetting(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                        QStringLiteral("1")),
              QStringLiteral("0"));
}

TEST_F(IniSettingsTest, TnmKeyStoredEmptyIsRewrittenWithTheDefault)
{
    QDir(dir.path()).mkpath(QStringLiteral("Tnm"));
    IniFile f(dir.filePath(QStringLiteral("Tnm/Meslek.Tnm")));
    f.setValue(QStringLiteral("Genel"), QStringLiteral("Baslik"), QString());
    ASSERT_TRUE(f.save());
    EXPECT_EQ(ini.ReadTnmSetting(QStringLiteral("Meslek"), QStringLiteral("Genel"), QStringLiteral("Baslik"),
                                 QStringLiteral("Meslekler")),
              QStringLiteral("Meslekler"));
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.value(QStringLiteral("Genel"), QStringLiteral("Baslik")), QStringLiteral("Meslekler"));
}

TEST_F(IniSettingsTest, UnwritableFileGivesTheDefault)
{
    QDir(dir.path()).mkpath(QStringLiteral("Ro.Ini")); // a folder where the file should be
    EXPECT_EQ(ini.ReadIniSetting(QStringLiteral("Ro"), QStringLiteral("A"), QStringLiteral("B"),
                                 QStringLiteral("def")),
              QStringLiteral("def"));
}

TEST_F(IniSettingsTest, DatabaseChoiceFromTheConnectionFile)
{
    SecretBox secrets(dir.filePath(QStringLiteral("personel.key")));
    ConnectionConfig config(folders, ini, secrets);

    // Nothing configured: server mode without a server asks for the dialog.
    DatabaseChoice c = config.ChooseDatabase();
    EXPECT_TRUE(c.needsDialog);

    ini.WriteConnectionSetting(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"),
                               QStringLiteral("dbhost,5433"));
    ini.WriteConnectionSetting(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"),
                               QStringLiteral("bordro"));
    ini.WriteConnectionSetting(QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                               QStringLiteral("s3cret"));
    c = config.ChooseDatabase();
    EXPECT_FALSE(c.needsDialog);
    EXPECT_EQ(c.params.kind, DbKind::Postgres);
    EXPECT_EQ(c.params.host, QStringLiteral("dbhost"));
    EXPECT_EQ(c.params.port, 5433);
    EXPECT_EQ(c.params.user, QStringLiteral("bordro"));
    EXPECT_EQ(c.params.password, QStringLiteral("s3cret"));
    EXPECT_EQ(c.params.database, QStringLiteral("VEVADAVIZU"));
    // The clear-text password was accepted once and is now kept protected.
    const QString stored = ini.ReadConnectionSetting(QStringLiteral("SQL Server Params"),
                                                     QStringLiteral("Numeric Pswd Encrypted"), {});
    EXPECT_TRUE(SecretBox::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(config.ChooseDatabase().params.password, QStringLiteral("s3cret"));
    EXPECT_FALSE(ConnectionConfig::BuildConnectionString(c.params).contains(QStringLiteral("s3cret")));
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("personel.key"))).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              0);

    // Embedded mode: the file under DB/.
    config.storeEmbedded(QStringLiteral("DB\\firma.db"));
    c = config.ChooseDatabase();
    EXPECT_EQ(c.params.kind, DbKind::Sqlite);
    EXPECT_EQ(c.params.path, dir.filePath(QStringLiteral("DB/firma.db")));
    EXPECT_TRUE(c.needsDialog) << "the file does not exist yet";

    // Command-line parameters override the file.
    QDir(dir.path()).mkpath(QStringLiteral("DB"));
    QFile(dir.filePath(QStringLiteral("DB/diger.db"))).open(QIODevice::WriteOnly);
    c = config.ChooseDatabase({QStringLiteral("diger.db")});
    EXPECT_EQ(c.params.path, dir.filePath(QStringLiteral("DB/diger.db")));
    EXPECT_FALSE(c.needsDialog);
    c = config.ChooseDatabase(
        {QStringLiteral("FIRMA2"), QStringLiteral("srv:6000"), QStringLiteral("ali"), QStringLiteral("pw")});
    EXPECT_EQ(c.params.kind, DbKind::Postgres);
    EXPECT_EQ(c.params.database, QStringLiteral("FIRMA2"));
    EXPECT_EQ(c.params.host, QStringLiteral("srv"));
    EXPECT_EQ(c.params.port, 6000);
    EXPECT_TRUE(c.params.password.isEmpty()) << "no password from the command line";
    EXPECT_FALSE(c.message.isEmpty());
    c = config.ChooseDatabase({QStringLiteral("yok.mdb")});
    EXPECT_EQ(c.message, QString::fromUtf8("Database db\\tarvona.mdb seklinde Exe den sonra yazılmalıdır."));
}

TEST(ConnectionParamsTest, DatabaseUrls)
{
    auto p = ConnectionParams::parse(
        QStringLiteral("postgresql://bordro:p%40ss@10.0.0.5:5544/FIRMA?connect_timeout=5"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(p->port, 5544);
    EXPECT_EQ(p->user, QStringLiteral("bordro"));
    EXPECT_EQ(p->password, QStringLiteral("p@ss"));
    EXPECT_EQ(p->database, QStringLiteral("FIRMA"));
    EXPECT_EQ(p->options, QStringLiteral("connect_timeout=5"));
    EXPECT_FALSE(p->displayUrl().contains(QStringLiteral("p@ss")));
    p = ConnectionParams::parse(QStringLiteral("sqlite:/tmp/x.db"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->path, QStringLiteral("/tmp/x.db"));
    QString error;
    EXPECT_FALSE(ConnectionParams::parse(QStringLiteral("mysql://x/y"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ConnectionParams::parse(QStringLiteral("postgresql://host/"), &error));
    EXPECT_FALSE(ConnectionParams::parse(QStringLiteral("sqlite:"), &error));
}
