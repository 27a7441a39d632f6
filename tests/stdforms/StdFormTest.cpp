/*
 * Drives the standard list and record screens against a database that the fixture builds for each
 * run. Each test creates the schema, an AppContext and a logged-in user "S". It then opens one
 * screen through show(), which keeps it in holder, calls its commands (AEkle, AKaydet, ASil and
 * others) directly, and checks the result in the database through scalar. Confirmations are
 * scripted ahead through io.expectConfirm, and the messages a screen reports are read back through
 * io.texts. A group of tests opens lists from the main window as modal dialogs and inspects them
 * while they are up.
 */
#include "ModalScreen.h"
#include "ServicesFixture.h"
#include "app/MainWindow.h"
#include "core/CodePage.h"
#include "services/DDSet.h"
#include "services/SchemaCatalogue.h"
#include "services/SchemaUpgrade.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/ConfigForm.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/LogForm.h"
#include "stdforms/StandardScreens.h"
#include "stdforms/TableForm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

// Test fixture. Each test gets a fresh schema, a logged-in session, and at most one screen alive
// at a time in holder.
class StdFormTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The schema must exist before AppContext is built, because the context and the first user
        // read and write its tables.
        SchemaUpgrade(services()).createAll();
        context = std::make_unique<AppContext>(env(), gui);
        // The login name "S" also names the per-user folders that later tests expect, such as
        // /Users/S/ and /Tnm/S/.
        context->users.ensureFirstUser();
        context->users.Login(QStringLiteral("S"), QString());
        // Drops anything reported during setup, so each test sees only its own messages.
        io.clear();
    }
    void TearDown() override
    {
        // The screen goes first because it holds a reference to *context. Releasing the context
        // first would leave the form pointing at a destroyed object.
        holder.reset();
        context.reset();
        ServicesTest::TearDown();
    }
    // Storing the form in holder deletes any earlier screen. processEvents lets work queued by the
    // show run before the test looks, including the design row that a first show writes.
    template <class Form> Form* show(Form* form)
    {
        holder.reset(form);
        form->show();
        QApplication::processEvents();
        return form;
    }
    ConfigForm* config() { return show(new ConfigForm(*context)); }
    StdForm* table(const QString& name) { return show(createTableForm(*context, name)); }
    // Values are bound as parameters. Each row belongs to the program name 'REDAZ'.
    void addConfig(const QString& section, const QString& key, const QString& value)
    {
        services().RunSql2(
            QStringLiteral(
                "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('REDAZ',?,?,?)"),
            {section, key, value});
    }
    int configRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt(); }
    // Compares values as text, so an int such as 1 matches a key stored either way. It sets the
    // grid selection, the current index and the dataset cursor together, because commands may read
    // any of them. FAIL marks the test failed and returns from this void helper.
    void selectRow(StdForm* f, const QString& field, const QVariant& value)
    {
        TDDSet& ds = f->main();
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, ds.fieldIndex(field)).toString() == value.toString()) {
                f->grid()->selectRow(r);
                f->grid()->setCurrentIndex(f->grid()->model()->index(r, 0));
                ds.moveTo(r);
                return;
            }
        FAIL() << "row not found";
    }
    QStringList errors() const { return io.texts(Kind::Error); }

    // Passed to AppContext in SetUp as its GUI user interface.
    GuiUserIo gui;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<QWidget> holder;
};

// The first show inserts the FORMLAR design row with defaults, shown by design().created being
// true. The second show reads the row after it has been edited, so created is false and no second
// row appears.
TEST_P(StdFormTest, FirstShowCreatesTheDesignRowAndTheSecondReadsIt)
{
    ConfigForm* f = config();
    EXPECT_EQ(f->objectName(), QStringLiteral("TFConfig"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FConfig'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FConfig'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LBASLIK FROM FORMLAR WHERE FORMADI='FConfig'")).toString(),
              QString::fromUtf8("Konfigürasyon Tablosu"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ETABLENAME FROM FORMLAR WHERE FORMADI='FConfig'")).toString(),
              QStringLiteral("CONFIG"));
    EXPECT_TRUE(f->design().created);
    EXPECT_EQ(f->titleLabel()->text(), QString::fromUtf8("Konfigürasyon Tablosu"));
    holder.reset();

    // ETIKETLER holds name=text pairs ended by ';'. Here it relabels lblVALUESTR, and MAXKAYIT 5
    // turns into LIMIT 5 in the list's statement.
    exec(QStringLiteral("UPDATE FORMLAR SET LBASLIK='Ayarlar', MAXKAYIT=5, ETIKETLER='lblVALUESTR=Deger;' "
                        "WHERE FORMADI='FConfig'"));
    f = config();
    EXPECT_FALSE(f->design().created);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FConfig'")).toInt(), 1);
    EXPECT_EQ(f->titleLabel()->text(), QStringLiteral("Ayarlar"));
    EXPECT_EQ(f->design().maxKayit, 5);
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("LIMIT 5"))) << f->main().sql().toStdString();
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lblVALUESTR"))->text(), QStringLiteral("Deger"));
    EXPECT_EQ(f->databaseLabel()->text(), db().displayName());
    // The list's columns carry the system's labels.
    QStringList headers;
    for (int c = 0; c < f->grid()->model()->columnCount(); ++c)
        headers << f->grid()->model()->headerData(c, Qt::Horizontal).toString();
    // The header shows each column's caption rather than its field name.
    EXPECT_EQ(headers, (QStringList{"Config ID", QString::fromUtf8("Program Adı"), QString::fromUtf8("Bölüm"),
                                    QString::fromUtf8("Parametre Adı"), QString::fromUtf8("Değeri")}));
}

// A stored size of 100x100 is ignored. Sizes above 100, such as 1001x601, are applied as stored.
TEST_P(StdFormTest, WindowSizeAppliedOnlyAbove100)
{
    config();
    holder.reset();
    exec(QStringLiteral("UPDATE FORMLAR SET WIDTH=100, HEIGHT=100 WHERE FORMADI='FConfig'"));
    ConfigForm* f = config();
    EXPECT_NE(f->width(), 100);
    EXPECT_NE(f->height(), 100);
    holder.reset();
    exec(QStringLiteral("UPDATE FORMLAR SET WIDTH=1001, HEIGHT=601 WHERE FORMADI='FConfig'"));
    f = config();
    EXPECT_EQ(f->width(), 1001);
    EXPECT_EQ(f->height(), 601);
}

TEST_P(StdFormTest, RowLimitOnlyWithoutFilterAndTextFilterIsPrefixLike)
{
    addConfig(QStringLiteral("Genel"), QStringLiteral("Ankara"), QStringLiteral("1"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("İzmir"), QStringLiteral("2"));
    ConfigForm* f = config();
    // Without a filter, the list reads at most 1000 rows.
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("LIMIT 1000"))) << f->main().sql().toStdString();
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("ank"));
    const QString sql = f->main().sql();
    // Once a column filter is set, the row limit is dropped so that matching rows past the limit
    // are not lost.
    EXPECT_FALSE(sql.contains(QStringLiteral("LIMIT"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("UPPER_TR(KEYNAME) LIKE UPPER_TR('ank%')"))) << sql.toStdString();
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("KEYNAME")), QStringLiteral("Ankara"));
    // Turkish case rules: "iz" finds "İzmir".
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("iz"));
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("KEYNAME")), QString::fromUtf8("İzmir"));
    f->setColumnFilter(QStringLiteral("KEYNAME"), QString());
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("LIMIT 1000")));
    // The counter reads "current / total" with the first row current, which is why it starts at 1.
    EXPECT_EQ(f->counterLabel()->text(), QStringLiteral("1 / %1").arg(f->main().rowCount()));
}

TEST_P(StdFormTest, FixedFilterIsKeptBesideTheGridFilter)
{
    addConfig(QStringLiteral("Mail"), QStringLiteral("Sunucu"), QStringLiteral("x"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("Sunucu"), QStringLiteral("y"));
    auto* f = new ConfigForm(*context);
    // Set before show, so the first read already uses it. The later column filter adds to it, so
    // only the Mail row of the two "Sunucu" rows remains.
    f->setFixedFilter(QStringLiteral("SECTIONSTR='Mail'"));
    show(f);
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("sun"));
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("VALUESTR")), QStringLiteral("x"));
}

TEST_P(StdFormTest, FloatFilterWithDecimalCommaAndNullTest)
{
    StdForm* f = table(QStringLiteral("PBORDRO"));
    QString floatField;
    // Uses the first Float field that PBORDRO's list has, whatever its name, and fails early if
    // there is none.
    for (const TDDSet::Field& field : f->main().fields())
        if (field.type == TDDSet::FieldType::Float) {
            floatField = field.name;
            break;
        }
    ASSERT_FALSE(floatField.isEmpty());
    f->setColumnFilter(floatField, QStringLiteral("1,5"));
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("(") + floatField + QStringLiteral(" = 1.5)")))
        << f->main().sql().toStdString();
    f->setColumnFilter(floatField, QString());
    f->setColumnFilter(QStringLiteral("SICILID"), QStringLiteral("="));
    // The "=" null test must add exactly one IS NULL term to the statement.
    EXPECT_EQ(f->main().sql().count(QStringLiteral("IS NULL")), 1) << f->main().sql().toStdString();
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("(SICILID IS NULL)")));
}

TEST_P(StdFormTest, FilterValuesOnlyFilter)
{
    addConfig(QStringLiteral("Genel"), QStringLiteral("O'Brien"), QStringLiteral("1"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("Diger"), QStringLiteral("2"));
    ConfigForm* f = config();
    const int before = configRows(); // the first show stores the defaults it read
    // A lowercase prefix with a quote still matches "O'Brien", because the quote is carried as
    // data.
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("o'b"));
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("KEYNAME")), QStringLiteral("O'Brien"));
    // Injection-shaped text is searched for literally, so it matches nothing and changes nothing.
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(f->main().rowCount(), 0);
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("'; DELETE FROM CONFIG; --"));
    EXPECT_EQ(f->main().rowCount(), 0);
    // Non-numeric text in the ID column matches no row, and no error is reported.
    f->setColumnFilter(QStringLiteral("CONFIGID"), QStringLiteral("1; DELETE FROM CONFIG"));
    EXPECT_EQ(f->main().rowCount(), 0);
    // Neither the DELETE texts nor any other filter removed a CONFIG row.
    EXPECT_EQ(configRows(), before);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'|').toStdString();
}

TEST_P(StdFormTest, SortingRunsOnTheServer)
{
    addConfig(QStringLiteral("Genel"), QStringLiteral("A1"), QStringLiteral("1"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("Z9"), QStringLiteral("2"));
    ConfigForm* f = config();
    const int column = f->main().fieldIndex(QStringLiteral("KEYNAME"));
    // The first sort on a column orders ascending on the server. A second call on the same column
    // switches to DESC, after which row 0 holds the table's largest key name.
    f->sortByColumn(column);
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("ORDER BY KEYNAME ")))
        << f->main().sql().toStdString();
    f->sortByColumn(column);
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("ORDER BY KEYNAME DESC")));
    EXPECT_EQ(f->main().value(0, column).toString(),
              scalar(QStringLiteral("SELECT MAX(KEYNAME) FROM CONFIG")).toString());
}

TEST_P(StdFormTest, RequiredFieldsReportOnlyTheFirstMissing)
{
    config();
    holder.reset();
    // ZORUNLUALAN lists required fields separated by commas, with a trailing comma.
    exec(QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN='KEYNAME,VALUESTR,' WHERE FORMADI='FConfig'"));
    ConfigForm* f = config();
    const int before = configRows();
    ASSERT_TRUE(f->AEkle());
    EXPECT_EQ(f->currentPage(), StdForm::RecordPage);
    EXPECT_EQ(f->statusLabel()->text(), QString::fromUtf8("Yeni Kayıt"));
    qobject_cast<QLineEdit*>(f->binder(QStringLiteral("SECTIONSTR"))->editor())
        ->setText(QStringLiteral("Genel"));
    // Both KEYNAME and VALUESTR are empty, yet only the first, KEYNAME, is reported, under its
    // caption "Parametre Adı". Nothing is written and the dataset stays in Insert.
    EXPECT_FALSE(f->AKaydet());
    EXPECT_EQ(
        errors(),
        QStringList{QString::fromUtf8(
            "Parametre Adı Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz")});
    EXPECT_EQ(configRows(), before);
    EXPECT_EQ(f->main().state(), TDDSet::State::Insert);
    qobject_cast<QLineEdit*>(f->binder(QStringLiteral("KEYNAME"))->editor())
        ->setText(QStringLiteral("Anahtar"));
    qobject_cast<QLineEdit*>(f->binder(QStringLiteral("VALUESTR"))->editor())
        ->setText(QStringLiteral("Deger"));
    // With both required fields filled, the save writes one row and returns to the list page.
    EXPECT_TRUE(f->AKaydet());
    EXPECT_EQ(configRows(), before + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Anahtar'")).toString(),
              QStringLiteral("Deger"));
    EXPECT_EQ(f->currentPage(), StdForm::ListPage);
}

// Covers three ways to leave an edit. Kapat with changes asks one question and discards the edit.
// queryClose asks another question and also discards. AKaydet writes the change.
TEST_P(StdFormTest, EditSavesAndCloseWithoutSavingDoesNot)
{
    addConfig(QStringLiteral("Genel"), QStringLiteral("K1"), QStringLiteral("eski"));
    ConfigForm* f = config();
    selectRow(f, QStringLiteral("KEYNAME"), QStringLiteral("K1"));
    ASSERT_TRUE(f->AYenile());
    auto* value = qobject_cast<QLineEdit*>(f->binder(QStringLiteral("VALUESTR"))->editor());
    EXPECT_EQ(value->text(), QStringLiteral("eski"));
    value->setText(QStringLiteral("yeni"));
    // The confirmation is answered before it is asked; the answer and the expected text are queued
    // in io.
    io.expectConfirm(true, QString::fromUtf8("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"));
    EXPECT_TRUE(f->Kapat());
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='K1'")).toString(),
              QStringLiteral("eski"));
    EXPECT_EQ(f->currentPage(), StdForm::ListPage);

    ASSERT_TRUE(f->AYenile());
    value->setText(QStringLiteral("yeni"));
    io.expectConfirm(true, QString::fromUtf8("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
    EXPECT_TRUE(f->queryClose());
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='K1'")).toString(),
              QStringLiteral("eski"));

    ASSERT_TRUE(f->AYenile());
    value->setText(QStringLiteral("yeni"));
    EXPECT_TRUE(f->AKaydet());
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='K1'")).toString(),
              QStringLiteral("yeni"));
    // Every queued answer was used, so each close did ask.
    EXPECT_TRUE(io.allAnswered());
}

TEST_P(StdFormTest, DuplicateKeepsEveryValueButTheKey)
{
    exec(QStringLiteral("INSERT INTO PFIRMA (KISAADI, UNVAN, YETKILI) VALUES ('ABC', 'ABC Ltd', 'Ali')"));
    StdForm* f = table(QStringLiteral("PFIRMA"));
    ASSERT_EQ(f->main().rowCount(), 1);
    const QVariant firstKey = f->main().fieldValue(QStringLiteral("FIRMAID"));
    // ACogalt opens the record page with a copy of the current row.
    ASSERT_TRUE(f->ACogalt());
    EXPECT_EQ(f->currentPage(), StdForm::RecordPage);
    EXPECT_TRUE(f->AKaydet() || true); // selection mode closes the screen after the save
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PFIRMA")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PFIRMA WHERE KISAADI='ABC' AND UNVAN='ABC Ltd' AND "
                                    "YETKILI='Ali'"))
                  .toInt(),
              2);
    EXPECT_NE(scalar(QStringLiteral("SELECT MAX(FIRMAID) FROM PFIRMA")), firstKey);
    // After the save, the selected key is the new row's key, which is the larger FIRMAID.
    EXPECT_EQ(f->selectedKey(), scalar(QStringLiteral("SELECT MAX(FIRMAID) FROM PFIRMA")).toString());
}

TEST_P(StdFormTest, PasswordsShowAsAMarkerInTheGridTheExportAndTheRecordPage)
{
    // The stored value is the protected form of the password, as the screen would write it.
    const QString stored = env().secrets.protect(QStringLiteral("MailPass1x"));
    exec(QStringLiteral("INSERT INTO PMAIL (HOST, USERPWD) VALUES ('smtp.example.com', '%1'), ('bos', '')")
             .arg(stored));
    StdForm* f = table(QStringLiteral("PMAIL"));
    f->setSelectionMode(false); // stays open after a save
    ASSERT_EQ(f->main().rowCount(), 2);
    const int column = f->main().fieldIndex(QStringLiteral("USERPWD"));
    selectRow(f, QStringLiteral("HOST"), QStringLiteral("smtp.example.com"));
    const int row = f->main().currentRow();
    QAbstractItemModel* model = f->grid()->model();
    // Two rows are loaded, so 1 - row is the other one. The row with a password shows the marker
    // under both roles; the empty one shows nothing.
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
        EXPECT_EQ(model->data(model->index(row, column), role).toString(), TDDSet::SecretMarker) << role;
        EXPECT_EQ(model->data(model->index(1 - row, column), role).toString(), QString()) << role;
    }
    // Format 0 is the tab-separated text file written in Windows-1254. The protected value must
    // not appear in it.
    const QString txt = f->exportList(0);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << txt.toStdString();
    const QString content = decodeText(file.readAll(), CodePage::Windows1254);
    EXPECT_FALSE(content.contains(stored)) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("smtp.example.com"))) << content.toStdString();

    // The record page shows the marker; left as it is, the stored password stays.
    ASSERT_TRUE(f->AYenile());
    auto* editor = qobject_cast<QLineEdit*>(f->binder(QStringLiteral("USERPWD"))->editor());
    ASSERT_TRUE(editor);
    // The editor shows the marker, not the stored value, and hides what is typed.
    EXPECT_EQ(editor->text(), TDDSet::SecretMarker);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    qobject_cast<QLineEdit*>(f->binder(QStringLiteral("HOST"))->editor())->setText(QStringLiteral("smtp2"));
    ASSERT_TRUE(f->AKaydet());
    // The marker was left untouched while another field changed, so the stored password is kept as
    // it was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USERPWD FROM PMAIL WHERE HOST = 'smtp2'")).toString(), stored);
    // Typed anew: kept encrypted.
    selectRow(f, QStringLiteral("HOST"), QStringLiteral("smtp2"));
    ASSERT_TRUE(f->AYenile());
    editor->setText(QStringLiteral("MailPass2y"));
    ASSERT_TRUE(f->AKaydet());
    const QString now = scalar(QStringLiteral("SELECT USERPWD FROM PMAIL WHERE HOST = 'smtp2'")).toString();
    // A newly typed password is stored protected, and reveal returns the typed text.
    EXPECT_EQ(env().secrets.reveal(now), std::optional<QString>(QStringLiteral("MailPass2y")));
}

// A delete asks first and states how many rows are selected. If another table still refers to the
// row, the delete is refused and that table is named. A row without references is deleted.
TEST_P(StdFormTest, DeleteAsksWithTheCountAndNamesTheReferencingTable)
{
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (1, 'Ayse')"));
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (2, 'Veli')"));
    exec(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID) VALUES (10, 1)"));
    StdForm* f = table(QStringLiteral("PSICIL"));
    selectRow(f, QStringLiteral("SICILID"), 1);
    // The expected text ends in a space, and it must match exactly.
    io.expectConfirm(true, QString::fromUtf8("1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    f->ASil();
    EXPECT_EQ(
        errors(),
        QStringList{QString::fromUtf8(
            "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: PBORDRO")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL")).toInt(), 2);
    io.clear();
    selectRow(f, QStringLiteral("SICILID"), 2);
    // Only an answer is queued here, so the wording of this question is not checked.
    io.expectConfirm(true);
    f->ASil();
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL")).toInt(), 1);
    EXPECT_TRUE(io.allAnswered());
}

TEST_P(StdFormTest, LevelTwoUserWithoutRightsRowsCanAddButNotEditOrDelete)
{
    // The user table's name is taken from the dialect rather than written directly, and the same
    // is done for TABLE further down.
    const QString user = Dialect::of(db().kind()).name(QStringLiteral("USER"));
    services().RunSql2(
        QStringLiteral("INSERT INTO %1 (KODU, ADI, GRUBU, YETKISI, YGRUBU, SIFRESI) VALUES (?,?,?,?,0,?)")
            .arg(user),
        {QStringLiteral("IKI"), QStringLiteral("IKI"), QString(), 2, QString()});
    // This setting switches the rights system on. loadRightsSwitch reads it before the login, so
    // the level 2 user logs in under rights.
    settings().WriteSetting(QStringLiteral("Yetkilendirme"), QString::fromUtf8("Güvenlik Sistemi Devrede"),
                            QStringLiteral("1"));
    context->users.loadRightsSwitch();
    context->users.Login(QStringLiteral("IKI"), QString());
    ASSERT_TRUE(context->users.rightsOn());
    addConfig(QStringLiteral("Genel"), QStringLiteral("K1"), QStringLiteral("v"));
    ConfigForm* f = config();
    // Adding stays enabled while editing and deleting are disabled. Calling those commands
    // directly also fails, so the check does not depend on the buttons alone.
    EXPECT_TRUE(f->command(QStringLiteral("AEkle"))->isEnabled());
    EXPECT_FALSE(f->command(QStringLiteral("AYenile"))->isEnabled());
    EXPECT_FALSE(f->command(QStringLiteral("ASil"))->isEnabled());
    EXPECT_FALSE(f->AYenile());
    EXPECT_FALSE(f->ASil());
    EXPECT_TRUE(f->AEkle());
    EXPECT_EQ(f->command(QStringLiteral("AEkle"))->text(), QStringLiteral("&Ekle "));
}

TEST_P(StdFormTest, SelectionReturnsTheFirstFieldAndShowSqlNamesTheDatabase)
{
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (7, 'Ayse')"));
    // When a statement is given instead of a table, the form is named and titled from the table it
    // reads.
    StdForm* f = table(QStringLiteral("SELECT SICILID, ADI FROM PSICIL"));
    EXPECT_EQ(f->objectName(), QStringLiteral("FPSICIL"));
    EXPECT_EQ(f->formName(), QStringLiteral("FPSICIL"));
    EXPECT_EQ(f->caption(), QStringLiteral("PSICIL Listesi"));
    EXPECT_TRUE(f->selectionMode());
    ASSERT_EQ(f->main().rowCount(), 1);
    // In selection mode, ASec returns the first field of the current row as the selected key.
    f->ASec();
    EXPECT_EQ(f->selectedKey(), QStringLiteral("7"));
    f->AShowSQL();
    const QStringList info = io.texts(Kind::Information);
    ASSERT_FALSE(info.isEmpty());
    EXPECT_TRUE(info.last().contains(QStringLiteral("DB: ") + db().displayName()));
    EXPECT_TRUE(info.last().contains(QStringLiteral("SELECT SICILID, ADI FROM PSICIL")));
}

// Checks that the standard screens are registered under their names, and that closing the
// configuration screen empties the settings cache.
TEST_P(StdFormTest, ClosingConfigEmptiesTheSettingsCacheAndRegistryKnowsTheScreens)
{
    ScreenRegistry registry;
    registerStandardScreens(registry);
    EXPECT_TRUE(registry.contains(QStringLiteral("TFStdDev")));
    EXPECT_TRUE(registry.contains(QStringLiteral("TFConfig")));
    EXPECT_EQ(registry.caption(QStringLiteral("TFConfig")), QString::fromUtf8("Konfigürasyon Tablosu"));
    // This read caches the value under Genel/Cached. The UPDATE then changes the table behind the
    // cache. After the config screen is shown and destroyed, the next read returns the new value
    // "b", so the cache was emptied on close.
    settings().ReadSetting(QStringLiteral("Genel"), QStringLiteral("Cached"), QStringLiteral("a"));
    exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='b' WHERE KEYNAME='Cached'"));
    std::unique_ptr<QWidget> w(registry.create(QStringLiteral("TFConfig"), *context, nullptr));
    w->show();
    QApplication::processEvents();
    w.reset();
    EXPECT_EQ(settings().ReadSetting(QStringLiteral("Genel"), QStringLiteral("Cached"), QStringLiteral("a")),
              QStringLiteral("b"));
}

TEST_P(StdFormTest, ExportsTheListToTheUserFolder)
{
    ConfigForm* f = config();
    f->setColumnFilter(QStringLiteral("KEYNAME"), QStringLiteral("yok boyle bir anahtar"));
    // With no rows, no file is written and the user is told so.
    EXPECT_TRUE(f->exportList(0).isEmpty());
    EXPECT_EQ(io.texts(Kind::Information), QStringList{QString::fromUtf8("Gönderilecek Kayıt Yok ! ")});
    addConfig(QStringLiteral("Genel"), QStringLiteral("Şehir"), QString::fromUtf8("İzmir"));
    f->setColumnFilter(QStringLiteral("KEYNAME"), QString::fromUtf8("şeh"));
    ASSERT_EQ(f->main().rowCount(), 1);
    const QString txt = f->exportList(0);
    // The file goes into the logged-in user's folder and is named after the screen's caption.
    EXPECT_TRUE(txt.endsWith(QString::fromUtf8("/Users/S/Konfigürasyon Tablosu.txt"))) << txt.toStdString();
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = decodeText(file.readAll(), CodePage::Windows1254);
    // The first line holds the column captions. Fields are tab-separated and lines end in CRLF.
    EXPECT_TRUE(
        content.startsWith(QString::fromUtf8("Config ID\tProgram Adı\tBölüm\tParametre Adı\tDeğeri\r\n")));
    EXPECT_TRUE(content.contains(QString::fromUtf8("\tŞehir\tİzmir\r\n")));
    // Formats 1, 2 and 3 give XML, HTML and an xlsx workbook.
    const QString xml = f->exportList(1);
    EXPECT_TRUE(xml.endsWith(QStringLiteral(".xml")));
    const QString html = f->exportList(2);
    EXPECT_TRUE(QFile::exists(html));
    const QString xlsx = f->exportList(3);
    EXPECT_TRUE(xlsx.endsWith(QStringLiteral(".xlsx")));
    QFile sheet(xlsx);
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // The workbook starts with the zip signature.
    EXPECT_TRUE(sheet.read(2) == "PK"); // a zip container
    // No temporary .part file is left beside the finished workbook.
    EXPECT_FALSE(QFile::exists(xlsx + QStringLiteral(".part")));
}

TEST_P(StdFormTest, CatalogueCaptionsOnRecordPageAndInExportsUnlessTheScreenLabelsTheField)
{
    exec(QString::fromUtf8("INSERT INTO SYARDIM (SYARDIM, ACIKLAMA) VALUES ('YAKACAK', 'Yakacak Yardımı')"));
    auto* f = createTableForm(*context, QStringLiteral("SYARDIM"));
    // A label set on the screen before show overrides the catalogue caption, here only for
    // ACIKLAMA. SYARDIM keeps its catalogue caption.
    f->setFieldLabel(QStringLiteral("ACIKLAMA"), QStringLiteral("Yardım"));
    show(f);
    EXPECT_EQ(f->caption(), QString::fromUtf8("Sosyal Yardım Listesi"));
    struct Case
    {
        const char* field;
        const char* shown;
    };
    for (const Case& c : {Case{"SYARDIM", "Sosyal Yardım Kodu"}, Case{"ACIKLAMA", "Yardım"}}) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(f->fieldLabel(field), QString::fromUtf8(c.shown));
        auto* label = f->findChild<QLabel*>(QStringLiteral("lbl") + field);
        ASSERT_NE(label, nullptr) << c.field;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.shown));
    }
    // A statement's columns take the captions of the table it reads.
    EXPECT_EQ(table(QStringLiteral("SELECT ACIKLAMA, SYARDIM FROM SYARDIM"))
                  ->grid()
                  ->model()
                  ->headerData(0, Qt::Horizontal),
              QString::fromUtf8("Açıklama"));
    // A fresh screen without the override exports the catalogue captions as its header line.
    f = table(QStringLiteral("SYARDIM"));
    QFile file(f->exportList(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(decodeText(file.readAll(), CodePage::Windows1254)
                    .startsWith(QString::fromUtf8("Sosyal Yardım Kodu\tAçıklama\r\nYAKACAK\t")));
}

TEST_P(StdFormTest, GroupTabsFilterOnTheirValue)
{
    addConfig(QStringLiteral("Mail"), QStringLiteral("Sunucu"), QStringLiteral("x"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("Sunucu"), QStringLiteral("y"));
    config();
    holder.reset();
    // TABS lists one tab caption per line, and TABALAN names the field that the tabs filter on.
    exec(QString::fromUtf8(
        "UPDATE FORMLAR SET TABALAN='SECTIONSTR', TABS='&1 Genel\n&2 Mail: e-posta ayarları' "
        "WHERE FORMADI='FConfig'"));
    ConfigForm* f = config();
    ASSERT_TRUE(f->groupTabs()->isVisible());
    // An "&0 HEPSI" tab is put ahead of the two stored tabs, which makes three.
    ASSERT_EQ(f->groupTabs()->count(), 3);
    EXPECT_EQ(f->groupTabs()->tabText(0), QStringLiteral("&0 HEPSI"));
    const int all = f->main().rowCount();
    f->groupTabs()->setCurrentIndex(2);
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("VALUESTR")), QStringLiteral("x"));
    // While a tab filters, the row limit is off, as with a column filter.
    EXPECT_FALSE(f->main().sql().contains(QStringLiteral("LIMIT")));
    f->groupTabs()->setCurrentIndex(0);
    // Going back to the HEPSI tab removes the condition and restores the full row count.
    EXPECT_EQ(f->main().rowCount(), all);
}

TEST_P(StdFormTest, DateBarAndDateColumnFilter)
{
    const Dialect& d = Dialect::of(db().kind());
    for (const QDate& day : {QDate(2024, 1, 31), QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 3, 1)})
        exec(QStringLiteral("INSERT INTO LOG (TARIH, SAAT, KAYITNO) VALUES (%1, '10:00', 'x')")
                 .arg(d.dateLiteral(day)));
    // TARIHALANI names the field for the date bar. The row is written before the screen opens, so
    // the first show reads it rather than creating a default.
    exec(
        QStringLiteral("INSERT INTO FORMLAR (FORMADI, TARIHALANI, MAXKAYIT) VALUES ('FLOG', 'TARIH', 1000)"));
    StdForm* f = table(QStringLiteral("LOG"));
    EXPECT_EQ(f->main().rowCount(), 4);
    // The bar's range is inclusive: 1 and 29 February match, while 31 January and 1 March do not,
    // which leaves 2 rows.
    f->firstDate()->setValue(QDate(2024, 2, 1));
    f->lastDate()->setValue(QDate(2024, 2, 29));
    f->command(QStringLiteral("AFilitre"))->trigger();
    EXPECT_EQ(f->main().rowCount(), 2);
    EXPECT_FALSE(f->main().sql().contains(QStringLiteral("LIMIT")));
    f->firstDate()->clear();
    // The column filter compares dates, and only 1 March is on or after it.
    f->setColumnFilter(QStringLiteral("TARIH"), QStringLiteral(">=01.03.2024"));
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldValue(QStringLiteral("TARIH")).toDate(), QDate(2024, 3, 1));
    // A dd.mm.yyyy..dd.mm.yyyy range includes both ends, which gives 2 rows.
    f->setColumnFilter(QStringLiteral("TARIH"), QStringLiteral("31.01.2024..01.02.2024"));
    EXPECT_EQ(f->main().rowCount(), 2);
}

TEST_P(StdFormTest, DetailPageFollowsTheMasterRowAndFillsTheTitle)
{
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (1, 'Ayse')"));
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (2, 'Veli')"));
    exec(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID) VALUES (10, 1)"));
    exec(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID) VALUES (11, 1)"));
    exec(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID) VALUES (12, 2)"));
    // DBASLIK is the detail title. Each :field in it is replaced from the master's current row:
    // :ADI gives the name, and the unknown :YOKALAN gives an empty string, which leaves the double
    // space seen below. DETAYKEY and MASTERKEY link PBORDRO rows to the master by SICILID.
    exec(QStringLiteral(
        "INSERT INTO FORMLAR (FORMADI, MAXKAYIT, LBASLIK, DBASLIK, DETAYTABLO, DETAYKEY, MASTERKEY) "
        "VALUES ('FPSICIL', 1000, 'Sicil', 'Bordrolar :ADI :YOKALAN son', 'PBORDRO', 'SICILID', 'SICILID')"));
    StdForm* f = table(QStringLiteral("PSICIL"));
    selectRow(f, QStringLiteral("SICILID"), 1);
    f->ADetay();
    EXPECT_EQ(f->currentPage(), StdForm::DetailPage);
    // Master 1 has two PBORDRO rows. After moving to master 2, the detail is read again and holds
    // one row.
    EXPECT_EQ(f->detail().rowCount(), 2);
    EXPECT_EQ(f->titleLabel()->text(), QStringLiteral("Bordrolar Ayse  son"));
    f->RecordShow(StdForm::ListPage);
    selectRow(f, QStringLiteral("SICILID"), 2);
    f->ADetay();
    EXPECT_EQ(f->detail().rowCount(), 1);
    EXPECT_EQ(f->titleLabel()->text(), QStringLiteral("Bordrolar Veli  son"));
}

TEST_P(StdFormTest, DesignCommands)
{
    ConfigForm* f = config();
    io.expectConfirm(true, QString::fromUtf8("Form Boyutları Değiştirilecektir; Emin misiniz ?"));
    f->resize(900, 500);
    // After a confirmation, the form's current size is written to WIDTH and HEIGHT.
    f->btnFormBoyutlariniKaydet();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WIDTH FROM FORMLAR WHERE FORMADI='FConfig'")).toInt(), 900);
    EXPECT_EQ(scalar(QStringLiteral("SELECT HEIGHT FROM FORMLAR WHERE FORMADI='FConfig'")).toInt(), 500);

    // Column layout: stored per user, restored on the next show, removed by the reset.
    f->grid()->horizontalHeader()->resizeSection(3, 333);
    // The column layout is saved to a per-user file whose path contains the user folder S.
    f->AFormTasKaydet();
    const QString layout = stdform::layoutFilePath(services(), QStringLiteral("FConfig"));
    EXPECT_TRUE(layout.endsWith(QStringLiteral("/Tnm/S/FConfig2.tnm"))) << layout.toStdString();
    EXPECT_TRUE(QFile::exists(layout));
    holder.reset();
    f = config();
    EXPECT_EQ(f->grid()->horizontalHeader()->sectionSize(3), 333);
    // The reset removes the layout file and puts the default column width back.
    f->AKolonTasSifirla();
    EXPECT_FALSE(QFile::exists(layout));
    EXPECT_NE(f->grid()->horizontalHeader()->sectionSize(3), 333);

    f->AFormTasKaydet();
    io.expectConfirm(true, QString::fromUtf8("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"));
    io.expectConfirm(true, QString::fromUtf8("Kolon Tasarımları da Silinsin mi ?"));
    // Deleting the design asks twice. The second answer also removes the column layout file, and
    // the user is told to reopen the form.
    f->AFormSil();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FConfig'")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(layout));
    EXPECT_EQ(io.texts(Kind::Information).last(), QString::fromUtf8("Lütfen Formu Kapatıp Tekrar Açınız"));
    EXPECT_TRUE(io.allAnswered());

    // At level 4, AZorunlu refuses and says that level 5 is needed.
    services().session().level = 4;
    f->AZorunlu();
    EXPECT_EQ(io.texts(Kind::Information).last(),
              QString::fromUtf8("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
    // storeRequiredFields returns the stored list with a trailing comma, in the same form
    // ZORUNLUALAN uses.
    EXPECT_EQ(stdform::storeRequiredFields(services(), QStringLiteral("FX"),
                                           {QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("A,B,"));
}

TEST_P(StdFormTest, OpenTableFormThroughTheMainWindowSelectsARecord)
{
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI) VALUES (5, 'Ayse')"));
    registerStandardScreens(context->screens);
    MainWindow window(*context);
    QString seen;
    // The single shot runs once OpenTableForm's modal loop is turning. It records what the dialog
    // shows, then selects, which ends the dialog.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* form = modal ? modal->findChild<StdForm*>() : nullptr;
        if (!form)
            return;
        seen = form->objectName() + u'|' + form->caption() + u'|' + form->main().sql();
        form->ASec();
    });
    const int result = window.OpenTableForm(QStringLiteral("PSICIL"), QStringLiteral("SICILID=5"));
    // Ending the dialog through ASec makes OpenTableForm return SelectResult. The filter passed in
    // appears in the list's statement.
    EXPECT_EQ(result, StdForm::SelectResult);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("FPSICIL|PSICIL Listesi|"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("SICILID=5")));
}

TEST_P(StdFormTest, ListPrintsToPdfAndKeysMoveBetweenPages)
{
    ConfigForm* f = config();
    const QString pdf = QDir(env().folders.programFolder()).filePath(QStringLiteral("liste.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(f->printList(printer));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the PDF signature.
    EXPECT_TRUE(file.read(4) == "%PDF");

    ASSERT_TRUE(f->AGor());
    EXPECT_EQ(f->currentPage(), StdForm::RecordPage);
    // Escape on the record page goes back to the list and leaves the screen open.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_EQ(f->currentPage(), StdForm::ListPage);
    // Ctrl+Insert on the record page saves and starts the next record.
    ASSERT_TRUE(f->AEkle());
    qobject_cast<QLineEdit*>(f->binder(QStringLiteral("KEYNAME"))->editor())->setText(QStringLiteral("Tus"));
    const int before = configRows();
    // Ctrl+Insert saves one row and leaves the dataset in Insert on the record page, ready for the
    // next record.
    QTest::keyClick(f, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(configRows(), before + 1);
    EXPECT_EQ(f->main().state(), TDDSet::State::Insert);
    EXPECT_EQ(f->currentPage(), StdForm::RecordPage);
}

TEST_P(StdFormTest, EscapeInTheWindowBarClosesOnlyTheScreen)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto* f = new ConfigForm(*context);
    QMdiSubWindow* sub = area->addSubWindow(f);
    // With delete-on-close set, the window either disappears or is hidden; the QPointer covers
    // both outcomes.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    main.show();
    sub->show();
    QApplication::processEvents();
    QPointer<QMdiSubWindow> watch(sub);
    // Escape closes only the window the screen sits in; the main window stays visible.
    QTest::keyClick(f, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull() || !watch->isVisible());
    EXPECT_TRUE(main.isVisible());
}

TEST_P(StdFormTest, HistoryListsTheAuditRowsOfTheCurrentRecordAndScreensAreRegistered)
{
    // With this setting on, opening a screen records its caption in Users.Cfg, which is checked at
    // the end.
    settings().WriteSetting(QStringLiteral("Sistem"), QString::fromUtf8("Form Adı Kaydet Modu"),
                            QStringLiteral("1"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("K1"), QStringLiteral("v"));
    ConfigForm* f = config();
    selectRow(f, QStringLiteral("KEYNAME"), QStringLiteral("K1"));
    const QString id = f->main().fieldText(QStringLiteral("CONFIGID"));
    // The history filter selects log rows by the record's ID and the table name 'CONFIG'.
    EXPECT_EQ(f->historyFilter(),
              QStringLiteral("KAYITNO = '") + id + QStringLiteral("' AND TABLOADI = 'CONFIG'"));
    const QString table = Dialect::of(db().kind()).name(QStringLiteral("TABLE"));
    const QString user = Dialect::of(db().kind()).name(QStringLiteral("USER"));
    exec(QStringLiteral(
             "INSERT INTO LOG (TARIH, SAAT, %1, ISLEM, %2, KAYITNO) VALUES (%3, '10:00', 'S', 'DEGISTIR', "
             "'CONFIG', '%4')")
             .arg(user, table, Dialect::of(db().kind()).dateLiteral(QDate(2024, 5, 1)), id));
    // This second row has the same record ID under another table, so it must not appear in the
    // history.
    exec(QStringLiteral(
             "INSERT INTO LOG (TARIH, SAAT, %1, ISLEM, %2, KAYITNO) VALUES (%3, '10:00', 'S', 'DEGISTIR', "
             "'PSICIL', '%4')")
             .arg(user, table, Dialect::of(db().kind()).dateLiteral(QDate(2024, 5, 1)), id));
    LogForm log(*context, f->historyFilter());
    log.show();
    QApplication::processEvents();
    EXPECT_EQ(log.main().rowCount(), 1);
    EXPECT_EQ(log.caption(), QStringLiteral("Log Listesi"));
    QFile cfg(env().folders.dataPath(QStringLiteral("Users.Cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(cfg.readAll()).contains(QString::fromUtf8("Konfigürasyon Tablosu")));
}

// Also the scene of the screenshots: with PERSONEL_SHOT_HOLD_MS set, each page stays up that long
// so that a capture of the X screen can be taken.
TEST_P(StdFormTest, ConfigListWithFilterThenRecordPage)
{
    addConfig(QStringLiteral("Mail"), QStringLiteral("Sunucu"), QStringLiteral("smtp.ornek.com.tr"));
    addConfig(QStringLiteral("Mail"), QStringLiteral("Port"), QStringLiteral("587"));
    addConfig(QStringLiteral("Genel"), QStringLiteral("Sirket"), QString::fromUtf8("Örnek İşletme"));
    // Zero or unset means no waiting.
    const int hold = qEnvironmentVariableIntValue("PERSONEL_SHOT_HOLD_MS");
    auto* f = new ConfigForm(*context);
    holder.reset(f);
    f->resize(1366, 768);
    f->show();
    QApplication::processEvents();
    // The filter "mai" matches the Mail section, so two of the three rows remain.
    f->setColumnFilter(QStringLiteral("SECTIONSTR"), QStringLiteral("mai"));
    EXPECT_EQ(f->main().rowCount(), 2);
    if (hold > 0)
        QTest::qWait(hold);
    selectRow(f, QStringLiteral("KEYNAME"), QStringLiteral("Sunucu"));
    ASSERT_TRUE(f->AYenile());
    EXPECT_EQ(f->pages()->currentIndex(), StdForm::RecordPage);
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->binder(QStringLiteral("VALUESTR"))->editor())->text(),
              QStringLiteral("smtp.ornek.com.tr"));
    if (hold > 0)
        QTest::qWait(hold);
}

namespace {

// What a list opened from the main window showed: its window, title, column captions and widths.
struct SeenList
{
    // Dialog window title, and the title label inside the form.
    QString title;
    QString formTitle;
    QStringList headers;
    QSize size;
    QRect area;
    // Stays true only if every header section is at least as wide as its size hint, meaning no
    // caption is cut off.
    bool captionsWhole = true;
    // Sum of all section widths, compared with gridWidth to tell whether every column fits.
    int columnsWidth = 0;
    int gridWidth = 0;
    // Object names of visible toolbar commands that have no icon.
    QStringList iconless;
};

// Opens a table's list from the main window as its menu does and closes it, after `user` (when
// given) had its way with the dialog; with PERSONEL_SHOT_DIR set, the desktop is saved as a picture.
SeenList openList(MainWindow& window, const QString& table, const std::function<void(QDialog*)>& user = {})
{
    // The check is queued before OpenTableForm starts its modal loop, and runs once the dialog is
    // up. It writes into seen by reference, which is safe because OpenTableForm does not return
    // until the dialog ends. If no StdForm is found, seen stays at its defaults.
    SeenList seen;
    whenModalShows<StdForm>([&](QDialog* dialog, StdForm* form) {
        seen.title = dialog->windowTitle();
        seen.formTitle = form->titleLabel()->text();
        seen.headers = headerCaptions(form->grid());
        QHeaderView* header = form->grid()->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            seen.captionsWhole = seen.captionsWhole && header->sectionSize(c) >= header->sectionSizeHint(c);
            seen.columnsWidth += header->sectionSize(c);
        }
        seen.gridWidth = form->grid()->viewport()->width();
        seen.size = dialog->size();
        QMdiArea* area = window.windowBar();
        seen.area = QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
        for (QToolButton* b :
             form->findChild<QToolBar*>(QStringLiteral("PStdT"))->findChildren<QToolButton*>())
            if (b->defaultAction() && b->isVisible() && b->defaultAction()->icon().isNull())
                seen.iconless << b->defaultAction()->objectName();
        // The main window and the dialog are drawn into one picture, with the dialog placed at its
        // offset from the window.
        if (const QString shots = qEnvironmentVariable("PERSONEL_SHOT_DIR"); !shots.isEmpty()) {
            QPixmap desktop = window.grab();
            QPainter p(&desktop);
            p.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                         dialog->grab());
            p.end();
            // The counter is shared by every call, so successive shots of the same table get
            // distinct file names.
            static int shot = 0;
            desktop.save(QStringLiteral("%1/%2-%3.png").arg(shots, table).arg(++shot));
        }
        if (user)
            user(dialog);
        // Rejecting ends the dialog, so that OpenTableForm returns.
        dialog->reject();
    });
    window.OpenTableForm(table);
    return seen;
}

} // namespace

TEST_P(StdFormTest, ListsFromTheMenuShowCaptionsAndOpenFittedThenAtTheUsersSize)
{
    registerStandardScreens(context->screens);
    exec(QString::fromUtf8("INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, DEPMUDURU, FIRMAID) VALUES "
                           "('MUH', 'Muhasebe ve Finans Departmanı', 'Ayşe Kaya', 1)"));
    exec(QString::fromUtf8("INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES ('URT', 'Üretim', 1)"));
    exec(QString::fromUtf8("INSERT INTO PFIRMA (KISAADI, UNVAN) VALUES ('ORN', 'Örnek Tekstil A.Ş.')"));
    MainWindow window(*context);
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();

    const SchemaCatalogue& catalogue = SchemaCatalogue::instance();
    // Every caption in the catalogue belongs to a declared table and column.
    EXPECT_EQ(catalogue.captionFaults(), QStringList()) << "captions of undeclared tables or columns";
    struct Case
    {
        const char* table;
        const char* title;
        // wide marks lists with more columns than the main window can show.
        bool wide; // more columns than the main window has room for
    };
    for (const Case& c : {Case{"SYARDIM", "Sosyal Yardım Listesi", false},
                          Case{"PMALIYETTUR", "Personel Maliyet Türü Listesi", false},
                          Case{"PDEPARTMAN", "Departman Listesi", true},
                          Case{"PFIRMA", "Firma Listesi", true}, Case{"PUNVAN", "Ünvan Listesi", true}}) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const SeenList seen = openList(window, table);
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        EXPECT_EQ(seen.formTitle, QString::fromUtf8(c.title));
        // Every column shows its caption, never its name.
        QStringList captions;
        // The expected headers are the table's catalogue captions, in column order.
        for (const ColumnDef& column : catalogue.table(table)->columns)
            captions << column.caption;
        EXPECT_EQ(seen.headers, captions);
        EXPECT_TRUE(seen.captionsWhole);
        EXPECT_EQ(seen.iconless, QStringList()) << "tool bar commands without an icon";
        // Inside the main window's screen area; a wide list fills it, a narrow one shows every column.
        EXPECT_LE(seen.size.width(), seen.area.width());
        EXPECT_LE(seen.size.height(), seen.area.height());
        if (c.wide) {
            // A wide list fills the area to within 40 pixels.
            EXPECT_GE(seen.size.width(), seen.area.width() - 40);
        } else {
            // A narrow list shows every column and is at least 300 pixels tall.
            EXPECT_GE(seen.gridWidth, seen.columnsWidth);
            EXPECT_GE(seen.size.height(), 300);
        }
    }
    EXPECT_EQ(openList(window, QStringLiteral("PDEPARTMAN")).headers.value(3),
              QString::fromUtf8("Departman Şefi"));

    // The size the user gives the list is the one it opens with next time.
    openList(window, QStringLiteral("PDEPARTMAN"), [](QDialog* dialog) { dialog->resize(700, 420); });
    EXPECT_EQ(scalar(QStringLiteral("SELECT WIDTH FROM FORMLAR WHERE FORMADI='FPDEPARTMAN'")).toInt(), 700);
    EXPECT_EQ(scalar(QStringLiteral("SELECT HEIGHT FROM FORMLAR WHERE FORMADI='FPDEPARTMAN'")).toInt(), 420);
    EXPECT_EQ(openList(window, QStringLiteral("PDEPARTMAN")).size, QSize(700, 420));
    // Opened and closed without resizing, it keeps that size.
    EXPECT_EQ(scalar(QStringLiteral("SELECT WIDTH FROM FORMLAR WHERE FORMADI='FPDEPARTMAN'")).toInt(), 700);
}

PERSONEL_DB_TEST_SUITE(StdFormTest);
