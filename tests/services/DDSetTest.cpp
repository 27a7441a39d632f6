/*
 * Exercises TDDSet, a dataset that builds its SELECT from properties, opens it, moves over rows
 * and saves inserts, edits and deletes back to the table, drawing keys, filling nulls and writing
 * audit rows to LOG. The fixture helpers read SAYACLAR and LOG directly with scalar, so assertions
 * see what reached the database rather than what the dataset holds. The tests keep the dataset's
 * order of calls: open before append, edit or remove; append, insert or edit before setFieldValue;
 * post or cancel to end the edit. The RecordCli tests run record, log and setting commands through
 * the command-line program against a freshly initialised database.
 */
#include "services/DDSet.h"
#include "CliRunner.h"
#include "ServicesFixture.h"
#include "core/Errors.h"
#include "core/Money.h"
#include "services/SchemaCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <future>
#include <limits>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

namespace {
// Only the opening part of the key-drawing error is kept; tests check it with startsWith, so
// whatever detail follows the parenthesis does not matter.
const QString KeyFailure =
    QString::fromUtf8("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(");
} // namespace

class DDSet : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // An audit user must be set for audit rows to be written; AuditRowsOfInsertUpdateAndDelete
        // shows that clearing it writes none.
        services().session().auditUser = QStringLiteral("TESTER (HOST-1)");
    }

    const Dialect& dialect() { return db().dialect(); }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Counts LOG rows; a non-empty argument is appended as the text of a WHERE clause.
    int logRows(const QString& where = {})
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM LOG") +
                     (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    }
    // Reads the SIRANO counter of a table; the result is a null QVariant when the table has no
    // counter row, which several tests assert.
    QVariant counter(const QString& table)
    {
        return scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = '%1'").arg(table));
    }
    // The newest audit row's column.
    QVariant lastLog(const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM LOG ORDER BY LOGID DESC LIMIT 1").arg(column));
    }
    // The table and order are set before open because open builds the statement from these
    // properties at that moment.
    void openTable(TDDSet& ds, const QString& table, const QString& order = {})
    {
        ds.eTableName = table;
        ds.eOrder = order;
        ds.open();
    }
};

// ---- statement -----------------------------------------------------------------------------------

TEST_P(DDSet, BuildsTheStatementFromItsProperties)
{
    // Statements are built without opening the dataset, and table names go through the dialect's
    // quotedName so each expectation holds on either backend.
    const Dialect& d = dialect();
    // 15 letters plus 15 X give exactly 30 characters and the sub-select text is 31; the
    // assertions pin these lengths because names of up to 30 characters are quoted while a
    // 31-character name is used as raw text, which lets a parenthesised query with an alias take
    // the table's place.
    const QString name30 = QStringLiteral("UZUN_TABLO_ADI_") + QString(15, u'X');
    const QString subSelect = QStringLiteral("(SELECT KEYNAME FROM CONFIG) CF");
    ASSERT_EQ(name30.size(), 30);
    ASSERT_EQ(subSelect.size(), 31);
    struct Case
    {
        const char* what;
        std::function<void(TDDSet&)> set;
        QString expected;
    };
    // The WHERE clause puts each part in its own parentheses, joins them with "  AND  " and wraps
    // the whole in "( ... )"; a part that is only blanks adds nothing.
    const QList<Case> cases = {
        {"all columns: two blanks before the star",
         [](TDDSet& s) { s.eTableName = QStringLiteral("PSHIFT"); },
         QStringLiteral("SELECT  * FROM ") + d.quotedName(QStringLiteral("PSHIFT"))},
        {"columns and the user filter",
         [](TDDSet& s) {
             s.eTableName = QStringLiteral("PMESAI");
             s.eColumns = QStringLiteral("MOTOID,MADI");
             s.eFilterUser = QStringLiteral("UIZN=1");
         },
         QStringLiteral("SELECT MOTOID,MADI FROM %1 WHERE ( (UIZN=1) )")
             .arg(d.quotedName(QStringLiteral("PMESAI")))},
        {"a filter of blanks adds no WHERE",
         [](TDDSet& s) {
             s.eTableName = QStringLiteral("PSICIL");
             s.eFilter = QStringLiteral("   ");
         },
         QStringLiteral("SELECT  * FROM ") + d.quotedName(QStringLiteral("PSICIL"))},
        {"three parts in their order",
         [](TDDSet& s) {
             // The parts are assigned in reverse here to show that the output order is fixed:
             // eFilter, then eFilterUser, then eFilterSube.
             s.eTableName = QStringLiteral("T");
             s.eFilterSube = QStringLiteral("C=3");
             s.eFilterUser = QStringLiteral("B=2");
             s.eFilter = QStringLiteral("A=1");
         },
         QStringLiteral("SELECT  * FROM %1 WHERE ( (A=1)  AND  (B=2)  AND  (C=3) )").arg(d.quotedName("T"))},
        {"switched-off parts stay out",
         [](TDDSet& s) {
             s.eTableName = QStringLiteral("T");
             s.eFilter = QStringLiteral("A=1");
             s.eFilterUser = QStringLiteral("B=2");
             s.eFilterSube = QStringLiteral("C=3");
             // The option bits drop the plain and branch filters, so only the user filter is left.
             s.eFilterOptions = TDDSet::foNotUseFilter | TDDSet::foNotUseSubeFilter;
         },
         QStringLiteral("SELECT  * FROM %1 WHERE ( (B=2) )").arg(d.quotedName("T"))},
        {"every part switched off",
         [](TDDSet& s) {
             s.eTableName = QStringLiteral("T");
             s.eFilter = QStringLiteral("A=1");
             s.eFilterOptions =
                 TDDSet::foNotUseFilter | TDDSet::foNotUseUserFilter | TDDSet::foNotUseSubeFilter;
         },
         QStringLiteral("SELECT  * FROM ") + d.quotedName("T")},
        {"distinct, order and top (LIMIT at the end)",
         [](TDDSet& s) {
             s.eTableName = QStringLiteral("T");
             s.eDistinct = true;
             s.eColumns = QStringLiteral("AD");
             s.eOrder = QStringLiteral("AD");
             // eTop "5" comes out as LIMIT 5 after the ORDER BY, with two blanks between them.
             s.eTop = QStringLiteral("5");
         },
         QStringLiteral("SELECT DISTINCT AD FROM %1 ORDER BY AD  LIMIT 5").arg(d.quotedName("T"))},
        {"bracketed names in a filter",
         [](TDDSet& s) {
             s.eTableName = QStringLiteral("LOG");
             // [USER] is turned into the dialect's quoted name, while the brackets inside the
             // string literal 'a[b]' are left as they are.
             s.eFilter = QStringLiteral("[USER] = 'a[b]'");
         },
         QStringLiteral("SELECT  * FROM %1 WHERE ( (%2 = 'a[b]') )")
             .arg(d.quotedName("LOG"), d.quotedName("USER"))},
        {"a name of 30 characters is quoted", [&](TDDSet& s) { s.eTableName = name30; },
         QStringLiteral("SELECT  * FROM ") + d.quotedName(name30)},
        {"a name of 31 characters is used unchanged", [&](TDDSet& s) { s.eTableName = subSelect; },
         QStringLiteral("SELECT  * FROM ") + subSelect},
    };
    // A new dataset for each case, so no property set by one case carries over into the next.
    for (const Case& c : cases) {
        TDDSet ds(services());
        c.set(ds);
        EXPECT_EQ(ds.buildStatement(), c.expected) << c.what;
    }

    // Both long and short forms run.
    exec(QStringLiteral("CREATE TABLE %1 (AD VARCHAR(10))").arg(name30));
    // The long table is created so that both the quoted name and the raw sub-select are shown to
    // run, not only to build.
    exec(QStringLiteral("INSERT INTO %1 (AD) VALUES ('x')").arg(name30));
    TDDSet quoted(services());
    quoted.eTableName = name30;
    quoted.open();
    EXPECT_EQ(quoted.sql(), QStringLiteral("SELECT  * FROM ") + d.quotedName(name30));
    EXPECT_EQ(quoted.rowCount(), 1);
    TDDSet sub(services());
    sub.eTableName = subSelect;
    sub.eFilter = QStringLiteral("KEYNAME = 'TL Std Kusurat'");
    sub.open();
    // The sub-select reads CONFIG, and the test expects exactly one row with this key in the
    // fixture database.
    EXPECT_EQ(sub.rowCount(), 1);
    EXPECT_EQ(sub.fieldValue(QStringLiteral("KEYNAME")).toString(), QStringLiteral("TL Std Kusurat"));
    // None of the above showed any message to the user.
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(DDSet, StatementTextLifecycleReopenAndTableNameFind)
{
    exec(QStringLiteral("CREATE TABLE PKOD (PKODID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO PKOD VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    TDDSet ds(services());
    ds.eTableName = QStringLiteral("PKOD");
    ds.eFilter = QStringLiteral("PKODID > 1");
    ds.open();
    EXPECT_EQ(ds.rowCount(), 2);
    // After open, sql() holds the statement that was built from the properties.
    EXPECT_EQ(ds.sql(), ds.buildStatement());
    ds.eFilter = QStringLiteral("PKODID > 2");
    // Reopen builds the statement again, so the changed filter now leaves only row 3.
    Reopen(ds);
    EXPECT_EQ(ds.rowCount(), 1);
    ds.close();
    EXPECT_TRUE(ds.sql().isEmpty()) << "close clears the statement";

    // A statement set by hand is used as it is; without eNotClrCT it is gone after close.
    ds.eTableName.clear();
    // With the table name cleared, the statement set by hand is run as given.
    ds.setSql(QStringLiteral("SELECT AD, PKODID FROM PKOD WHERE PKODID = 1"));
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.field(0).name, QStringLiteral("AD"));
    // With no eTableName, TableNameFind takes the table from the FROM clause of the statement.
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("PKOD"));
    ds.close();
    EXPECT_TRUE(ds.sql().isEmpty());
    // eNotClrCT keeps the hand-set statement through close, so a second open runs it again and
    // reads row 3's "c".
    ds.eNotClrCT = true;
    ds.setSql(QStringLiteral("SELECT AD FROM PKOD WHERE PKODID = 3"));
    ds.open();
    ds.close();
    EXPECT_EQ(ds.sql(), QStringLiteral("SELECT AD FROM PKOD WHERE PKODID = 3"));
    ds.open();
    EXPECT_EQ(ds.fieldValue(QStringLiteral("AD")).toString(), QStringLiteral("c"));

    // A failed open forgets the statement it built, so the next open builds again.
    TDDSet missing(services());
    missing.eTableName = QStringLiteral("YOKTABLO");
    // Opening a table that does not exist throws AppError and leaves the dataset closed.
    EXPECT_THROW(missing.open(), AppError);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(missing.sql().isEmpty());

    struct Case
    {
        QString table;
        QString sql;
        QString expected;
    };
    // eTableName wins over the statement. Otherwise the word after FROM is returned in its own
    // case, without quotes, alias or the line that follows; a statement with no FROM gives an
    // empty string.
    const QList<Case> cases = {
        {QStringLiteral("PSICIL"), QStringLiteral("SELECT * FROM PBORDRO"), QStringLiteral("PSICIL")},
        {{}, QStringLiteral("SELECT * FROM PBORDRO WHERE X=1"), QStringLiteral("PBORDRO")},
        {{}, QStringLiteral("select a from psicil"), QStringLiteral("psicil")},
        {{}, QStringLiteral("SELECT * FROM \"PSICIL\" P"), QStringLiteral("PSICIL")},
        {{}, QStringLiteral("SELECT * FROM PSICIL\nWHERE 1=1"), QStringLiteral("PSICIL")},
        {{}, QStringLiteral("SELECT 1"), QString()},
    };
    for (const Case& c : cases) {
        TDDSet t(services());
        t.eTableName = c.table;
        t.setSql(c.sql);
        EXPECT_EQ(t.TableNameFind(), c.expected) << c.sql.toStdString();
    }
}

// ---- keys ----------------------------------------------------------------------------------------

TEST_P(DDSet, KeysComeFromTheCounterOrTheTableMaximum)
{
    // Three starting states: an empty table with no counter, a table with keys up to 57 and no
    // counter, and an empty table whose counter already holds 100.
    exec(QStringLiteral("CREATE TABLE PBOS (PBOSID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("CREATE TABLE PDOLU (PDOLUID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO PDOLU VALUES (3, 'a'), (57, 'b'), (12, 'c')"));
    exec(QStringLiteral("CREATE TABLE PSAYAC (PSAYACID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('PSAYAC', 100)"));
    struct Case
    {
        QString table;
        int firstKey;
        int counterAfterFirst;
    };
    const QList<Case> cases = {
        {QStringLiteral("PBOS"), 1, 2},       // first row ever
        {QStringLiteral("PDOLU"), 58, 59},    // rows up to 57, no counter
        {QStringLiteral("PSAYAC"), 100, 101}, // the counter decides, not the table
    };
    // The counter holds the next key to hand out: PBOS gives 1 and stores 2, PDOLU gives 57 + 1 =
    // 58 and stores 59, PSAYAC gives 100 and stores 101 whatever the table holds.
    for (const Case& c : cases) {
        TDDSet ds(services());
        openTable(ds, c.table);
        // append draws the key at once and writes the counter before anything is posted.
        ASSERT_TRUE(ds.append());
        EXPECT_EQ(ds.fieldValue(0), QVariant(c.firstKey)) << c.table.toStdString();
        EXPECT_EQ(counter(c.table).toInt(), c.counterAfterFirst) << c.table.toStdString();
        ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("x"));
        ASSERT_TRUE(ds.post());
        ASSERT_TRUE(ds.append());
        EXPECT_EQ(ds.fieldValue(0), QVariant(c.firstKey + 1));
        EXPECT_EQ(counter(c.table).toInt(), c.counterAfterFirst + 1);
        // After the cancel the next append gets firstKey + 2, so the drawn key is used up even
        // though no row was saved.
        ds.cancel(); // a key drawn for a cancelled row is not handed out again
        ASSERT_TRUE(ds.append());
        EXPECT_EQ(ds.fieldValue(0), QVariant(c.firstKey + 2));
    }
    // The catalogue knows the types: an integer key gets one, an identity none.
    ensureTables(db(), {QStringLiteral("PYER"), QStringLiteral("PFIRMA")});
    // YERID is declared an integer in the catalogue, so PYER's first append gets key 1.
    TDDSet yer(services());
    openTable(yer, QStringLiteral("PYER"));
    ASSERT_TRUE(yer.append());
    EXPECT_EQ(yer.fieldValue(QStringLiteral("YERID")), QVariant(1));
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(DDSet, FirstColumnsThatGetNoKey)
{
    // Each case makes a first column that gets no drawn key: an identity, a name not ending in ID,
    // IDARIID which ends in ID but also starts with it, a SMALLINT, a VARCHAR and a BIGINT.
    const Dialect& d = dialect();
    struct Case
    {
        const char* what;
        QString table;
        QString firstColumn;
    };
    const QList<Case> cases = {
        {"identity", QStringLiteral("NK1"), d.identityColumn(QStringLiteral("NK1ID"))},
        {"name without ID at the end", QStringLiteral("NK2"), QStringLiteral("KOD INTEGER")},
        {"first ID not at the end", QStringLiteral("NK3"), QStringLiteral("IDARIID INTEGER")},
        {"small integer", QStringLiteral("NK4"), QStringLiteral("SIRAID SMALLINT")},
        {"text", QStringLiteral("NK5"), QStringLiteral("KODID VARCHAR(10)")},
        {"64-bit integer", QStringLiteral("NK6"), QStringLiteral("NK6ID BIGINT")},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("CREATE TABLE %1 (%2, AD VARCHAR(10))").arg(c.table, c.firstColumn));
        TDDSet ds(services());
        openTable(ds, c.table);
        ASSERT_TRUE(ds.append()) << c.what;
        EXPECT_TRUE(ds.fieldValue(0).isNull()) << c.what;
        ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("x"));
        // The row saves with a null first column, and no counter row is made for the table.
        ASSERT_TRUE(ds.post()) << c.what << ": " << ds.lastError().toStdString();
        EXPECT_TRUE(counter(c.table).isNull()) << c.what << ": no counter row";
    }
    // The identity's generated key is read back, on the catalogue's identity tables too.
    ensureTables(db(), {QStringLiteral("PFIRMA")});
    // NK1 already holds the row saved by the loop above with identity 1, so its next keys are 2
    // and 3, while a fresh PFIRMA gives 1 and 2.
    for (const QString& table : {QStringLiteral("NK1"), QStringLiteral("PFIRMA")}) {
        TDDSet ds(services());
        openTable(ds, table);
        for (int expected :
             {table == QStringLiteral("NK1") ? 2 : 1, table == QStringLiteral("NK1") ? 3 : 2}) {
            ASSERT_TRUE(ds.append());
            EXPECT_TRUE(ds.fieldValue(0).isNull());
            ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
            EXPECT_EQ(ds.fieldValue(0), QVariant(expected)) << table.toStdString();
            // The audit row's KAYITNO carries the generated key, so the key is read back before
            // the audit row is written.
            EXPECT_EQ(lastLog(QStringLiteral("KAYITNO")).toString(), QString::number(expected));
        }
        EXPECT_TRUE(counter(table).isNull());
    }
}

TEST_P(DDSet, AKeyThatCannotBeDrawnFailsTheInsert)
{
    exec(QStringLiteral("CREATE TABLE PSIFIR (PSIFIRID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO PSIFIR VALUES (1, 'a')"));
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('PSIFIR', 0)"));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PSIFIR"));
    // The counter row of 0 makes append fail; the state stays Browse, no row is added and
    // lastError starts with the key failure text.
    EXPECT_FALSE(ds.append()) << "a counter at 0 never hands out 0";
    EXPECT_EQ(ds.state(), TDDSet::State::Browse);
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_TRUE(ds.lastError().startsWith(KeyFailure)) << ds.lastError().toStdString();

    // Without a counter table at all.
    exec(QStringLiteral("DELETE FROM SAYACLAR"));
    // With the counter table renamed away, no key can be drawn at all.
    exec(QStringLiteral("ALTER TABLE SAYACLAR RENAME TO SAYACLAR_X"));
    io.clear();
    // insert fails in the same way: the current row still reads "a", exactly one error is shown,
    // and neither the table nor LOG gets a row.
    EXPECT_FALSE(ds.insert());
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("AD")).toString(), QStringLiteral("a"));
    ASSERT_EQ(io.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(io.texts(Kind::Error).first().startsWith(KeyFailure));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PSIFIR")), 1);
    EXPECT_EQ(logRows(), 0);
}

// ---- saving --------------------------------------------------------------------------------------

TEST_P(DDSet, NullNumbersAreSavedAsZeroButReferencesStayNull)
{
    // UCRET, ADET and AKTIF are plain numbers, FIRMAID is a reference, and GT is a date, so the
    // three kinds of null are handled differently on save.
    exec(QStringLiteral("CREATE TABLE PUCRET (PUCRETID INTEGER, UCRET %1, FIRMAID INTEGER, ADET INTEGER, "
                        "AKTIF SMALLINT, AD VARCHAR(10), GT %2)")
             .arg(dialect().floatType(), dialect().dateTimeType()));
    // With eNotSetNumFZero false, the null numbers are saved as 0 and also read 0 in the dataset
    // after post, while FIRMAID and GT stay null. With it true, every null is kept.
    for (bool keepNulls : {false, true}) {
        TDDSet ds(services());
        ds.eNotSetNumFZero = keepNulls;
        openTable(ds, QStringLiteral("PUCRET"));
        ASSERT_TRUE(ds.append());
        ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("x"));
        ASSERT_TRUE(ds.post());
        const QString key = ds.fieldText(QStringLiteral("PUCRETID"));
        if (keepNulls) {
            EXPECT_TRUE(ds.fieldValue(QStringLiteral("UCRET")).isNull());
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM PUCRET WHERE PUCRETID = %1 AND UCRET IS NULL "
                                     "AND ADET IS NULL AND AKTIF IS NULL")
                          .arg(key)),
                1);
        } else {
            EXPECT_EQ(ds.fieldValue(QStringLiteral("UCRET")), QVariant(0.0));
            EXPECT_EQ(ds.fieldValue(QStringLiteral("ADET")), QVariant(0));
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM PUCRET WHERE PUCRETID = %1 AND UCRET = 0 AND "
                                     "ADET = 0 AND AKTIF = 0 AND FIRMAID IS NULL AND GT IS NULL")
                          .arg(key)),
                1);
        }
        EXPECT_TRUE(ds.fieldValue(QStringLiteral("FIRMAID")).isNull());
    }
}

TEST_P(DDSet, NullNumbersTakeTheDefaultTheTableDeclares)
{
    using namespace schema;
    // The catalogue is one shared instance, so the table is added only when a previous
    // parameterised run has not added it already.
    if (!SchemaCatalogue::instance().table(QStringLiteral("PVARSAYILAN")))
        SchemaCatalogue::instance().add(
            table("PVARSAYILAN", {integer("PVARSAYILANID"), withDefault(real("PUAN"), "5"), real("ORAN")}));
    exec(QStringLiteral("CREATE TABLE PVARSAYILAN (PVARSAYILANID INTEGER, PUAN %1 DEFAULT 5, ORAN %1)")
             .arg(dialect().floatType()));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PVARSAYILAN"));
    ASSERT_TRUE(ds.append());
    ASSERT_TRUE(ds.post());
    // PUAN, left null, takes its declared default 5 instead of 0; ORAN has no default and gets 0.
    EXPECT_EQ(ds.fieldValue(QStringLiteral("PUAN")), QVariant(5.0));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("ORAN")), QVariant(0.0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PVARSAYILAN WHERE PUAN = 5 AND ORAN = 0")), 1);
}

TEST_P(DDSet, ValuesReadBackAsTheyWereWrittenOnBothDatabases)
{
    exec(QStringLiteral("CREATE TABLE PTIP (PTIPID INTEGER, GT %1, ZAMAN %1, UCRET %2, AD VARCHAR(20))")
             .arg(dialect().dateTimeType(), dialect().floatType()));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PTIP"));
    ASSERT_TRUE(ds.append());
    // setFieldValue converts what it is given: a QDate, date-time text and number text with a dot
    // are all taken.
    ds.setFieldValue(QStringLiteral("GT"), QDate(2024, 2, 29));
    ds.setFieldValue(QStringLiteral("ZAMAN"), QStringLiteral("2024-02-29 13:45:00"));
    ds.setFieldValue(QStringLiteral("UCRET"), QStringLiteral("2284.72"));
    ds.setFieldValue(QStringLiteral("AD"), QString::fromUtf8("Işık"));
    // Each of these throws AppError: a comma in a number, a word in an integer, the impossible
    // date 30 February and an unknown column.
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("UCRET"), QStringLiteral("1,5")), AppError);
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("PTIPID"), QStringLiteral("on")), AppError);
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("GT"), QStringLiteral("2024-02-30")), AppError);
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("YOK"), 1), AppError);
    ASSERT_TRUE(ds.post());
    const QString key = ds.fieldText(QStringLiteral("PTIPID"));
    // The stored values match the literals built by SqlDate and SqlDateTime, so conditions built
    // from those literals find them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PTIP WHERE GT = %1 AND ZAMAN = %2")
                        .arg(services().SqlDate(QDate(2024, 2, 29)),
                             services().SqlDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45))))),
              1)
        << "dates are stored as the literals compare";
    Reopen(ds);
    ASSERT_EQ(ds.rowCount(), 1);
    // Field names are matched regardless of case; the date column comes back as a QDate and the
    // date-time column as a QDateTime.
    EXPECT_EQ(ds.fieldValue(QStringLiteral("gt")), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("ZAMAN")), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45))));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("UCRET")), QVariant(2284.72));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("PTIPID")).toString(), key);
    // fieldText shows a date-time as day.month.year followed by the time with seconds.
    EXPECT_EQ(ds.fieldText(QStringLiteral("ZAMAN")), QStringLiteral("29.02.2024 13:45:00"));
    // What was read compares equal to what was written: an untouched save changes nothing.
    const int logs = logRows();
    ASSERT_TRUE(ds.edit());
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(logRows(), logs);
}

TEST_P(DDSet, FloatColumnsTakeOnlyFiniteAmountsWithinTheBound)
{
    // 1e308 passed as a wage and made every sum of a payroll infinite.
    exec(QStringLiteral("CREATE TABLE PTUTAR (PTUTARID INTEGER, UCRET %1)").arg(dialect().floatType()));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PTUTAR"));
    ASSERT_TRUE(ds.append());
    // Every refused value throws AppError and leaves the field null. kMaxAmount itself is refused,
    // so the bound is exclusive, and the text "1e12" is refused as well.
    const double inf = std::numeric_limits<double>::infinity();
    const QVariant refused[] = {
        1e308,
        -1e308,
        inf,
        -inf,
        std::numeric_limits<double>::quiet_NaN(),
        kMaxAmount,
        -kMaxAmount,
        QStringLiteral("1e308"),
        QStringLiteral("inf"),
        QStringLiteral("nan"),
        QStringLiteral("1e12"),
    };
    for (const QVariant& v : refused) {
        EXPECT_THROW(ds.setFieldValue(QStringLiteral("UCRET"), v), AppError) << v.toString().toStdString();
        EXPECT_TRUE(ds.fieldValue(QStringLiteral("UCRET")).isNull()) << v.toString().toStdString();
    }
    // ±999999999999.99 and the text "2284.72" are taken and read back as the same double.
    const QVariant taken[] = {999999999999.99, -999999999999.99, QStringLiteral("2284.72")};
    for (const QVariant& v : taken) {
        EXPECT_NO_THROW(ds.setFieldValue(QStringLiteral("UCRET"), v)) << v.toString().toStdString();
        EXPECT_EQ(ds.fieldValue(QStringLiteral("UCRET")).toDouble(), v.toDouble())
            << v.toString().toStdString();
    }
}

TEST_P(DDSet, AuditRowsOfInsertUpdateAndDelete)
{
    exec(QStringLiteral("CREATE TABLE PKISI (PKISIID INTEGER, AD VARCHAR(80), SIFRESI VARCHAR(50), UCRET %1, "
                        "RESIM %2, NOTLAR %3)")
             .arg(dialect().floatType(), dialect().blobType(), dialect().memoType()));
    // The audit USER column keeps only the first 15 characters: "ADMINISTRATOR (" is 13 letters, a
    // blank and the parenthesis.
    services().session().auditUser = QStringLiteral("ADMINISTRATOR (MUHASEBE-PC)");
    // A fixed clock makes the TARIH and SAAT columns of the audit row predictable.
    clock().setFixed(QDateTime(QDate(2024, 3, 31), QTime(9, 8, 7)));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PKISI"));

    ASSERT_TRUE(ds.append());
    ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("Ali'nin"));
    ds.setFieldValue(QStringLiteral("SIFRESI"), QStringLiteral("gizli"));
    ds.setFieldValue(QStringLiteral("UCRET"), 12.5);
    ds.setFieldValue(QStringLiteral("RESIM"), QByteArray("\x01\x02", 2));
    ds.setFieldValue(QStringLiteral("NOTLAR"), QString(1200, u'n')); // a line of 1000+ characters
    ASSERT_TRUE(ds.post());
    ASSERT_EQ(logRows(), 1);
    EXPECT_EQ(lastLog(QStringLiteral("ISLEM")).toString(), QStringLiteral("EKLE"));
    EXPECT_EQ(lastLog(QStringLiteral("[USER]")).toString(), QStringLiteral("ADMINISTRATOR ("));
    EXPECT_EQ(lastLog(QStringLiteral("[TABLE]")).toString(), QStringLiteral("PKISI"));
    EXPECT_EQ(lastLog(QStringLiteral("KAYITNO")).toString(), QStringLiteral("1"));
    EXPECT_EQ(lastLog(QStringLiteral("SAAT")).toString(), QStringLiteral("09:08:07"));
    // An insert records "BP : " with nothing after it.
    EXPECT_EQ(lastLog(QStringLiteral("DEGISIKLIK")).toString(), QStringLiteral("BP : "));
    EXPECT_EQ(logRows(QStringLiteral("TARIH = ") + services().SqlDate(QDate(2024, 3, 31))), 1);
    // The picture pads each column name to 12 characters before ": value\r", turns the apostrophe
    // into a blank, and leaves out the password, the blob and the 1200-character note.
    EXPECT_EQ(lastLog(QStringLiteral("ICERIK1")).toString(),
              QStringLiteral("PKISIID     : 1\rAD          : Ali nin\rUCRET       : 12.5\r"));

    // Edit without a change: no row at all.
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("UCRET"), 12.5);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(logRows(), 1);

    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("UCRET"), 20);
    ds.setFieldValue(QStringLiteral("NOTLAR"), QStringLiteral("kısa"));
    ASSERT_TRUE(ds.post());
    ASSERT_EQ(logRows(), 2);
    EXPECT_EQ(lastLog(QStringLiteral("ISLEM")).toString(), QStringLiteral("YENILE"));
    // "BP : UCRET:12.5->20 / NOTLAR:" is 29 characters and the summary is cut at 100, so 100 - 29
    // = 71 characters of the old note remain.
    EXPECT_EQ(lastLog(QStringLiteral("DEGISIKLIK")).toString(),
              QStringLiteral("BP : UCRET:12.5->20 / NOTLAR:") + QString(100 - 29, u'n'));
    const QString picture = lastLog(QStringLiteral("ICERIK1")).toString();
    // A changed line in the picture shows the old value, then "\t--> " and the new value.
    EXPECT_EQ(picture,
              QStringLiteral("PKISIID     : 1\rAD          : Ali nin\rUCRET       : 12.5\t--> 20\r"));
    EXPECT_FALSE(picture.contains(QStringLiteral("NOTLAR"))) << "a line of 1000+ characters is left out";

    // A password change is recorded as a change, the password never.
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("SIFRESI"), QStringLiteral("yeni"));
    ASSERT_TRUE(ds.post());
    ASSERT_EQ(logRows(), 3);
    // The password change is recorded by name only, with neither the old nor the new value.
    EXPECT_EQ(lastLog(QStringLiteral("DEGISIKLIK")).toString(),
              QString::fromUtf8("BP : SIFRESI değiştirildi / "));

    // A blob alone is saved without an audit row.
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("RESIM"), QByteArray("\x03", 1));
    // A change to the blob alone is saved, but the audit row count stays at 3.
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(logRows(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RESIM FROM PKISI")).toByteArray(), QByteArray("\x03", 1));

    // A long change summary is cut to 100.
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("AD"), QString(80, u'b'));
    ds.setFieldValue(QStringLiteral("UCRET"), 30);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(lastLog(QStringLiteral("DEGISIKLIK")).toString(),
              (QStringLiteral("BP : AD:Ali nin->") + QString(80, u'b') + QStringLiteral(" / UCRET:20->30 / "))
                  .left(100));

    ASSERT_TRUE(ds.remove());
    // The edit above wrote row 4 and the delete writes row 5, marked SIL with "BD" as its change
    // summary.
    ASSERT_EQ(logRows(), 5);
    EXPECT_EQ(lastLog(QStringLiteral("ISLEM")).toString(), QStringLiteral("SIL"));
    EXPECT_EQ(lastLog(QStringLiteral("DEGISIKLIK")).toString(), QStringLiteral("BD"));
    // The delete's picture holds the current values, and the short note now fits, so NOTLAR is
    // shown.
    EXPECT_EQ(lastLog(QStringLiteral("ICERIK1")).toString(),
              QStringLiteral("PKISIID     : 1\rAD          : ") + QString(80, u'b') +
                  QStringLiteral("\rUCRET       : 30\rNOTLAR      : ") + QString::fromUtf8("kısa") + u'\r');
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PKISI")), 0);
    // No audit row holds the password column or either of its values.
    EXPECT_EQ(logRows(QStringLiteral("ICERIK1 LIKE '%SIFRESI%' OR ICERIK1 LIKE '%gizli%' OR ICERIK1 LIKE "
                                     "'%yeni%'")),
              0);

    // No audit user, no audit rows.
    services().session().auditUser.clear();
    // With the audit user cleared, this insert and delete leave the LOG count at 5.
    ASSERT_TRUE(ds.append());
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(logRows(), 5);
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(DDSet, AFailedSaveOrDeleteLeavesNeitherTheChangeNorAnAuditRow)
{
    // KOD is NOT NULL and UNIQUE, so the database itself refuses the two bad inserts below.
    exec(QStringLiteral("CREATE TABLE PBENZER (PBENZERID INTEGER, KOD VARCHAR(10) NOT NULL UNIQUE)"));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PBENZER"), QStringLiteral("PBENZERID"));
    ASSERT_TRUE(ds.append());
    ds.setFieldValue(QStringLiteral("KOD"), QStringLiteral("A"));
    ASSERT_TRUE(ds.post());
    ASSERT_EQ(logRows(), 1);

    struct Case
    {
        const char* what;
        QString kod;
    };
    // A duplicate "A" and a missing KOD both fail the post. Nothing reaches the table or LOG, the
    // dataset stays in Insert so the row can be corrected, and the single error shown equals
    // lastError.
    for (const Case& c : {Case{"unique", QStringLiteral("A")}, Case{"not null", QString()}}) {
        io.clear();
        ASSERT_TRUE(ds.append());
        if (!c.kod.isEmpty())
            ds.setFieldValue(QStringLiteral("KOD"), c.kod);
        EXPECT_FALSE(ds.post()) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PBENZER")), 1) << c.what;
        EXPECT_EQ(logRows(), 1) << c.what;
        EXPECT_EQ(ds.state(), TDDSet::State::Insert) << c.what << ": the row can be corrected";
        EXPECT_FALSE(ds.lastError().isEmpty());
        EXPECT_EQ(io.texts(Kind::Error), QStringList{ds.lastError()}) << c.what;
        ds.cancel();
    }
    ASSERT_TRUE(ds.append());
    ds.setFieldValue(QStringLiteral("KOD"), QStringLiteral("A"));
    // The same pending row is fixed after a failed post and then saves, writing the second audit
    // row.
    ASSERT_FALSE(ds.post());
    ds.setFieldValue(QStringLiteral("KOD"), QStringLiteral("B"));
    ASSERT_TRUE(ds.post()) << "saved after the correction";
    EXPECT_EQ(logRows(), 2);

    // A failed audit row fails the save and the delete: nothing half-written stays.
    exec(QStringLiteral("ALTER TABLE LOG RENAME TO LOG_X"));
    io.clear();
    // The edit to "C" fails with the audit error prefix and the table keeps its old value.
    ds.first();
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("KOD"), QStringLiteral("C"));
    EXPECT_FALSE(ds.post());
    EXPECT_TRUE(ds.lastError().startsWith(QStringLiteral("Log Kaydedilemedi; ")))
        << ds.lastError().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PBENZER WHERE KOD = 'C'")), 0);
    ds.cancel();
    // The delete fails as well, and both the table and the dataset still hold 2 rows.
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PBENZER")), 2);
    EXPECT_EQ(ds.rowCount(), 2);
    ASSERT_TRUE(ds.append());
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PBENZER")), 2);
    ds.cancel();
    // One error was shown for each of the three failed actions.
    EXPECT_EQ(io.texts(Kind::Error).size(), 3);
    exec(QStringLiteral("ALTER TABLE LOG_X RENAME TO LOG"));
    // Once LOG is back, it still holds 2 rows, so none of the failed actions left an audit row;
    // the delete then succeeds and writes the third.
    EXPECT_EQ(logRows(), 2);
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(logRows(), 3);
}

TEST_P(DDSet, DisallowedChangesAreRefusedSilently)
{
    exec(QStringLiteral("CREATE TABLE PIZIN (PIZINID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO PIZIN VALUES (1, 'a')"));
    struct Case
    {
        const char* what;
        TDDSet::UpdateKinds allowed;
        std::function<bool(TDDSet&)> change;
    };
    // Each case allows every kind of update except the one it tries.
    const QList<Case> cases = {
        {"insert", TDDSet::ukModify | TDDSet::ukDelete, [](TDDSet& s) { return s.append(); }},
        {"insert before", TDDSet::ukModify | TDDSet::ukDelete, [](TDDSet& s) { return s.insert(); }},
        {"modify", TDDSet::ukInsert | TDDSet::ukDelete, [](TDDSet& s) { return s.edit(); }},
        {"delete", TDDSet::ukInsert | TDDSet::ukModify, [](TDDSet& s) { return s.remove(); }},
    };
    for (const Case& c : cases) {
        TDDSet ds(services());
        ds.eAllowedUpdateKinds = c.allowed;
        openTable(ds, QStringLiteral("PIZIN"));
        // The refused call returns false, the state stays Browse and the row count stays 1.
        EXPECT_FALSE(c.change(ds)) << c.what;
        EXPECT_EQ(ds.state(), TDDSet::State::Browse) << c.what;
        EXPECT_EQ(ds.rowCount(), 1) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PIZIN")), 1);
    // No counter row exists, so the refused append drew no key, and neither LOG nor the user saw
    // anything.
    EXPECT_TRUE(counter(QStringLiteral("PIZIN")).isNull());
    EXPECT_EQ(logRows(), 0);
    EXPECT_TRUE(io.messages().isEmpty());
}

TEST_P(DDSet, BranchBoundTablesGetTheActiveBranch)
{
    exec(QStringLiteral("CREATE TABLE PSUBELI (PSUBELIID INTEGER, AD VARCHAR(10), SUBEID INTEGER)"));
    exec(QStringLiteral("INSERT INTO PSUBELI VALUES (1, 'sifir', 0), (2, 'uc', 3), (3, 'bos', NULL)"));
    // The active branch is held as text and is stored in the integer SUBEID as 7.
    services().session().subeId = QStringLiteral("7");
    {
        TDDSet plain(services());
        openTable(plain, QStringLiteral("PSUBELI"));
        ASSERT_TRUE(plain.append());
        // Without eSubeZorunlu the branch is not filled in, even though one is active.
        EXPECT_TRUE(plain.fieldValue(QStringLiteral("SUBEID")).isNull()) << "not branch-bound";
        ASSERT_TRUE(plain.post());
        EXPECT_TRUE(plain.fieldValue(QStringLiteral("SUBEID")).isNull()) << "a reference stays null";
    }
    TDDSet ds(services());
    ds.eSubeZorunlu = true;
    openTable(ds, QStringLiteral("PSUBELI"), QStringLiteral("PSUBELIID"));
    ASSERT_TRUE(ds.append());
    EXPECT_EQ(ds.fieldValue(QStringLiteral("SUBEID")), QVariant(7)) << "a new row";
    ASSERT_TRUE(ds.post());
    // Saving each row fills in branch 7 where the row read 0 or null and leaves row 2's 3 in
    // place.
    for (ds.first(); !ds.eof(); ds.next()) {
        ASSERT_TRUE(ds.edit());
        ds.setFieldValue(QStringLiteral("AD"), ds.fieldText(QStringLiteral("AD")) + u'!');
        ASSERT_TRUE(ds.post());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT SUBEID FROM PSUBELI WHERE PSUBELIID = 1")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT SUBEID FROM PSUBELI WHERE PSUBELIID = 2")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT SUBEID FROM PSUBELI WHERE PSUBELIID = 3")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PSUBELI WHERE SUBEID = 7")), 4)
        << "the rows read as 0 or null and the two new ones";

    // With no active branch, a new row's SUBEID stays null.
    services().session().subeId.clear();
    ASSERT_TRUE(ds.append());
    EXPECT_TRUE(ds.fieldValue(QStringLiteral("SUBEID")).isNull()) << "no active branch";
}

// ---- rows and hooks ------------------------------------------------------------------------------

TEST_P(DDSet, NavigationEditingAndHooks)
{
    exec(QStringLiteral("CREATE TABLE PNAV (PNAVID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO PNAV VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PNAV"), QStringLiteral("PNAVID"));
    // Right after open the dataset is on row 0 with bof set.
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    QStringList seen;
    // next sets eof only when it cannot move, so the loop still reads the last row and collects
    // all three names.
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldText(QStringLiteral("ad"));
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
    // last sets eof while staying on row 2. Two priors reach row 0 with bof still false, and only
    // the third prior, which cannot move, sets it.
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.currentRow(), 2);
    ds.prior();
    ds.prior();
    EXPECT_FALSE(ds.bof());
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.currentRow(), 0);
    ds.moveTo(1);
    // value reads any row and column without moving, and fieldIndex ignores case.
    EXPECT_EQ(ds.value(2, ds.fieldIndex(QStringLiteral("Ad"))).toString(), QStringLiteral("c"));
    EXPECT_THROW(ds.fieldValue(QStringLiteral("YOK")), AppError);
    // setFieldValue outside an edit throws AppError.
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("x")), AppError) << "not editing";

    // Edit and cancel; old and new values.
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("bb"));
    EXPECT_EQ(ds.oldValue(QStringLiteral("AD")).toString(), QStringLiteral("b"));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("AD")).toString(), QStringLiteral("bb"));
    EXPECT_TRUE(ds.modified());
    ds.cancel();
    EXPECT_EQ(ds.fieldValue(QStringLiteral("AD")).toString(), QStringLiteral("b"));

    // Insert before the current row, then cancel: back on the row that was current.
    int newRecords = 0;
    // onNewRecord runs for every new row, and the values it sets count as defaults rather than
    // changes.
    ds.onNewRecord = [&](TDDSet& s) {
        ++newRecords;
        s.setFieldValue(QStringLiteral("AD"), QStringLiteral("yeni"));
    };
    // insert puts the new row at the current position 1, and its key 4 comes from the table
    // maximum 3.
    ASSERT_TRUE(ds.insert());
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.fieldValue(0), QVariant(4));
    EXPECT_EQ(ds.fieldText(QStringLiteral("AD")), QStringLiteral("yeni"));
    EXPECT_FALSE(ds.modified()) << "defaults of a new row are no change";
    EXPECT_TRUE(ds.oldValue(QStringLiteral("AD")).isNull());
    // cancel removes the new row and returns to "b".
    ds.cancel();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.fieldText(QStringLiteral("AD")), QStringLiteral("b"));
    // Moving away from an untouched new row drops it; from a changed one saves it.
    ASSERT_TRUE(ds.append());
    // Moving away drops the untouched new row, so the count stays 3.
    ds.first();
    EXPECT_EQ(ds.rowCount(), 3);
    ASSERT_TRUE(ds.append());
    ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("d"));
    // Moving away from the changed row saves it and returns the dataset to Browse.
    ds.first();
    EXPECT_EQ(ds.state(), TDDSet::State::Browse);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PNAV WHERE AD = 'd'")), 1);
    // The hook ran three times: for the insert and for both appends.
    EXPECT_EQ(newRecords, 3);

    // beforePost: false aborts silently, AppError aborts with the message; afterPost follows a save.
    int afterPosts = 0;
    bool allow = false;
    // beforePost returning false stops the save without a message, while a thrown AppError stops
    // it and shows its text.
    ds.beforePost = [&](TDDSet& s) {
        if (s.fieldText(QStringLiteral("AD")).isEmpty())
            throw AppError(QString::fromUtf8("Ad boş olamaz"));
        return allow;
    };
    ds.afterPost = [&](TDDSet&) { ++afterPosts; };
    io.clear();
    ASSERT_TRUE(ds.append());
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.state(), TDDSet::State::Insert);
    EXPECT_TRUE(io.messages().isEmpty());
    // The blank name makes the hook throw; its text is shown once and kept as lastError.
    ds.setFieldValue(QStringLiteral("AD"), QVariant());
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(io.texts(Kind::Error), QStringList{QString::fromUtf8("Ad boş olamaz")});
    EXPECT_EQ(ds.lastError(), QString::fromUtf8("Ad boş olamaz"));
    allow = true;
    ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("e"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(afterPosts, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PNAV")), 5);

    // beforeDelete false keeps the row; afterDelete follows a delete.
    int afterDeletes = 0;
    // beforeDelete refuses the row named "a" only.
    ds.beforeDelete = [&](TDDSet& s) { return s.fieldText(QStringLiteral("AD")) != QStringLiteral("a"); };
    ds.afterDelete = [&](TDDSet&) { ++afterDeletes; };
    ds.first();
    EXPECT_FALSE(ds.remove());
    ds.next();
    const int before = ds.rowCount();
    // After the delete the dataset moves to the row that followed "b".
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(ds.rowCount(), before - 1);
    EXPECT_EQ(ds.fieldText(QStringLiteral("AD")), QStringLiteral("c")) << "on the row that followed";
    EXPECT_EQ(afterDeletes, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PNAV WHERE AD = 'b'")), 0);

    // A row removed by someone else cannot be saved over.
    exec(QStringLiteral("DELETE FROM PNAV WHERE AD = 'c'"));
    io.clear();
    ASSERT_TRUE(ds.edit());
    ds.setFieldValue(QStringLiteral("AD"), QStringLiteral("cc"));
    // The row was deleted outside the dataset, so the save fails and no row "cc" is written in its
    // place.
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PNAV WHERE AD = 'cc'")), 0);
    ds.cancel();
    ds.close();
    EXPECT_FALSE(ds.isOpen());
    // Moving a closed dataset throws AppError.
    EXPECT_THROW(ds.next(), AppError);
}

TEST_P(DDSet, AddMissingColumnsCompletesACatalogueTable)
{
    exec(QStringLiteral("CREATE TABLE PFIRMA (FIRMAID INTEGER)"));
    TDDSet ds(services());
    openTable(ds, QStringLiteral("PFIRMA"));
    EXPECT_LT(ds.fieldIndex(QStringLiteral("UNVAN")), 0);
    // AddMissingColumns adds every catalogue column the table lacks, which is all of them but
    // FIRMAID, and the dataset is open again with UNVAN present.
    const QStringList added = AddMissingColumns(ds);
    EXPECT_TRUE(added.contains(QStringLiteral("UNVAN")));
    EXPECT_EQ(added.size(), SchemaCatalogue::instance().table(QStringLiteral("PFIRMA"))->columns.size() - 1);
    ASSERT_TRUE(ds.isOpen());
    EXPECT_GE(ds.fieldIndex(QStringLiteral("UNVAN")), 0);

    // The standard form's way: opening fails, the table is made, the dataset opens.
    TDDSet yer(services());
    yer.eTableName = QStringLiteral("PYER");
    // PYER does not exist yet, so open throws; AddMissingColumns then leaves it open with the 2
    // columns the test expects.
    EXPECT_THROW(yer.open(), AppError);
    AddMissingColumns(yer);
    ASSERT_TRUE(yer.isOpen());
    EXPECT_EQ(yer.fieldCount(), 2);
}

PERSONEL_DB_TEST_SUITE(DDSet);

// ---- command line --------------------------------------------------------------------------------

class RecordCli : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Each test first runs init on its own data directory and database, and stops if that
        // fails.
        const CliResult r = cli({QStringLiteral("init")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    CliResult cli(const QStringList& args)
    {
        // Every call passes the same data directory and database URL, so successive commands work
        // on one database.
        return runPersonelCli(QStringList{QStringLiteral("--data-dir"),
                                          database().tempPath() + QStringLiteral("/data"),
                                          QStringLiteral("--db"), database().url()} +
                              args);
    }
    void exec(const QString& sql)
    {
        // The test's own connection reads and writes the tables directly, outside the command-line
        // program.
        QSqlQuery q(database().connection());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(database().connection());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    QString dateTimeType() const
    {
        return backend() == Backend::Sqlite ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP(0)");
    }
    static QJsonArray jsonArray(const CliResult& r)
    {
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
};

TEST_P(RecordCli, InsertUpdateDeleteListAndHistory)
{
    exec(QStringLiteral("CREATE TABLE PCLI (PCLIID INTEGER, AD VARCHAR(10), UCRET REAL, GT %1)")
             .arg(dateTimeType()));
    // A successful insert prints the new key on standard output.
    CliResult r = cli({"record", "insert", "PCLI", "AD=Ali", "UCRET=12.5", "GT=2024-02-29"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    // The table name is accepted in lower case.
    r = cli({"record", "insert", "pcli", "AD=Veli"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2\n"));
    // AD is given its present value, so the change summary lists only UCRET.
    r = cli({"record", "update", "PCLI", "1", "UCRET=20", "AD=Ali"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"record", "delete", "PCLI", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"record", "insert", "PFIRMA", "KISAADI=ACME"}); // identity key of a catalogue table
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));

    r = cli({"--json", "record", "list", "PCLI"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray rows = jsonArray(r);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("UCRET")].toDouble(), 20);
    // The JSON listing shows the date column as the date alone.
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("GT")].toString(), QStringLiteral("2024-02-29"));
    r = cli({"record", "list", "PCLI", "--where", "AD = 'Yok'"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A filter that matches nothing prints only the tab-separated header.
    EXPECT_EQ(r.out, QStringLiteral("PCLIID\tAD\tUCRET\tGT\n"));

    r = cli({"--json", "log", "list", "--table", "pcli"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray history = jsonArray(r);
    // Four PCLI audit rows exist: two inserts, the update and the delete, listed newest first.
    ASSERT_EQ(history.size(), 4);
    QStringList operations;
    for (const QJsonValue& v : history)
        operations << v.toObject()[QStringLiteral("ISLEM")].toString();
    EXPECT_EQ(operations, (QStringList{"SIL", "YENILE", "EKLE", "EKLE"})) << "newest first";
    const QJsonObject update = history[1].toObject();
    EXPECT_EQ(update[QStringLiteral("DEGISIKLIK")].toString(), QStringLiteral("BP : UCRET:12.5->20 / "));
    EXPECT_EQ(update[QStringLiteral("KAYITNO")].toString(), QStringLiteral("1"));
    EXPECT_EQ(update[QStringLiteral("TABLOADI")].toString(), QStringLiteral("PCLI"));
    // The command line logs in: the audit row names the user, as the program does.
    EXPECT_TRUE(update[QStringLiteral("KULLANICI")].toString().startsWith(QStringLiteral("S (")));
    // Nine keys, one for each column in the header of the text listing below.
    EXPECT_EQ(update.keys().size(), 9);
    r = cli({"log", "list", "--table", "PCLI", "--key", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The header, then the update and the insert of key 1.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              QStringLiteral("LOGID\tTARIH\tSAAT\tKULLANICI\tISLEM\tTABLOADI\tICERIK1\tKAYITNO\tDEGISIKLIK"));
    // In the text listing the picture's tab shows as a blank and its line breaks as " | ".
    EXPECT_TRUE(lines[1].contains(QStringLiteral("UCRET       : 12.5 --> 20 | "))) << lines[1].toStdString();

    // Auditing switched off: no history row.
    r = cli({"setting", "set", "Log", "Database LogTut Aktif", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"record", "insert", "PCLI", "AD=Can"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The count stays 5, the four PCLI rows and the PFIRMA insert, so the insert made after
    // switching auditing off wrote none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 5);
}

TEST_P(RecordCli, BadColumnsValuesAndKeysAreErrorsThatNameThem)
{
    exec(QStringLiteral("CREATE TABLE PCLI (PCLIID INTEGER, AD VARCHAR(10) NOT NULL, UCRET REAL, GT %1)")
             .arg(dateTimeType()));
    // Row 1 exists with UCRET null, so the updates below have a row to refuse changes to.
    exec(QStringLiteral("INSERT INTO PCLI (PCLIID, AD) VALUES (1, 'a')"));
    // A PSICIL row with UCRET 20000 shows that a refused update leaves the stored amount as it
    // was.
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, UCRET) VALUES (1, 20000)"));
    struct Case
    {
        QStringList args;
        int exitCode;
        QString named;
    };
    // Bad columns, values and keys exit with 1 and name TABLE.COLUMN or the missing row, while
    // usage errors such as an assignment without "=" exit with 2. "ABCDEFGHIJK" has 11 characters
    // for a VARCHAR(10).
    const QList<Case> cases = {
        {{"record", "insert", "PCLI", "AD=x", "YOK=1"}, 1, QStringLiteral("PCLI.YOK")},
        {{"record", "insert", "PCLI", "AD=x", "UCRET=1,5"}, 1, QStringLiteral("PCLI.UCRET")},
        {{"record", "insert", "PCLI", "AD=x", "UCRET=1e308"}, 1, QStringLiteral("PCLI.UCRET")},
        {{"record", "insert", "PCLI", "AD=x", "UCRET=inf"}, 1, QStringLiteral("PCLI.UCRET")},
        {{"record", "insert", "PCLI", "AD=x", "UCRET=nan"}, 1, QStringLiteral("PCLI.UCRET")},
        {{"record", "insert", "PCLI", "AD=x", "UCRET=-1e12"}, 1, QStringLiteral("PCLI.UCRET")},
        {{"record", "update", "PCLI", "1", "UCRET=1e308"}, 1, QStringLiteral("PCLI.UCRET")},
        {{"record", "update", "PSICIL", "1", "UCRET=1e308"}, 1, QStringLiteral("PSICIL.UCRET")},
        {{"record", "insert", "PCLI", "AD=x", "GT=2024-02-30"}, 1, QStringLiteral("PCLI.GT")},
        {{"record", "insert", "PCLI", "AD=ABCDEFGHIJK"}, 1, QStringLiteral("PCLI.AD")},
        {{"record", "insert", "PCLI", "PCLIID=x", "AD=x"}, 1, QStringLiteral("PCLI.PCLIID")},
        {{"record", "insert", "PCLI", "UCRET=1"}, 1, QString()}, // NOT NULL refused by the database
        {{"record", "update", "PCLI", "99", "AD=x"}, 1, QString::fromUtf8("Kayıt bulunamadı")},
        {{"record", "update", "PCLI", "abc", "AD=x"}, 1, QStringLiteral("PCLI.PCLIID")},
        {{"record", "delete", "PCLI", "99"}, 1, QString::fromUtf8("Kayıt bulunamadı")},
        {{"record", "insert", "YOKTABLO", "AD=x"}, 1, QString()},
        {{"record", "insert", "PCLI", "AD"}, 2, QStringLiteral("COLUMN=VALUE")},
        {{"record", "update", "PCLI", "1"}, 2, QString()},
    };
    for (const Case& c : cases) {
        const CliResult r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.args.join(u' ').toStdString();
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(r.err.contains(c.named))
                << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        }
    }
    // After all the failures, PCLI still holds only row 1 unchanged, PSICIL keeps 20000 and LOG is
    // empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PCLI")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AD FROM PCLI")).toString(), QStringLiteral("a"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT UCRET FROM PCLI")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT UCRET FROM PSICIL")).toDouble(), 20000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
}

TEST_P(RecordCli, TwoProcessesInsertingIntoOneTableNeverShareAKey)
{
    // No key constraint: a shared key would show as a duplicate, not as a failed insert.
    exec(QStringLiteral("CREATE TABLE PARALEL (PARALELID INTEGER, AD VARCHAR(10))"));
    const CliResult warm = cli({"setting", "get", "Log", "Database LogTut Aktif", "--default", "1"});
    ASSERT_EQ(warm.exitCode, 0) << warm.err.toStdString();
    constexpr int PerProcess = 200;
    auto loop = [&](const QString& name) {
        return cli({"record", "insert", "PARALEL", "AD=" + name, "--count", QString::number(PerProcess)});
    };
    // Two command-line runs insert 200 rows each at the same time, printing one key per line.
    auto a = std::async(std::launch::async, loop, QStringLiteral("a"));
    auto b = std::async(std::launch::async, loop, QStringLiteral("b"));
    const CliResult ra = a.get();
    const CliResult rb = b.get();
    ASSERT_EQ(ra.exitCode, 0) << ra.err.toStdString();
    ASSERT_EQ(rb.exitCode, 0) << rb.err.toStdString();
    QSet<int> keys;
    for (const CliResult* r : {&ra, &rb})
        for (const QString& line : r->out.split(u'\n', Qt::SkipEmptyParts))
            keys.insert(line.toInt());
    // 400 distinct keys from 1 to 400 with the counter at 401, so the keys form a run without gaps
    // or repeats, and every insert wrote its audit row.
    EXPECT_EQ(keys.size(), 2 * PerProcess);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT PARALELID) FROM PARALEL")).toInt(),
              2 * PerProcess);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(PARALELID) FROM PARALEL")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(PARALELID) FROM PARALEL")).toInt(), 2 * PerProcess);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'PARALEL'")).toInt(),
              2 * PerProcess + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM = 'EKLE'")).toInt(),
              2 * PerProcess);
}

PERSONEL_DB_TEST_SUITE(RecordCli);
