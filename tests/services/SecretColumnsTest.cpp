/*
 * Checks that every password column is marked in the schema catalogue and that the record dataset
 * TDDSet never keeps one in clear. Login passwords must be stored only as a Users hash, and
 * passwords sent on to other services only as SecretBox ciphertext. Such values must show as a
 * marker and be audited as "changed" without any value. It also covers the upgrade that protects
 * clear values stored earlier and cleans them out of old audit rows, and the command line, which
 * must never print them. placesHolding scans every table cell of the database for a clear value,
 * holds checks that a stored text is the protected form of a given password, and secretCases lists
 * the three columns each test walks through.
 */
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "services/SecretBox.h"
#include "services/Users.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace personel;
using namespace personel::test;
using Secret = ColumnDef::Secret;

namespace {

// "TABLE.COLUMN" of every stored text that holds `needle` (any case), in every table of the
// database, the audit trail included.
QStringList placesHolding(QSqlDatabase db, const QString& needle)
{
    // Table names come from sqlite_master on SQLite and from information_schema for the current
    // schema elsewhere, and only base tables are read, so views are not scanned twice. Every
    // cell's text is then searched case-insensitively, and each hit is recorded as "TABLE.COLUMN",
    // once per matching row.
    QSqlQuery tables(db);
    const bool sqlite = db.driverName() == QStringLiteral("QSQLITE");
    tables.exec(sqlite
                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                    : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                     "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    // Guards against a search that passes only because no tables were listed.
    EXPECT_GT(names.size(), 10) << "the database was not read";
    QStringList found;
    for (const QString& table : names) {
        QSqlQuery q(db);
        // Each table name is double-quoted, so reserved names like USER and LOG can be selected. A
        // table that cannot be read fails the test but does not stop the search of the rest.
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table))) {
            ADD_FAILURE() << table.toStdString() << ": " << q.lastError().text().toStdString();
            continue;
        }
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                if (q.value(c).toString().contains(needle, Qt::CaseInsensitive))
                    found << table + u'.' + q.record().fieldName(c);
    }
    return found;
}

// One password column of the program and the row it sits on.
struct SecretCase
{
    const char* table;
    const char* column;
    Secret kind;
    QStringList otherValues; // COLUMN=VALUE of the rest of the row
    QString first;           // the clear password inserted
    QString second;          // the clear password it is changed to
};

QList<SecretCase> secretCases()
{
    return {
        {"USER", "SIFRESI", Secret::Login, {"KODU=EVIL", "YETKISI=7"}, "PlainEvil1", "Changed2Evil"},
        {"PMAIL",
         "USERPWD",
         Secret::SentOn,
         {"HOST=smtp.example.com", "PORT=587"},
         "MailPass1x",
         "MailPass2y"},
        {"PSICIL", "WEBSIFRE", Secret::SentOn, {"ADI=Ayse", "SOYADI=Kaya"}, "WebPass1x", "WebPass2y"},
    };
}

// The stored value holds the password `clear` in its protected form.
::testing::AssertionResult holds(Secret kind, SecretBox& box, const QString& stored, const QString& clear)
{
    if (kind == Secret::Login) {
        if (!Users::isHash(stored))
            return ::testing::AssertionFailure() << "not a hash: " << stored.toStdString();
        if (!Users::passwordMatches(stored, clear))
            return ::testing::AssertionFailure() << "the hash does not match " << clear.toStdString();
        return ::testing::AssertionSuccess();
    }
    if (!SecretBox::isProtected(stored))
        return ::testing::AssertionFailure() << "not encrypted: " << stored.toStdString();
    const auto revealed = box.reveal(stored);
    if (!revealed || *revealed != clear)
        return ::testing::AssertionFailure()
               << "decrypts to " << revealed.value_or(QStringLiteral("?")).toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

// ---- the catalogue and the record dataset --------------------------------------------------------

class SecretColumns : public ServicesTest
{
protected:
    // Every test starts on a fully created schema. The audit user is set so that posted changes
    // write LOG rows.
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        services().session().auditUser = QStringLiteral("TESTER (HOST-1)");
    }
    QString quoted(const QString& name) { return db().dialect().name(name); }
    // Reads the raw stored value, bypassing the dataset's display masking. The key column is taken
    // as the dataset's first field, and TDDSet::valueText renders the key as an SQL literal for
    // the WHERE clause.
    QVariant stored(const SecretCase& c, const QVariant& key)
    {
        TDDSet ds(services());
        ds.eTableName = QString::fromLatin1(c.table);
        ds.open();
        const QString keyColumn = ds.field(0).name;
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(QString::fromLatin1(c.column), quoted(QString::fromLatin1(c.table)), keyColumn,
                               TDDSet::valueText(key)));
    }
    int logRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(); }
    // ORDER BY LOGID DESC LIMIT 1 picks the newest audit row, which is the one the last post
    // wrote.
    QVariant lastLog(const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM LOG ORDER BY LOGID DESC LIMIT 1").arg(column));
    }
};

TEST_P(SecretColumns, TheCatalogueMarksEveryPasswordColumnAndMakesRoomForItsProtectedForm)
{
    // Any catalogue column whose name contains one of these password words must carry a secret
    // kind. The match is case-sensitive, so it applies to upper-case names.
    static const QRegularExpression passwordName(QStringLiteral("SIFRE|PWD|PASS|PAROLA"));
    QStringList unmarked;
    for (const TableDef& t : SchemaCatalogue::instance().tables())
        for (const ColumnDef& c : t.columns)
            if (passwordName.match(c.name).hasMatch() && c.secret == Secret::None)
                unmarked << t.name + u'.' + c.name;
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join(u' ').toStdString();

    for (const SecretCase& c : secretCases()) {
        SCOPED_TRACE(c.table);
        const TableDef* t = SchemaCatalogue::instance().table(QString::fromLatin1(c.table));
        ASSERT_TRUE(t);
        const ColumnDef* column = t->column(QString::fromLatin1(c.column));
        ASSERT_TRUE(column);
        EXPECT_EQ(column->secret, c.kind);
        // The longest value the screens let through, in two-byte letters, once protected.
        const QString longest(50, QChar(0x015F));
        const QString kept =
            c.kind == Secret::Login ? Users::hashPassword(longest) : env().secrets.protect(longest);
        EXPECT_LE(kept.size(), column->length);
    }
}

// Runs one record through the full life of its password column using the dataset alone. It covers
// insert, change, setting the same value again, an already protected value, an empty value and an
// over-long value, then delete. At the end no clear value may be left in any table, the audit
// trail included.
TEST_P(SecretColumns, TheDatasetStoresOnlyTheHashOrTheEncryptedFormAndNeverShowsOrAuditsIt)
{
    for (const SecretCase& c : secretCases()) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        TDDSet ds(services());
        ds.eTableName = table;
        ds.open();
        const int col = ds.fieldIndex(column);
        ASSERT_GE(col, 0);
        EXPECT_EQ(ds.field(col).secret, c.kind);

        ASSERT_TRUE(ds.append());
        for (const QString& a : c.otherValues)
            ds.setFieldValue(a.section(u'=', 0, 0), a.section(u'=', 1));
        ds.setFieldValue(column, c.first);
        // The value is replaced by its protected form inside setFieldValue, before post, so even
        // the unsaved row never holds the clear password.
        EXPECT_TRUE(holds(c.kind, env().secrets, ds.fieldValue(column).toString(), c.first))
            << "protected as soon as it is set";
        ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
        const QVariant key = ds.fieldValue(0);
        EXPECT_TRUE(holds(c.kind, env().secrets, stored(c, key).toString(), c.first));
        EXPECT_EQ(ds.shownValue(ds.currentRow(), col).toString(), TDDSet::SecretMarker);
        EXPECT_EQ(ds.shownText(ds.currentRow(), col), TDDSet::SecretMarker);

        // A change: audited as a change and nothing more.
        const int before = logRows();
        ASSERT_TRUE(ds.edit());
        ds.setFieldValue(column, c.second);
        ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
        ASSERT_EQ(logRows(), before + 1);
        EXPECT_EQ(lastLog(QStringLiteral("ISLEM")).toString(), QStringLiteral("YENILE"));
        EXPECT_EQ(lastLog(QStringLiteral("DEGISIKLIK")).toString(),
                  QStringLiteral("BP : ") + column + QString::fromUtf8(" değiştirildi / "));
        EXPECT_FALSE(lastLog(QStringLiteral("ICERIK1")).toString().contains(column));
        const QString changed = stored(c, key).toString();
        EXPECT_TRUE(holds(c.kind, env().secrets, changed, c.second));

        // The same password again is no change: the stored form and the audit trail stay.
        ASSERT_TRUE(ds.edit());
        ds.setFieldValue(column, c.second);
        ASSERT_TRUE(ds.post());
        EXPECT_EQ(logRows(), before + 1);
        EXPECT_EQ(stored(c, key).toString(), changed);

        // A value already protected is kept as it is (copies, duplicates, the user screens' hash).
        const QString ready = c.kind == Secret::Login ? Users::hashPassword(QStringLiteral("Hazir9"))
                                                      : env().secrets.protect(QStringLiteral("Hazir9"));
        ASSERT_TRUE(ds.edit());
        ds.setFieldValue(column, ready);
        ASSERT_TRUE(ds.post());
        EXPECT_EQ(stored(c, key).toString(), ready);

        // Empty stays empty and shows empty.
        ASSERT_TRUE(ds.edit());
        ds.setFieldValue(column, QString());
        ASSERT_TRUE(ds.post());
        EXPECT_TRUE(stored(c, key).toString().isEmpty());
        EXPECT_TRUE(ds.shownText(ds.currentRow(), col).isEmpty());

        // Too long once encrypted (a hash is as long for any password): refused without naming it.
        const QString tooLong(200, u'x');
        ASSERT_TRUE(ds.edit());
        try {
            ds.setFieldValue(column, tooLong);
            EXPECT_EQ(c.kind, Secret::Login) << "a password too long for its column was taken";
        } catch (const AppError& e) {
            EXPECT_EQ(c.kind, Secret::SentOn);
            EXPECT_TRUE(e.message().contains(column)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(tooLong)) << e.message().toStdString();
        }
        ds.cancel();

        // The row is removed before the search, so only copies of the passwords elsewhere, such as
        // in LOG, can make placesHolding find anything.
        ASSERT_TRUE(ds.remove());
        for (const QString& clear : {c.first, c.second, tooLong})
            EXPECT_EQ(placesHolding(database().connection(), clear), QStringList()) << clear.toStdString();
    }
}

// PYABANCI is not in the catalogue, so the dataset can recognise USERPWD as a password only by its
// name. A non-empty value shows the marker and an empty one shows empty. Other columns show as
// stored, and value() still returns the raw text for the program's own use.
TEST_P(SecretColumns, ATableTheCatalogueDoesNotKnowHidesItsPasswordColumnsByName)
{
    exec(QStringLiteral("CREATE TABLE PYABANCI (PYABANCIID INTEGER, AD VARCHAR(20), USERPWD VARCHAR(80))"));
    exec(QStringLiteral("INSERT INTO PYABANCI VALUES (1, 'a', 'acik'), (2, 'b', '')"));
    TDDSet ds(services());
    ds.eTableName = QStringLiteral("PYABANCI");
    ds.eOrder = QStringLiteral("PYABANCIID");
    ds.open();
    const int col = ds.fieldIndex(QStringLiteral("USERPWD"));
    EXPECT_EQ(ds.shownText(0, col), TDDSet::SecretMarker);
    EXPECT_EQ(ds.shownText(1, col), QString());
    EXPECT_EQ(ds.shownText(0, 1), QStringLiteral("a"));
    EXPECT_EQ(ds.value(0, col).toString(), QStringLiteral("acik")) << "the program itself still reads it";
}

// Rebuilds a database from before passwords were protected: clear passwords in narrower columns,
// one user already hashed, and an audit row that spells the old and new card password out.
// ProtectSecretColumns runs with its flag at "0".
TEST_P(SecretColumns, TheUpgradeWidensThePasswordColumnsAndProtectsWhatWasStoredInClear)
{
    // The widths the passwords sent on had before they were kept encrypted.
    if (backend() == Backend::Postgres) {
        // A database of that time had no card views; PostgreSQL keeps a viewed column's type.
        exec(QStringLiteral("DROP VIEW QPSICIL CASCADE"));
        exec(QStringLiteral("ALTER TABLE PSICIL ALTER COLUMN WEBSIFRE TYPE VARCHAR(15)"));
        exec(QStringLiteral("ALTER TABLE PMAIL ALTER COLUMN USERPWD TYPE VARCHAR(50)"));
    }
    exec(QStringLiteral(
        "INSERT INTO PSICIL (SICILID, ADI, WEBSIFRE) VALUES (1, 'Ayse', 'EskiWeb1'), (2, 'Can', '')"));
    exec(QStringLiteral("INSERT INTO PMAIL (HOST, USERPWD) VALUES ('smtp', 'EskiMail1')"));
    exec(QStringLiteral("INSERT INTO %1 (KODU, YETKISI, SIFRESI) VALUES ('ESKI', 7, 'EskiSifre1')")
             .arg(quoted("USER")));
    const QString ready = Users::hashPassword(QStringLiteral("Korunmus1"));
    exec(QStringLiteral("INSERT INTO %1 (KODU, YETKISI, SIFRESI) VALUES ('HAZIR', 7, '%2')")
             .arg(quoted("USER"), ready));

    // An audit row of the time the card's password was still written out.
    services().RunSql2(
        QStringLiteral("INSERT INTO LOG (ISLEM, %1, KAYITNO, DEGISIKLIK, ICERIK1) VALUES ('YENILE', "
                       "'PSICIL', '1', ?, ?)")
            .arg(quoted("TABLE")),
        {QStringLiteral("BP : WEBSIFRE:EskiWeb0->EskiWeb1 / ADI:a->Ayse / "),
         QStringLiteral(
             "SICILID     : 1\rWEBSIFRE    : EskiWeb0\t--> EskiWeb1\rADI         : a\t--> Ayse\r")});

    settings().WriteSetting(QStringLiteral("Guncelleme"), QStringLiteral("Sifre Alanlari Korundu"),
                            QStringLiteral("0"));
    SchemaUpgrade(services()).ProtectSecretColumns();

    // In DEGISIKLIK only the WEBSIFRE pair is rewritten to "değiştirildi" and the ADI pair stays.
    // In ICERIK1 the whole WEBSIFRE line is removed, so neither old nor new value survives.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE KAYITNO = '1'")).toString(),
              QString::fromUtf8("BP : WEBSIFRE değiştirildi / ADI:a->Ayse / "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ICERIK1 FROM LOG WHERE KAYITNO = '1'")).toString(),
              QStringLiteral("SICILID     : 1\rADI         : a\t--> Ayse\r"));

    // The clear values are encrypted or hashed according to their column's kind. The empty card
    // password stays empty, and the user row that already held a hash keeps exactly that hash.
    EXPECT_TRUE(holds(Secret::SentOn, env().secrets,
                      scalar(QStringLiteral("SELECT WEBSIFRE FROM PSICIL WHERE SICILID = 1")).toString(),
                      QStringLiteral("EskiWeb1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT WEBSIFRE FROM PSICIL WHERE SICILID = 2")).toString(), QString());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SIFRESI FROM %1 WHERE KODU = 'HAZIR'").arg(quoted("USER"))).toString(),
        ready);
    EXPECT_TRUE(holds(Secret::SentOn, env().secrets,
                      scalar(QStringLiteral("SELECT USERPWD FROM PMAIL")).toString(),
                      QStringLiteral("EskiMail1")));
    EXPECT_TRUE(holds(
        Secret::Login, env().secrets,
        scalar(QStringLiteral("SELECT SIFRESI FROM %1 WHERE KODU = 'ESKI'").arg(quoted("USER"))).toString(),
        QStringLiteral("EskiSifre1")));
    for (const char* clear : {"EskiWeb0", "EskiWeb1", "EskiMail1", "EskiSifre1"})
        EXPECT_EQ(placesHolding(database().connection(), QString::fromLatin1(clear)), QStringList()) << clear;
    // Done once: the flag is set.
    EXPECT_EQ(settings().ReadSetting(QStringLiteral("Guncelleme"), QStringLiteral("Sifre Alanlari Korundu"),
                                     QStringLiteral("0")),
              QStringLiteral("1"));
    // Wide enough now for a new password's encrypted form on either database.
    TDDSet ds(services());
    ds.eTableName = QStringLiteral("PSICIL");
    ds.eFilter = QStringLiteral("SICILID = 2");
    ds.open();
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("WEBSIFRE"), QStringLiteral("Yeni15Karakter!"));
    EXPECT_TRUE(ds.post()) << ds.lastError().toStdString();
    TDDSet mail(services());
    mail.eTableName = QStringLiteral("PMAIL");
    mail.open();
    ASSERT_TRUE(mail.edit());
    mail.setFieldValue(QStringLiteral("USERPWD"), QString(50, QChar(0x015F)));
    EXPECT_TRUE(mail.post()) << mail.lastError().toStdString();
}

PERSONEL_DB_TEST_SUITE(SecretColumns);

// ---- the command line ----------------------------------------------------------------------------

class SecretCli : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const CliResult r = cli({QStringLiteral("init")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QString dataDir() { return database().tempPath() + QStringLiteral("/data"); }
    CliResult cli(const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        return runPersonelCli(
            QStringList{QStringLiteral("--data-dir"), dataDir(), QStringLiteral("--db"), database().url()} +
                args,
            env);
    }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(database().connection());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    // Only USER is quoted, because it is reserved on both databases. It is written in lower case
    // to match how the server folds the unquoted name at creation.
    QString quoted(const QString& name) const
    {
        // Reserved on both databases; the server folds the name to lower case.
        return name == QStringLiteral("USER") ? QStringLiteral("\"user\"") : name;
    }
};

TEST_P(SecretCli, RecordInsertAndUpdateKeepNoClearPasswordAnywhereAndListsShowAMarker)
{
    // The command line keeps its encryption key in personel.key under the data directory. Opening
    // a SecretBox on that file lets the test decrypt what the program stored.
    SecretBox box(dataDir() + QStringLiteral("/personel.key"));
    for (const SecretCase& c : secretCases()) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        // record insert prints the new row's key on standard output, and the update then uses that
        // key.
        CliResult r = cli(QStringList{"record", "insert", table} + c.otherValues +
                          QStringList{column + u'=' + c.first});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString key = r.out.trimmed();
        r = cli({"record", "update", table, key, column + u'=' + c.second});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        // The key column differs by table: USERID for the user table, SICILID for cards and ID for
        // the mail table.
        const QString keyColumn = c.kind == Secret::Login             ? QStringLiteral("USERID")
                                  : table == QStringLiteral("PSICIL") ? QStringLiteral("SICILID")
                                                                      : QStringLiteral("ID");
        const QString stored =
            scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(column, quoted(table), keyColumn, key))
                .toString();
        EXPECT_TRUE(holds(c.kind, box, stored, c.second));

        // Every listing: the marker, never the password, its hash or its encrypted form.
        const QList<QStringList> listings = {
            {"record", "list", table},
            {"--json", "record", "list", table},
            {"log", "list"},
            {"--json", "log", "list"},
            {"log", "list", "--table", table, "--key", key},
        };
        for (const QStringList& args : listings) {
            r = cli(args);
            ASSERT_EQ(r.exitCode, 0) << args.join(u' ').toStdString() << r.err.toStdString();
            for (const QString& secret : {c.first, c.second, stored})
                EXPECT_FALSE(r.out.contains(secret, Qt::CaseInsensitive))
                    << args.join(u' ').toStdString() << ": " << r.out.toStdString();
        }
        r = cli({"--json", "record", "list", table});
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
        ASSERT_FALSE(rows.isEmpty());
        // At least one listed row must show the marker in the password column. This proves the
        // column is listed but masked, not simply left out.
        bool marked = false;
        for (const QJsonValue& row : rows)
            marked = marked || row.toObject()[column].toString() == TDDSet::SecretMarker;
        EXPECT_TRUE(marked) << r.out.toStdString();
        // The record's audit history has exactly two entries, the insert and the update. The entry
        // at index 0 must be the update, recorded only as "changed".
        r = cli({"--json", "log", "list", "--table", table, "--key", key});
        const QJsonArray history = QJsonDocument::fromJson(r.out.toUtf8()).array();
        ASSERT_EQ(history.size(), 2);
        EXPECT_EQ(history[0].toObject()[QStringLiteral("DEGISIKLIK")].toString(),
                  QStringLiteral("BP : ") + column + QString::fromUtf8(" değiştirildi / "));

        for (const QString& clear : {c.first, c.second})
            EXPECT_EQ(placesHolding(database().connection(), clear), QStringList()) << clear.toStdString();
    }

    // The login password set through the command line logs in, the first one no more.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QStringLiteral("Changed2Evil"));
    CliResult r = cli({"--user", "EVIL", "record", "list", "PFIRMA"}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    env.insert(QStringLiteral("PERSONEL_PASSWORD"), QStringLiteral("PlainEvil1"));
    r = cli({"--user", "EVIL", "record", "list", "PFIRMA"}, env);
    EXPECT_NE(r.exitCode, 0);
}

// A mail password of 300 characters already exceeds the column. One of 200 characters exceeds it
// only once encrypted. Both must fail with an error naming USERPWD that never repeats the value on
// either output stream, and no PMAIL row may be inserted.
TEST_P(SecretCli, APasswordThatDoesNotFitIsRefusedWithoutBeingEchoed)
{
    struct Case
    {
        const char* what;
        QString value;
    };
    const QList<Case> cases = {
        {"longer than the column", QString(300, u'q')},
        {"too long once encrypted", QString(200, u'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = cli({"record", "insert", "PMAIL", QStringLiteral("USERPWD=") + c.value});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE((r.out + r.err).contains(QStringLiteral("USERPWD"))) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains(c.value)) << r.err.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PMAIL")).toInt(), 0);
    }
}

PERSONEL_DB_TEST_SUITE(SecretCli);
