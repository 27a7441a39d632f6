/*
 * Tests the CodeTableForm browser through the small PersonBrowser screen declared below, the
 * KonfigForm screen and the generic screens that the main window opens, all against a freshly
 * created schema with a logged-in user. Each test shows a form through the fixture's show helper.
 * It then drives the form through its public commands (Ekle, Kaydet, search, sortByColumn,
 * KolonSec, ...) or through synthesized key and mouse events. Afterwards it checks the grid, the
 * main dataset's SQL and rows, the database tables and the .tnm definition file kept under the
 * data folder. Questions a command asks are answered by the scripted user io, while real modal
 * dialogs are handled by single-shot timers that fire once the modal event loop runs.
 */
#include "stdforms/CodeTableForm.h"
#include "ModalScreen.h"
#include "ServicesFixture.h"
#include "app/MainWindow.h"
#include "core/IniFile.h"
#include "services/DDSet.h"
#include "services/Dialect.h"
#include "services/SchemaUpgrade.h"
#include "stdforms/AppContext.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/KonfigForm.h"
#include "stdforms/StandardScreens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

namespace {

// Turns UTF-8 literals holding non-ASCII letters into QString; plain ASCII text uses
// QStringLiteral instead.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// A small personnel browser as a derived screen declares it.
class PersonBrowser : public CodeTableForm
{
public:
    // Everything the form needs is declared before it is shown: prepared name, caption, table,
    // order, four grid columns with caption and width, and two required fields. The order of the
    // addRequired calls is the order in which the required check walks them, so SOYADI is reported
    // before ADI even though ADI is declared first as a column.
    PersonBrowser(AppContext& app, Variant variant = Variant::Ado) : CodeTableForm(app, variant)
    {
        // The definition file is named after this, cut to eight characters: "FPersonList" becomes
        // "FPersonL.tnm".
        setPreparedName(QStringLiteral("FPersonList"));
        setCaption(QStringLiteral("Personel"));
        // Table and order feed the main dataset's SQL; with no title sort active the tests expect
        // "ORDER BY SICILID ".
        main().eTableName = QStringLiteral("PSICIL");
        main().eOrder = QStringLiteral("SICILID");
        // Each column lands in the file's "Alanlar" section as "caption,width", e.g. ADI as
        // "Adı,120"; the key order follows the call order.
        addColumn(QStringLiteral("SICILID"), QStringLiteral("Sicil"), 60);
        addColumn(QStringLiteral("ADI"), QStringLiteral("Adı"), 120);
        addColumn(QStringLiteral("SOYADI"), QStringLiteral("Soyadı"), 120);
        addColumn(QStringLiteral("ISEGIRIS"), QStringLiteral("Giriş"), 90);
        addRequired(QStringLiteral("SOYADI"), QStringLiteral("Soyadı"));
        addRequired(QStringLiteral("ADI"), QStringLiteral("Adı"));
    }
};

} // namespace

// Shared fixture: a migrated database, an application context with a logged-in first user, the
// form being shown, and path and insert helpers for the data the tests need.
class CodeTableFormTest : public ServicesTest
{
protected:
    // Order matters: the base services first, then the schema so PSICIL, CONFIG and LOG exist,
    // then the context over the real GUI io, then a first user logged in as "S" with an empty
    // password so rights checks have someone to check. io.clear drops messages raised during
    // setup, so each test sees only its own.
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        context = std::make_unique<AppContext>(env(), gui);
        context->users.ensureFirstUser();
        context->users.Login(QStringLiteral("S"), QString());
        io.clear();
    }
    // The form refers to the context, so it is destroyed first, and the context goes before the
    // base services shut down.
    void TearDown() override
    {
        holder.reset();
        context.reset();
        ServicesTest::TearDown();
    }
    // Takes ownership of the form, deleting whatever form was shown before. The size is fixed at
    // 1000x600 so width-dependent checks are repeatable. Processing events lets the show-time work
    // (reading the definition file, opening the dataset) finish before the caller inspects the
    // form.
    template <class Form> Form* show(Form* form)
    {
        holder.reset(form);
        form->resize(1000, 600);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Builds and shows a fresh PersonBrowser; the Ado variant is the default, and Dao is asked for
    // only by the date filter test.
    PersonBrowser* persons(CodeTableForm::Variant variant = CodeTableForm::Variant::Ado)
    {
        return show(new PersonBrowser(*context, variant));
    }
    // Path of a definition file under the data folder, e.g. tnm("FPersonL") gives
    // dataPath("Tnm/FPersonL.tnm").
    QString tnm(const QString& name)
    {
        return env().folders.dataPath(QStringLiteral("Tnm/") + name + ".tnm");
    }
    // Changes one key in an existing definition file, so a test first shows the form once and
    // resets holder to have the file created. A failing ASSERT here returns only from this helper,
    // not from the test.
    void writeTnm(const QString& name, const QString& section, const QString& key, const QString& value)
    {
        IniFile ini(tnm(name));
        ASSERT_TRUE(ini.load());
        ini.setValue(section, key, value);
        ASSERT_TRUE(ini.save());
    }
    // Inserts a PSICIL row with SOYADI 'X'. The name goes straight into the SQL text, so it must
    // not contain a quote. .arg(id) fills %1, and the two-argument call fills %2 and %3. A default
    // QDate is invalid and becomes NULL, while a valid one is written as the current dialect's
    // date literal.
    void addPerson(int id, const QString& name, const QDate& hired = {})
    {
        const Dialect& d = Dialect::of(db().kind());
        exec(QStringLiteral("INSERT INTO PSICIL (SICILID, ADI, SOYADI, ISEGIRIS) VALUES (%1, '%2', 'X', %3)")
                 .arg(id)
                 .arg(name, hired.isValid() ? d.dateLiteral(hired) : QStringLiteral("NULL")));
    }
    // Adds a CONFIG row through bound parameters; the value is always 'v'.
    void addConfig(const QString& program, const QString& section, const QString& key)
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,'v')"),
            {program, section, key});
    }
    // Fills the record-page editor bound to a field with setText, so no key events are sent. A
    // field without a QLineEdit editor fails the test and names the field.
    void type(CodeTableForm* f, const QString& field, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(f->binder(field)->editor());
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setText(text);
    }
    // Error-kind messages that the code under test reported through the scripted io.
    QStringList errors() const { return io.texts(Kind::Error); }

    // The GUI io handed to the context. Members are destroyed in reverse order, so it outlives the
    // context declared after it.
    GuiUserIo gui;
    std::unique_ptr<AppContext> context;
    // The currently shown form. Resetting it closes the form, so the next show reads the
    // definition file anew.
    std::unique_ptr<QWidget> holder;
};

// The first show writes the definition file from the designed columns and defaults; a later show
// repairs keys that were removed, emptied or made unreadable.
TEST_P(CodeTableFormTest, DefinitionFileIsCreatedFromTheDesignedGridAndFillsItselfIn)
{
    // There must be no definition file before the first show, otherwise this would test reading
    // rather than creating it.
    ASSERT_FALSE(QFile::exists(tnm(QStringLiteral("FPersonL"))));
    CodeTableForm* f = persons();
    // "FPersonList" cut to its first 8 characters.
    ASSERT_TRUE(QFile::exists(tnm(QStringLiteral("FPersonL"))));
    IniFile ini(tnm(QStringLiteral("FPersonL")));
    ASSERT_TRUE(ini.load());
    // The key order in "Alanlar" follows addColumn, and in "Zorunlu Alanlar" it follows
    // addRequired.
    EXPECT_EQ(ini.keys(QStringLiteral("Alanlar")), (QStringList{"SICILID", "ADI", "SOYADI", "ISEGIRIS"}));
    EXPECT_EQ(ini.value(QStringLiteral("Alanlar"), QStringLiteral("ADI"), {}), u8("Adı,120"));
    EXPECT_EQ(ini.keys(QStringLiteral("Zorunlu Alanlar")), (QStringList{"SOYADI", "ADI"}));
    // The defaults read on the first show are written back.
    const std::pair<const char*, const char*> defaults[] = {{"Tarih Filitresi Aktif", "0"},
                                                            {"Tablodaki Tarih Alaninin Adi", "TARIH"},
                                                            {"Listeden Bilgi Girilemesin", "0"}};
    // Each default is read back from the "Genel" section; the streamed key names the failing
    // entry.
    for (const auto& [key, value] : defaults)
        EXPECT_EQ(ini.value(QStringLiteral("Genel"), u8(key), {}), QString::fromLatin1(value)) << key;
    EXPECT_EQ(ini.value(u8("Başlık"), u8("Liste Başlığı"), {}), QStringLiteral("Personel"));
    EXPECT_EQ(ini.value(QStringLiteral("Max"), u8("Açılırken Max Kayıt"), {}), QStringLiteral("1000"));
    EXPECT_EQ(ini.value(QStringLiteral("Raporlar"), QStringLiteral("FPersonList Formu"), {}),
              QStringLiteral("FPersonList"));
    // The grid shows the file's columns in its order, captions and widths.
    QHeaderView* header = f->grid()->horizontalHeader();
    // fieldIndex is the dataset's column, i.e. the logical section. Visual index 1 shows that ADI
    // sits second on screen, as the file orders it.
    const int adi = f->main().fieldIndex(QStringLiteral("ADI"));
    EXPECT_EQ(header->visualIndex(adi), 1);
    EXPECT_EQ(header->sectionSize(adi), 120);
    EXPECT_EQ(f->grid()->model()->headerData(adi, Qt::Horizontal).toString(), u8("Adı"));
    // GOREVI is a PSICIL column that the file does not list, so its section stays hidden.
    EXPECT_TRUE(header->isSectionHidden(f->main().fieldIndex(QStringLiteral("GOREVI"))));
    // The find label takes the caption of the first list column, and the find button prefixes it
    // with "&Bul  ".
    EXPECT_EQ(f->findLabel()->text(), QStringLiteral("Sicil"));
    EXPECT_EQ(f->findButton()->text(), QStringLiteral("&Bul  Sicil"));
    // Closes the form so the file can be changed by hand and read again on the next show.
    holder.reset();

    // A key removed by hand, or emptied, comes back with its default on the next show.
    ASSERT_TRUE(ini.load());
    // Three kinds of damage: a removed key, an emptied value, and a width "xx" that is not a
    // number.
    ini.remove(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"));
    ini.setValue(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), QString());
    ini.setValue(QStringLiteral("Alanlar"), QStringLiteral("SOYADI"), QStringLiteral("Soy,xx"));
    ASSERT_TRUE(ini.save());
    // persons() resets holder again, so this is a second, independent show that reads the changed
    // file.
    f = persons();
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"), {}),
              QStringLiteral("TARIH"));
    EXPECT_EQ(ini.value(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), {}),
              QStringLiteral("0"));
    // A width that does not read counts as 30.
    EXPECT_EQ(f->grid()->horizontalHeader()->sectionSize(f->main().fieldIndex(QStringLiteral("SOYADI"))), 30);
}

// KonfigForm ships its definition among the resources; the first show copies it into the data
// folder and fills missing defaults into the copy only.
TEST_P(CodeTableFormTest, ShippedDefinitionIsCopiedToTheDataFolder)
{
    // The screen's object name is also its definition file name, so the copy is FKonfig.tnm.
    KonfigForm* f = show(new KonfigForm(*context));
    EXPECT_EQ(f->objectName(), QStringLiteral("FKonfig"));
    ASSERT_TRUE(QFile::exists(tnm(QStringLiteral("FKonfig"))));
    EXPECT_EQ(f->definition().listTitle, QStringLiteral("Konfigurasyon"));
    EXPECT_EQ(f->definition().recordTitle, QStringLiteral("Konfigurasyon Parametresi"));
    // The required list comes back as names joined with a trailing comma each.
    EXPECT_EQ(f->definition().requiredList(), QStringLiteral("SECTIONSTR,KEYNAME,"));
    EXPECT_EQ(f->titleLabel()->text(), QStringLiteral("Konfigurasyon"));
    // The copy is the user's to change; the shipped file stays as it was.
    IniFile copy(tnm(QStringLiteral("FKonfig")));
    ASSERT_TRUE(copy.load());
    EXPECT_EQ(copy.value(QStringLiteral("Max"), u8("Açılırken Max Kayıt"), {}), QStringLiteral("1000"));
    // The shipped file under the resource path is read for comparison; it must still lack the Max
    // key that the copy gained.
    IniFile shipped(env().folders.resourcePath(QStringLiteral("Tnm/FKonfig.tnm")));
    ASSERT_TRUE(shipped.load());
    // Without a default, value returns an empty optional when the key is absent.
    EXPECT_FALSE(shipped.value(QStringLiteral("Max"), u8("Açılırken Max Kayıt")).has_value());
}

// Ekle, Yenile, Cogalt and KayitSil each change PSICIL and leave one LOG row tagged with their
// operation.
TEST_P(CodeTableFormTest, AddEditDuplicateAndDeleteGoThroughTheRecordDataset)
{
    // Counts LOG rows for PSICIL with one operation. The column is named TABLE, so its name goes
    // through Dialect::name like the other identifiers here.
    const auto logRows = [&](const char* operation) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE %1 = 'PSICIL' AND ISLEM = '%2'")
                          .arg(Dialect::of(db().kind()).name(QStringLiteral("TABLE")),
                               QString::fromLatin1(operation)))
            .toInt();
    };
    CodeTableForm* f = persons();
    // Ekle opens the record page in insert state with the BtnKaydet command enabled.
    ASSERT_TRUE(f->Ekle());
    EXPECT_EQ(f->currentPage(), CodeTableForm::RecordPage);
    EXPECT_TRUE(f->command(QStringLiteral("BtnKaydet"))->isEnabled());
    type(f, QStringLiteral("ADI"), QStringLiteral("Ayse"));
    type(f, QStringLiteral("SOYADI"), QStringLiteral("Kaya"));
    // A successful Kaydet posts the record and returns to the list page, and the count label
    // follows the new row count.
    ASSERT_TRUE(f->Kaydet());
    EXPECT_EQ(f->currentPage(), CodeTableForm::ListPage);
    const int id = scalar(QStringLiteral("SELECT SICILID FROM PSICIL WHERE ADI='Ayse'")).toInt();
    EXPECT_GT(id, 0); // drawn from SAYACLAR
    EXPECT_EQ(logRows("EKLE"), 1);
    EXPECT_EQ(f->countLabel()->text(), u8("Toplam : 1 Kayıt"));

    // Yenile edits the current row; the list holds only the row just added, so it edits that one.
    ASSERT_TRUE(f->Yenile());
    type(f, QStringLiteral("SOYADI"), QStringLiteral("Demir"));
    ASSERT_TRUE(f->Kaydet());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYADI FROM PSICIL WHERE SICILID=%1").arg(id)).toString(),
              QStringLiteral("Demir"));
    EXPECT_EQ(logRows("YENILE"), 1);

    // Cogalt starts a new record from the current one. After Kaydet two rows carry the same names
    // under different ids.
    ASSERT_TRUE(f->Cogalt());
    ASSERT_TRUE(f->Kaydet());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL WHERE ADI='Ayse' AND SOYADI='Demir'")).toInt(), 2);

    // With no selection and the first row current, the delete acts on that one row, hence the "1
    // Adet" in the question.
    f->grid()->clearSelection();
    f->main().moveTo(0);
    // Queues a yes answer and the exact question expected; allAnswered below checks that the
    // question was actually asked.
    io.expectConfirm(true, u8("1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    ASSERT_TRUE(f->KayitSil());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL")).toInt(), 1);
    EXPECT_EQ(logRows("SIL"), 1);
    EXPECT_TRUE(io.allAnswered());
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'|').toStdString();

    // The history lists the current row's audit rows of this table.
    EXPECT_EQ(f->historyFilter(), QStringLiteral("KAYITNO=") +
                                      Dialect::quoteText(f->main().fieldText("SICILID")) +
                                      QStringLiteral(" AND TABLOADI='PSICIL'"));
}

// Behaviour the browser now shares with the standard form: Home and End select the row they reach, and
// a save or delete tells the other screens' pick lists that the table changed.
TEST_P(CodeTableFormTest, SharedListKeysAndChangeNoticesOfTheStandardForm)
{
    // Three rows, so End reaches row 2 and Home row 0.
    addPerson(1, QStringLiteral("Ayse"));
    addPerson(2, QStringLiteral("Bora"));
    addPerson(3, QStringLiteral("Cem"));
    CodeTableForm* f = persons();
    QStringList changed;
    // Records every table name announced on the shared events object while the test runs.
    QObject::connect(&context->events, &AppEvents::tableChanged, [&](const QString& t) { changed << t; });
    // Keys are sent to the form itself, not to the grid, so the form's own key handling moves the
    // dataset and selects exactly the reached row.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(f, &end);
    EXPECT_EQ(f->main().currentRow(), 2);
    ASSERT_EQ(f->grid()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(f->grid()->selectionModel()->selectedRows().first().row(), 2);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(f, &home);
    EXPECT_EQ(f->main().currentRow(), 0);

    // One Kaydet after Yenile and one confirmed KayitSil must each announce PSICIL once, giving
    // the two entries checked below.
    ASSERT_TRUE(f->Yenile());
    ASSERT_TRUE(f->Kaydet());
    io.expectConfirm(true);
    ASSERT_TRUE(f->KayitSil());
    EXPECT_EQ(changed, (QStringList{QStringLiteral("PSICIL"), QStringLiteral("PSICIL")}));
}

// Only ADI is filled, so Kaydet stops on SOYADI, which comes first in the required list.
TEST_P(CodeTableFormTest, RequiredFieldEmptyNamesTheFirstAndKeepsTheRecordPage)
{
    CodeTableForm* f = persons();
    ASSERT_TRUE(f->Ekle());
    type(f, QStringLiteral("ADI"), QStringLiteral("Ali"));
    // A failed save returns false, keeps the record page and the insert state, and writes nothing.
    EXPECT_FALSE(f->Kaydet());
    // "Zorunlu Alanlar" order: SOYADI before ADI, and only the first empty one is named.
    EXPECT_EQ(
        errors(),
        QStringList{u8("SOYADI Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz")});
    EXPECT_EQ(f->currentPage(), CodeTableForm::RecordPage);
    EXPECT_EQ(f->main().state(), TDDSet::State::Insert);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL")).toInt(), 0);
    // Filling the missing field in the same pending insert is enough for the next Kaydet to
    // succeed.
    type(f, QStringLiteral("SOYADI"), QStringLiteral("Veli"));
    EXPECT_TRUE(f->Kaydet());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL")).toInt(), 1);
}

// What is typed into a column's search box becomes a WHERE condition, according to the column's
// type and an optional leading operator.
TEST_P(CodeTableFormTest, SearchBoxesBecomeConditions)
{
    // Hire dates around a leap day: 29.02.2024 is a real date, while 31.02.2024 below is not.
    addPerson(1, QStringLiteral("Ayse"), QDate(2024, 2, 29));
    addPerson(2, QStringLiteral("Aysel"), QDate(2024, 3, 1));
    addPerson(3, QStringLiteral("Mehmet"), QDate(2024, 3, 2));
    CodeTableForm* f = persons();
    const Dialect& d = Dialect::of(db().kind());
    // One typed entry: the column, the text, the single condition expected and the rows the list
    // must then hold.
    struct Case
    {
        const char* field;
        const char* typed;
        QString condition; // empty: the column gives none
        int rows;
    };
    // Dates are typed as dd.MM.yyyy and numbers compare with a leading operator. Plain text
    // becomes a case-folded prefix LIKE through UPPER_TR, and "=" asks for an exact match. An
    // invalid date or a non-number gives no condition. A typed quote is doubled inside the
    // literal, so the last entry stays one LIKE pattern and matches no row.
    const Case cases[] = {
        {"ISEGIRIS", ">=01.03.2024", d.name("ISEGIRIS") + " >= " + d.dateLiteral(QDate(2024, 3, 1)), 2},
        {"ISEGIRIS", "29.02.2024", d.name("ISEGIRIS") + " = " + d.dateLiteral(QDate(2024, 2, 29)), 1},
        {"ISEGIRIS", "31.02.2024", {}, 3},
        {"SICILID", "1a", {}, 3},
        {"SICILID", "<>2", d.name("SICILID") + " <> 2", 2},
        {"ADI", "ays", "UPPER_TR(ADI) LIKE UPPER_TR('ays%')", 2},
        {"ADI", "=Ayse", "ADI = 'Ayse'", 1},
        {"ADI", "x' OR '1'='1", "UPPER_TR(ADI) LIKE UPPER_TR('x'' OR ''1''=''1%')", 0},
    };
    // Each case starts from empty boxes, so conditions never carry over from the previous entry.
    for (const Case& c : cases) {
        f->clearSearch();
        f->search(QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
        const QString sql = f->main().sql();
        // With no condition the list opens with its default top of 1000 rows as LIMIT; any
        // condition lifts the limit.
        if (c.condition.isEmpty()) {
            EXPECT_TRUE(f->searchConditions().isEmpty()) << c.typed;
            EXPECT_TRUE(sql.contains(QStringLiteral("LIMIT 1000"))) << sql.toStdString();
        } else {
            EXPECT_EQ(f->searchConditions(), QStringList{c.condition}) << c.typed;
            EXPECT_TRUE(sql.contains(QStringLiteral(" WHERE ") + c.condition)) << sql.toStdString();
            EXPECT_FALSE(sql.contains(QStringLiteral("LIMIT"))) << sql.toStdString();
        }
        EXPECT_EQ(f->main().rowCount(), c.rows) << c.typed;
    }
    // Two boxes join with AND; a double click on the search row empties them all.
    f->search(QStringLiteral("ADI"), QStringLiteral("ays"));
    f->search(QStringLiteral("SICILID"), QStringLiteral(">1"));
    EXPECT_EQ(f->main().rowCount(), 1);
    // A double click on the search row empties every box and reloads the full list.
    QTest::mouseDClick(f->searchRow(), Qt::LeftButton);
    EXPECT_EQ(f->main().rowCount(), 3);
    EXPECT_TRUE(f->searchBox(QStringLiteral("ADI"))->text().isEmpty());
    // Each box carries a tooltip ending in its field name.
    EXPECT_EQ(f->searchBox(QStringLiteral("ADI"))->toolTip(),
              u8("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ADI"));
    EXPECT_TRUE(errors().isEmpty());
}

// The opening top limits the list only while no box filters, and the count label warns once the
// row count reaches that top.
TEST_P(CodeTableFormTest, TopOnlyWhileNothingFiltersAndTheCountWarnsAtTheListSize)
{
    // Four rows against a top of three, so the limit visibly cuts the list.
    for (int id = 1; id <= 4; ++id)
        addPerson(id, QStringLiteral("P%1").arg(id));
    // The first show creates the definition file, which writeTnm then edits.
    persons();
    holder.reset();
    writeTnm(QStringLiteral("FPersonL"), QStringLiteral("Max"), u8("Açılırken Max Kayıt"),
             QStringLiteral("3"));
    // The Max value 3 becomes listSize, the dataset's eTop and "LIMIT 3" in the SQL.
    CodeTableForm* f = persons();
    EXPECT_EQ(f->listSize(), 3);
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("LIMIT 3"))) << f->main().sql().toStdString();
    EXPECT_EQ(f->main().eTop, QStringLiteral("3"));
    EXPECT_EQ(f->main().rowCount(), 3);
    // Three rows at a top of three: the label tells the user to filter with % to see all.
    EXPECT_EQ(f->countLabel()->text(), u8("İlk 3 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    // "%" matches every name but still counts as a filter, so the top and LIMIT go away and all
    // four rows load.
    f->search(QStringLiteral("ADI"), QStringLiteral("%"));
    EXPECT_FALSE(f->main().sql().contains(QStringLiteral("LIMIT")));
    EXPECT_TRUE(f->main().eTop.isEmpty());
    EXPECT_EQ(f->countLabel()->text(), u8("Toplam : 4 Kayıt"));
    // The search is case-insensitive: "p2" finds P2.
    f->search(QStringLiteral("ADI"), QStringLiteral("p2"));
    EXPECT_EQ(f->countLabel()->text(), u8("Toplam : 1 Kayıt"));
}

// Clicking a title sorts the list by that one column. Clicking the same title again drops the sort
// and falls back to eOrder.
TEST_P(CodeTableFormTest, TitleClickSortsByOneColumnAndASecondClickUnmarks)
{
    addPerson(1, QStringLiteral("Zeki"));
    addPerson(2, QStringLiteral("Ali"));
    CodeTableForm* f = persons();
    const int adi = f->main().fieldIndex(QStringLiteral("ADI"));
    const int soyadi = f->main().fieldIndex(QStringLiteral("SOYADI"));
    // Sorting by ADI puts Ali (id 2) ahead of Zeki (id 1).
    f->sortByColumn(adi);
    EXPECT_EQ(f->sortField(), QStringLiteral("ADI"));
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("ORDER BY ADI "))) << f->main().sql().toStdString();
    EXPECT_EQ(f->main().value(0, adi).toString(), QStringLiteral("Ali"));
    // A second column replaces the first instead of joining it.
    f->sortByColumn(soyadi);
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("ORDER BY SOYADI ")));
    // Clicking SOYADI again while it is the sort field clears the sort.
    f->sortByColumn(soyadi);
    EXPECT_TRUE(f->sortField().isEmpty());
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("ORDER BY SICILID ")));
    // Back on SICILID order, Zeki (id 1) comes first again.
    EXPECT_EQ(f->main().value(0, adi).toString(), QStringLiteral("Zeki"));
}

// Quick find, group tabs and the functions menu all come from sections of the definition file.
TEST_P(CodeTableFormTest, QuickFindGroupTabsAndFunctionsFromTheDefinition)
{
    addPerson(1, QStringLiteral("Ayse"));
    addPerson(2, u8("İsmail"));
    addPerson(3, QStringLiteral("Mehmet"));
    persons();
    holder.reset();
    const QString file = QStringLiteral("FPersonL");
    writeTnm(file, QStringLiteral("Ilk Formdaki Tab Ayarlari"), QStringLiteral("Tab de kullanilacak Alan"),
             QStringLiteral("ADI"));
    // In the tab section, the "Tab de kullanilacak Alan" key names the column, and numbered keys
    // give the tab values.
    writeTnm(file, QStringLiteral("Ilk Formdaki Tab Ayarlari"), QStringLiteral("1"), QStringLiteral("Ayse"));
    writeTnm(file, QStringLiteral("Ilk Formdaki Tab Ayarlari"), QStringLiteral("2"), u8("Mehmet: muhasebe"));
    // A "Fonksiyonlar" key becomes an action's caption, and its value becomes the tooltip.
    writeTnm(file, QStringLiteral("Fonksiyonlar"), u8("Toplu Güncelle"), u8("Seçili kayıtları günceller"));
    CodeTableForm* f = persons();

    // Quick find on the first list column (SICILID), and on names after a change of layout.
    EXPECT_TRUE(f->Bul(QStringLiteral("3")));
    // Bul searched the first list column, SICILID, and made the row with id 3 current.
    EXPECT_EQ(f->main().currentRow(), 2);

    // Three tabs: the first shows the unfiltered list, followed by the two numbered values with
    // "&N " prefixed to the text.
    ASSERT_TRUE(f->groupTabs()->isVisible());
    EXPECT_EQ(f->groupTabs()->count(), 3);
    EXPECT_EQ(f->groupTabs()->tabText(2), u8("&2 Mehmet: muhasebe"));
    // The tab whose text is the whole value "Mehmet: muhasebe" still narrows the list to the
    // single Mehmet row, without any LIMIT.
    f->groupTabs()->setCurrentIndex(2);
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("ADI")), QStringLiteral("Mehmet"));
    EXPECT_FALSE(f->main().sql().contains(QStringLiteral("LIMIT")));
    // Going back to the first tab restores all three rows.
    f->groupTabs()->setCurrentIndex(0);
    EXPECT_EQ(f->main().rowCount(), 3);

    // Looks the action up by its caption; a missing function returns null.
    QAction* fn = f->function(u8("Toplu Güncelle"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn->toolTip(), u8("Seçili kayıtları günceller"));
    EXPECT_TRUE(f->functionsMenu()->menuAction()->isVisible());
    QString triggered;
    // Triggering an action only emits functionTriggered with its caption; what the function does
    // is up to the connected receiver.
    QObject::connect(f, &CodeTableForm::functionTriggered,
                     [&](const QString& caption) { triggered = caption; });
    fn->trigger();
    EXPECT_EQ(triggered, u8("Toplu Güncelle"));
}

// FormTasariminiKaydet writes the grid's current layout back to "Alanlar": new widths are kept,
// and a column made too narrow is dropped.
TEST_P(CodeTableFormTest, ColumnLayoutIsStoredInTheDefinitionFile)
{
    CodeTableForm* f = persons();
    QHeaderView* header = f->grid()->horizontalHeader();
    // The width of 222 must reach the file as "Adı,222".
    header->resizeSection(f->main().fieldIndex(QStringLiteral("ADI")), 222);
    header->resizeSection(f->main().fieldIndex(QStringLiteral("SOYADI")), 8); // too narrow to keep
    // At a width of 8, SOYADI leaves the file, its section is hidden and its search box is
    // removed.
    f->FormTasariminiKaydet();
    IniFile ini(tnm(QStringLiteral("FPersonL")));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.keys(QStringLiteral("Alanlar")), (QStringList{"SICILID", "ADI", "ISEGIRIS"}));
    EXPECT_EQ(ini.value(QStringLiteral("Alanlar"), QStringLiteral("ADI"), {}), u8("Adı,222"));
    EXPECT_TRUE(header->isSectionHidden(f->main().fieldIndex(QStringLiteral("SOYADI"))));
    EXPECT_EQ(f->searchBox(QStringLiteral("SOYADI")), nullptr);
}

// The column chooser rewrites the file's columns and spreads the grid width over the chosen
// columns.
TEST_P(CodeTableFormTest, ColumnChooserSharesTheGridWidth)
{
    CodeTableForm* f = persons();
    // The timer fires once the chooser's modal loop runs. It acts only when the active modal is
    // FKolonDizayn, so a different modal is left alone.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // Anything other than the column designer is left untouched.
        if (!modal || modal->objectName() != QStringLiteral("FKolonDizayn"))
            return;
        auto* available = modal->findChild<QListWidget*>(QStringLiteral("LBAlanlar"));
        auto* chosen = modal->findChild<QListWidget*>(QStringLiteral("LBSecilenler"));
        // SOYADI goes out, GOREVI comes in at the end.
        for (QListWidget* list : {available, chosen})
            list->clearSelection();
        // Selection is cleared in both lists first, so each button moves only the one item
        // selected for it.
        chosen->findItems(QStringLiteral("SOYADI"), Qt::MatchExactly).first()->setSelected(true);
        modal->findChild<QPushButton*>(QStringLiteral("BSol"))->click();
        available->clearSelection();
        available->findItems(QStringLiteral("GOREVI"), Qt::MatchExactly).first()->setSelected(true);
        modal->findChild<QPushButton*>(QStringLiteral("BSag"))->click();
        static_cast<QDialog*>(modal)->accept();
    });
    // KolonSec asks for the system password, which the scripted io answers.
    io.expectPassword(QString(), QStringLiteral("System Password"));
    // The width is read before KolonSec because the shares below are computed from it.
    const int width = f->grid()->width();
    // Runs the chooser's modal loop, during which the timer above does the choosing.
    f->KolonSec();
    EXPECT_TRUE(io.allAnswered());
    IniFile ini(tnm(QStringLiteral("FPersonL")));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.keys(QStringLiteral("Alanlar")), (QStringList{"SICILID", "ADI", "ISEGIRIS", "GOREVI"}));
    // Each column shown before GOREVI is expected at (width - 39) / 4, and GOREVI gets the
    // remainder, width - 3 * share - 45. For a grid 1000 wide: share = 961 / 4 = 240, and GOREVI
    // gets 1000 - 720 - 45 = 235.
    const int share = (width - 39) / 4;
    EXPECT_EQ(ini.value(QStringLiteral("Alanlar"), QStringLiteral("ADI"), {}),
              u8("Adı,") + QString::number(share));
    // The newly added column reaches the file with its field name as caption.
    EXPECT_EQ(ini.value(QStringLiteral("Alanlar"), QStringLiteral("GOREVI"), {}),
              QStringLiteral("GOREVI,") + QString::number(width - 3 * share - 45));
    EXPECT_FALSE(
        f->grid()->horizontalHeader()->isSectionHidden(f->main().fieldIndex(QStringLiteral("GOREVI"))));
    EXPECT_NE(f->searchBox(QStringLiteral("GOREVI")), nullptr);
}

// The date filter, which the file switches on for a named date column, behaves differently in the
// two variants.
TEST_P(CodeTableFormTest, DateFilterOfBothVariants)
{
    // The clock is fixed so that "today" is 10.05.2024, matching the Bugun row.
    clock().setToday(QDate(2024, 5, 10));
    addPerson(1, QStringLiteral("Bugun"), QDate(2024, 5, 10));
    addPerson(2, QStringLiteral("Dun"), QDate(2024, 5, 9));
    persons();
    holder.reset();
    // Both keys must be written before the next show, which turns the filter on for ISEGIRIS.
    writeTnm(QStringLiteral("FPersonL"), QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"),
             QStringLiteral("1"));
    writeTnm(QStringLiteral("FPersonL"), QStringLiteral("Genel"),
             QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("ISEGIRIS"));
    const Dialect& d = Dialect::of(db().kind());

    // Ado: the date column's box starts on today; unticking empties it.
    CodeTableForm* f = persons();
    // In the Ado variant the filter lives in the column's search box, which starts on today's
    // date, so one row shows.
    ASSERT_TRUE(f->dateFilterBox()->isVisible());
    EXPECT_EQ(f->dateFilterBox()->text(), u8("Tari&h Filtresi Var"));
    EXPECT_EQ(f->searchBox(QStringLiteral("ISEGIRIS"))->text(), QStringLiteral("10.05.2024"));
    ASSERT_EQ(f->main().rowCount(), 1);
    // Up in the date box moves the date back one day, and Return applies it, leaving the Dun row.
    QTest::keyClick(f->searchBox(QStringLiteral("ISEGIRIS")), Qt::Key_Up);
    QTest::keyClick(f->searchBox(QStringLiteral("ISEGIRIS")), Qt::Key_Return);
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("ADI")), QStringLiteral("Dun"));
    // Unticking the box empties the date search box and reloads both rows.
    f->dateFilterBox()->setChecked(false);
    EXPECT_TRUE(f->searchBox(QStringLiteral("ISEGIRIS"))->text().isEmpty());
    EXPECT_EQ(f->main().rowCount(), 2);
    holder.reset();

    // Dao: the title panel's box and picker give the condition, so the list opens on today.
    f = persons(CodeTableForm::Variant::Dao);
    // In the Dao variant a separate checkbox and date picker supply the condition, and the list
    // opens filtered on today without any LIMIT.
    EXPECT_EQ(f->dateFilterBox()->text(), u8("&Tarih Filitresi"));
    EXPECT_TRUE(f->dateFilterBox()->isChecked());
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral(" ISEGIRIS = ") + d.dateLiteral(QDate(2024, 5, 10))))
        << f->main().sql().toStdString();
    EXPECT_FALSE(f->main().sql().contains(QStringLiteral("LIMIT")));
    EXPECT_EQ(f->main().rowCount(), 1);
    // Changing the picker re-filters at once, with no Return needed.
    f->datePicker()->setDate(QDate(2024, 5, 9));
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("ADI")), QStringLiteral("Dun"));
    // Unticking removes the date condition, and both rows show again.
    f->dateFilterBox()->setChecked(false);
    EXPECT_EQ(f->main().rowCount(), 2);
    EXPECT_EQ(f->command(QStringLiteral("AFilitre"))->text(), QStringLiteral("&Filitrele"));
}

// KonfigForm always limits CONFIG to rows of the program name REDAZ, joins any caller filter to
// that condition, and empties the settings cache on close.
TEST_P(CodeTableFormTest, KonfigShowsOnlyProgramRowsAndKeepsTheCallersFilter)
{
    addConfig(QStringLiteral("REDAZ"), QStringLiteral("AJANDA"), QStringLiteral("Renk"));
    addConfig(QStringLiteral("REDAZ"), QStringLiteral("Genel"), QStringLiteral("Diger"));
    addConfig(QStringLiteral("BASKA"), QStringLiteral("AJANDA"), QStringLiteral("Renk"));
    // The screen is built through the same registry the application uses, under the key TFKonfig.
    ScreenRegistry registry;
    registerStandardScreens(registry);
    ASSERT_TRUE(registry.contains(QStringLiteral("TFKonfig")));
    // The form is created unparented and owned by w, so resetting w below destroys it.
    std::unique_ptr<QWidget> w(registry.create(QStringLiteral("TFKonfig"), *context, nullptr));
    auto* f = dynamic_cast<KonfigForm*>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Konfigurasyon"));
    // mainFilter gives back only the caller's part, while eFilter holds the program condition
    // joined with AND.
    f->setMainFilter(QStringLiteral("SECTIONSTR='AJANDA'"));
    EXPECT_EQ(f->mainFilter(), QStringLiteral("SECTIONSTR='AJANDA'"));
    // Of the three rows only REDAZ/AJANDA passes: BASKA fails the program condition and Genel
    // fails the caller's.
    EXPECT_EQ(f->main().eFilter, QStringLiteral(" PROGNAME = 'REDAZ' AND SECTIONSTR='AJANDA'"));
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldText(QStringLiteral("PROGNAME")), QStringLiteral("REDAZ"));
    EXPECT_TRUE(f->main().sql().contains(QStringLiteral("ORDER BY PROGNAME,SECTIONSTR,KEYNAME")));
    // With the caller's filter cleared, every row shown is still a REDAZ row, and all of them are
    // shown.
    f->setMainFilter({});
    f->reopenMain();
    for (int r = 0; r < f->main().rowCount(); ++r)
        EXPECT_EQ(f->main().value(r, f->main().fieldIndex(QStringLiteral("PROGNAME"))).toString(),
                  QStringLiteral("REDAZ"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='REDAZ'")).toInt(),
              f->main().rowCount());

    // Closing empties the settings cache.
    settings().ReadSetting(QStringLiteral("Genel"), QStringLiteral("Cached"), QStringLiteral("a"));
    // The value is changed behind the cache. Reading 'b' after the close relies on the first read
    // having left a Cached row in CONFIG that this UPDATE can change.
    exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='b' WHERE KEYNAME='Cached'"));
    // Destroying the form empties the settings cache, so the next read goes back to the table.
    w.reset();
    EXPECT_EQ(settings().ReadSetting(QStringLiteral("Genel"), QStringLiteral("Cached"), QStringLiteral("a")),
              QStringLiteral("b"));
}

// The main window's openers show a CodeTableForm modally and return only when it closes.
TEST_P(CodeTableFormTest, MainWindowOpenersShowTheBrowser)
{
    addPerson(5, QStringLiteral("Ayse"));
    addPerson(6, QStringLiteral("Veli"));
    exec(
        QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN, VDNO) VALUES (1, 'A', 'A Ltd', '123')"));
    exec(
        QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN, VDNO) VALUES (2, 'B', 'B Ltd', '456')"));
    // The company screen is expected to show only the active company, id 2, whose KISAADI is 'B'.
    services().session().activeCompany = 2;
    registerStandardScreens(context->screens);
    MainWindow window(*context);
    QString seen;
    // Runs inside the modal loop and records object name, caption, row count and the first row's
    // ADI, or KISAADI on company screens. It then closes the form through its Kapat command, which
    // ends the loop.
    auto inspect = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* form = modal ? modal->findChild<CodeTableForm*>() : nullptr;
        if (!form)
            return;
        seen = form->objectName() + u'|' + form->caption() + u'|' + QString::number(form->main().rowCount()) +
               u'|' +
               form->main().fieldText(form->main().fieldIndex(QStringLiteral("ADI")) >= 0
                                          ? QStringLiteral("ADI")
                                          : QStringLiteral("KISAADI"));
        form->command(QStringLiteral("Kapat"))->trigger();
    };
    // A timer is set before each opener call, because the call blocks in the modal loop until
    // inspect closes it.
    QTimer::singleShot(0, inspect);
    // A table name and a filter open the generic FGeneric screen, captioned "<table> Listesi",
    // with only SICILID 6.
    window.OpenCodeTable(QStringLiteral("PSICIL"), QStringLiteral("SICILID=6"));
    EXPECT_EQ(seen, QStringLiteral("FGeneric|PSICIL Listesi|1|Veli"));
    // The generic screen keeps one definition file per caption.
    EXPECT_TRUE(QFile::exists(tnm(QStringLiteral("PSICIL L"))));

    QTimer::singleShot(0, inspect);
    // A SELECT as source gives the same caption as the plain table name, and the extra filter
    // leaves only Ayse.
    window.OpenCodeTable(QStringLiteral("SELECT SICILID, ADI FROM PSICIL WHERE SICILID>0"),
                         QStringLiteral("ADI='Ayse'"));
    EXPECT_EQ(seen, QStringLiteral("FGeneric|PSICIL Listesi|1|Ayse"));

    // The E-Bildirge menu's command reaches it.
    QAction* firmaz = window.action(u8("Firma Zorunlu Bilgileri"));
    ASSERT_NE(firmaz, nullptr);
    ASSERT_TRUE(firmaz->isEnabled());
    QTimer::singleShot(0, inspect);
    // The company command opens FFIRMAZ, which writes its own definition file.
    firmaz->trigger();
    EXPECT_EQ(seen, QStringLiteral("FFIRMAZ|FIRMAZ|1|B"));
    EXPECT_TRUE(QFile::exists(tnm(QStringLiteral("FFIRMAZ"))));
}

// YetkiTanimlari opens the screen registered as TFYetkiT, passing a filter built from this form's
// caption, and does nothing when no such screen is registered.
TEST_P(CodeTableFormTest, RightsEditorOpensFilteredWhenRegistered)
{
    struct RightsEditor : QWidget, OpenableScreen
    {
        void setMainFilter(const QString& filter) override { seen = filter; }
        QString seen;
    };
    QString filter;
    CodeTableForm* f = persons();
    // With nothing registered no password is asked, so the empty io queue still counts as all
    // answered.
    f->YetkiTanimlari(); // nothing registered: nothing happens, no password asked
    EXPECT_TRUE(io.allAnswered());
    // The factory parents the editor to the given widget and closes the modal from a timer once it
    // runs. The captured filter reference stays valid because YetkiTanimlari returns only after
    // that close.
    context->screens.add(QStringLiteral("TFYetkiT"), QStringLiteral("Yetkiler"),
                         [&](AppContext&, QWidget* parent) -> QWidget* {
                             auto* editor = new RightsEditor;
                             editor->setParent(parent);
                             QTimer::singleShot(0, [editor, &filter] {
                                 filter = editor->seen;
                                 if (QWidget* modal = QApplication::activeModalWidget())
                                     modal->close();
                             });
                             return editor;
                         });
    // Once a screen is registered, opening it asks for the system password first.
    io.expectPassword(QString(), QStringLiteral("System Password"));
    f->YetkiTanimlari();
    // The filter names both this form's caption and its caption with " Menu" added.
    EXPECT_EQ(filter, QStringLiteral("(FORM='Personel' OR FORM='Personel Menu')"));
    EXPECT_TRUE(io.allAnswered());
}

// With the security switch on, a user whose YETKISI is 2 may add rows but neither edit nor delete
// them.
TEST_P(CodeTableFormTest, RightsFollowTheUserLevel)
{
    const QString user = Dialect::of(db().kind()).name(QStringLiteral("USER"));
    // The user table's name goes through Dialect::name. The bound values are code, name, empty
    // group, level 2 and empty password, with YGRUBU fixed at 0 in the SQL.
    services().RunSql2(
        QStringLiteral("INSERT INTO %1 (KODU, ADI, GRUBU, YETKISI, YGRUBU, SIFRESI) VALUES (?,?,?,?,0,?)")
            .arg(user),
        {QStringLiteral("IKI"), QStringLiteral("IKI"), QString(), 2, QString()});
    // The switch is read from settings, so loadRightsSwitch must run after the write and before
    // the login.
    settings().WriteSetting(QStringLiteral("Yetkilendirme"), u8("Güvenlik Sistemi Devrede"),
                            QStringLiteral("1"));
    context->users.loadRightsSwitch();
    context->users.Login(QStringLiteral("IKI"), QString());
    addPerson(1, QStringLiteral("Ayse"));
    CodeTableForm* f = persons();
    // The command states follow the rights, and calling the commands directly returns false, so
    // the one row survives.
    EXPECT_TRUE(f->command(QStringLiteral("AEkle"))->isEnabled());
    EXPECT_FALSE(f->command(QStringLiteral("AYenile"))->isEnabled());
    EXPECT_FALSE(f->command(QStringLiteral("ASil"))->isEnabled());
    EXPECT_FALSE(f->Yenile());
    EXPECT_FALSE(f->KayitSil());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PSICIL")).toInt(), 1);
}

// Closing the window that holds the form posts an edit still pending; if the post fails, the edit
// is given up and the form ends in browse state.
TEST_P(CodeTableFormTest, ClosingTheWindowPostsThePendingEdit)
{
    addPerson(1, QStringLiteral("Ayse"));
    // One case per close: the surname typed, the SOYADI expected in the table afterwards and the
    // errors reported.
    struct Case
    {
        const char* surname;
        const char* stored;
        QStringList errors;
    };
    const Case cases[] = {
        {"Kaya", "Kaya", {}},
        {"",
         "Kaya",
         {u8("SOYADI Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz")}},
    };
    // The cases run in order: the second expects the "Kaya" stored by the first, since its empty
    // surname fails the required check and is not stored.
    for (const Case& c : cases) {
        io.clear();
        // The layout parents the form to the dialog, so each iteration's dialog deletes its form
        // when it goes out of scope.
        auto dialog = std::make_unique<QDialog>();
        auto* f = new PersonBrowser(*context);
        auto* l = new QVBoxLayout(dialog.get());
        l->addWidget(f);
        dialog->show();
        QApplication::processEvents();
        ASSERT_TRUE(f->Yenile());
        // An empty surname leaves the required field SOYADI empty, which triggers the error in the
        // second case.
        type(f, QStringLiteral("SOYADI"), QString::fromLatin1(c.surname));
        // Closing the dialog is what triggers the post; no Kaydet is called.
        dialog->close();
        EXPECT_EQ(scalar(QStringLiteral("SELECT SOYADI FROM PSICIL WHERE SICILID=1")).toString(),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(errors(), c.errors);
        // Browse in both cases: after a successful post, and after the failed one is given up.
        EXPECT_EQ(f->main().state(), TDDSet::State::Browse);
    }
}

// Also the scene of the screenshots: with PERSONEL_SHOT_DIR set, the list and record pages are
// saved there as pictures.
TEST_P(CodeTableFormTest, ListAndRecordPages)
{
    // Two Mail rows and one Genel row, so the search for "mai" below keeps two.
    addConfig(QStringLiteral("REDAZ"), QStringLiteral("Mail"), QStringLiteral("Sunucu"));
    addConfig(QStringLiteral("REDAZ"), QStringLiteral("Mail"), QStringLiteral("Port"));
    addConfig(QStringLiteral("REDAZ"), QStringLiteral("Genel"), QStringLiteral("Sirket"));
    // KonfigForm reads its shipped layout, and a reopen keeps the KEYNAME width at 320.
    KonfigForm* f = show(new KonfigForm(*context));
    f->resize(1100, 500);
    QApplication::processEvents();
    // SECTIONSTR is text, so "mai" is a case-folded prefix search matching both Mail rows.
    f->search(QStringLiteral("SECTIONSTR"), QStringLiteral("mai"));
    EXPECT_EQ(f->main().rowCount(), 2);
    // The boxes stand exactly over their columns.
    QLineEdit* box = f->searchBox(QStringLiteral("KEYNAME"));
    ASSERT_NE(box, nullptr);
    // Each search box must sit exactly over its column: same width, and x equal to the grid frame
    // plus the section's viewport position.
    const int column = f->main().fieldIndex(QStringLiteral("KEYNAME"));
    EXPECT_EQ(f->grid()->horizontalHeader()->sectionSize(column),
              320); // the shipped layout, kept by a reopen
    EXPECT_EQ(box->width(), f->grid()->horizontalHeader()->sectionSize(column));
    EXPECT_EQ(box->x(),
              f->grid()->frameWidth() + f->grid()->horizontalHeader()->sectionViewportPosition(column));
    // Pictures are saved only when the variable is set; otherwise the test just checks.
    const QString shots = qEnvironmentVariable("PERSONEL_SHOT_DIR");
    if (!shots.isEmpty())
        f->grab().save(shots + QStringLiteral("/codetable-list.png"));
    // On the record page the title label switches from the list title to the record title.
    ASSERT_TRUE(f->Yenile());
    EXPECT_EQ(f->titleLabel()->text(), QStringLiteral("Konfigurasyon Parametresi"));
    if (!shots.isEmpty())
        f->grab().save(shots + QStringLiteral("/codetable-record.png"));
    // Escape on the record page gives up the edit and returns to the list in browse state.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_EQ(f->currentPage(), CodeTableForm::ListPage);
    EXPECT_EQ(f->main().state(), TDDSet::State::Browse);
    // The quick-find box moves in the list.
    QTest::keyClick(f->findBox(), Qt::Key_End);
    // End in the quick-find box moves the list to its last row, and Up moves it back, with the
    // grid's current index following.
    EXPECT_EQ(f->main().currentRow(), 1);
    QTest::keyClick(f->findBox(), Qt::Key_Up);
    EXPECT_EQ(f->main().currentRow(), 0);
    EXPECT_EQ(f->grid()->currentIndex().row(), 0);
}

// Printing lists the visible columns with their grid captions in grid order, and shows yes/no
// columns as words.
TEST_P(CodeTableFormTest, ListPrintShowsTheVisibleColumnsAsTheGridShowsThem)
{
    auto* f = new PersonBrowser(*context);
    // A fifth column is added before the form is shown, so it counts among the visible columns.
    f->addColumn(QStringLiteral("AKTIF"), QStringLiteral("Aktif"), 50);
    show(f);
    // With no rows, Listele only reports an information message and asks no question.
    f->Listele();
    EXPECT_EQ(io.texts(Kind::Information), QStringList{u8("Yazdırılacak Kayıt Yok ! ")});

    addPerson(1, u8("AYŞE"), QDate(2024, 5, 2));
    addPerson(2, u8("ALİ"));
    addPerson(3, u8("CAN"));
    // AKTIF gets 1, 0 and no value at all, covering all three cells checked below.
    exec(QStringLiteral("UPDATE PSICIL SET AKTIF = 1 WHERE SICILID = 1"));
    exec(QStringLiteral("UPDATE PSICIL SET AKTIF = 0 WHERE SICILID = 2"));
    // Reloads the dataset, since the rows were inserted behind the open form.
    ASSERT_TRUE(f->reopenMain());
    // Rows follow SICILID order, so AYŞE (id 1) comes first and ALİ (id 2) second.
    const gridexport::Table t = f->visibleList();
    EXPECT_EQ(t.headers, (QStringList{u8("Sicil"), u8("Adı"), u8("Soyadı"), u8("Giriş"), u8("Aktif")}));
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[0].value(1), u8("AYŞE"));
    EXPECT_EQ(t.rows[1].value(1), u8("ALİ"));
    // Yes/no columns read as words; an empty one stays empty.
    EXPECT_EQ(t.rows[0].value(4), u8("Evet"));
    // 1 reads as "Evet", 0 as "Hayır", and the row that was never set stays empty.
    EXPECT_EQ(t.rows[1].value(4), u8("Hayır"));
    EXPECT_EQ(t.rows[2].value(4), QString());

    // Declining the question prints nothing.
    io.expectConfirm(false, u8("Personel Yazdırılacaktır. Emin misiniz ? "));
    // The queued "no" answers the print question, so nothing is printed.
    f->Listele();

    // printList writes straight to the given printer, here a PDF file in the database's temporary
    // folder, which must come out larger than 1000 bytes.
    const QString pdf = database().tempPath() + QStringLiteral("/liste.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(f->printList(printer));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// The generic browser takes its title and column captions from the catalogue and sizes its dialog
// to fit its columns inside the main window.
TEST_P(CodeTableFormTest, GenericBrowserShowsCatalogueCaptionsInAWindowFittedToItsColumns)
{
    exec(u8("INSERT INTO SYARDIM (SYARDIM, ACIKLAMA) VALUES ('YAKACAK', 'Kış Yakacak Yardımı Ödemesi')"));
    registerStandardScreens(context->screens);
    // The window is shown at a fixed 1366x768, so the size check below has a fixed bound.
    MainWindow window(*context);
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();
    // What one opening saw before the dialog was rejected.
    struct Seen
    {
        QString title;
        QStringList headers;
        QString findCaption;
        bool columnsShown = false;
        QSize size;
        QStringList iconless;
    };
    auto open = [&](const QString& table) {
        Seen seen;
        // The callback runs with the modal dialog and its form. It records everything, then
        // rejects the dialog so OpenCodeTable returns.
        whenModalShows<CodeTableForm>([&](QDialog* dialog, CodeTableForm* form) {
            seen.title = dialog->windowTitle();
            seen.headers = headerCaptions(form->grid());
            QHeaderView* header = form->grid()->horizontalHeader();
            int columns = 0;
            for (int c = 0; c < header->count(); ++c)
                columns += header->sectionSize(c);
            seen.findCaption = form->findChild<QLabel*>(QStringLiteral("LBul"))->text();
            // sectionSize is 0 for hidden sections, so the sum is the width of the shown columns;
            // the viewport must be at least that wide.
            seen.columnsShown = form->grid()->viewport()->width() >= columns;
            seen.size = dialog->size();
            // Collects visible tool bar commands that have no icon; there must be none.
            for (QAction* a : form->findChild<QToolBar*>(QStringLiteral("PStdT"))->actions())
                if (a->isVisible() && a->icon().isNull())
                    seen.iconless << a->objectName();
            dialog->reject();
        });
        window.OpenCodeTable(table);
        return seen;
    };
    // The definition file made on the first opening keeps the captions for the next one.
    for (int opening = 1; opening <= 2; ++opening) {
        // The first opening writes the definition file and the second reads it, and both must show
        // the same captions.
        SCOPED_TRACE(opening);
        const Seen seen = open(QStringLiteral("SYARDIM"));
        EXPECT_EQ(seen.title, u8("Sosyal Yardım Listesi"));
        EXPECT_EQ(seen.headers, (QStringList{u8("Sosyal Yardım Kodu"), u8("Açıklama")}));
        EXPECT_EQ(seen.findCaption, u8("Sosyal Yardım Kodu"));
        EXPECT_TRUE(seen.columnsShown);
        EXPECT_EQ(seen.iconless, QStringList()) << "tool bar commands without an icon";
        // The dialog fitted to its columns must be no wider than the main window's bar.
        EXPECT_LE(seen.size.width(), window.windowBar()->width());
    }
}

PERSONEL_DB_TEST_SUITE(CodeTableFormTest);
