/*
 * Tests the company card and title screens by driving their widgets against a database prepared by
 * ServicesTest, then checking both the stored rows and the LOG audit rows. SetUp creates the full
 * schema and builds an AppContext around the GUI io. It registers the standard and personnel
 * screens, makes sure the first user exists, logs in as "S", and finally clears the recorded
 * messages. Each test opens a screen by its registered class name through open(), which keeps the
 * form in holder until TearDown. Editors are found by the "ed" + field object-name convention, and
 * errors() exposes only the Error messages the test itself provoked.
 */
#include "personnel/ui/PersonnelScreens.h"
#include "ServicesFixture.h"
#include "personnel/ui/FirmaForm.h"
#include "personnel/ui/UnvanForm.h"
#include "services/DDSet.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/LookupSource.h"
#include "stdforms/RecordEditors.h"
#include "stdforms/StandardScreens.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

namespace {

// Builds a QString from UTF-8 literals holding Turkish letters, used for group titles, combo texts
// and expected messages.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class PersonnelScreens : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The schema must exist before the context is built, since screens and the user store work
        // on its tables.
        SchemaUpgrade(services()).createAll();
        context = std::make_unique<AppContext>(env(), gui);
        registerStandardScreens(context->screens);
        registerPersonnelScreens(context->screens);
        // The "S" user with an empty password is created first so that Login can succeed.
        context->users.ensureFirstUser();
        context->users.Login(QStringLiteral("S"), QString());
        // Cleared after login, so the messages of startup and login never reach errors() in a
        // test.
        io.clear();
    }
    void TearDown() override
    {
        // The form is destroyed before the context it was created with, then the base fixture
        // shuts down the services.
        holder.reset();
        context.reset();
        ServicesTest::TearDown();
    }
    template <class Form> Form* open(const QString& className)
    {
        // The screen is looked up by its registered class name and cast to the expected form type;
        // holder takes it over, deleting any form opened earlier in the same test.
        auto* form = dynamic_cast<Form*>(context->screens.create(className, *context, nullptr));
        holder.reset(form);
        form->resize(1300, 700);
        form->show();
        // Lets the pending show and layout events run before the test touches any widget.
        QApplication::processEvents();
        return form;
    }
    void type(StdForm* f, const QString& field, const QString& text)
    {
        // Editors carry the object name "ed" plus the field name, e.g. "edKAPSAM"; an ASSERT here
        // only leaves this helper, not the calling test.
        auto* edit = f->findChild<QLineEdit*>(QStringLiteral("ed") + field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setText(text);
    }
    void choose(StdForm* f, const QString& field, const QString& text)
    {
        auto* box = f->findChild<QComboBox*>(QStringLiteral("ed") + field);
        ASSERT_NE(box, nullptr) << field.toStdString();
        // findText gives -1 for a text the box does not offer, which fails the assertion instead
        // of silently clearing the box.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    int logRows(const QString& table)
    {
        // TABLE is an SQL keyword, so the column's name is produced by the dialect; the count
        // covers all audit rows written for the given table.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE %1 = '%2'")
                          .arg(services().dialect().name(QStringLiteral("TABLE")), table))
            .toInt();
    }
    void addDepartment(const QString& code, const QString& name, const QVariant& company)
    {
        // A null QVariant company stores FIRMAID as NULL, which the pick-list test uses for a
        // department shared by every company.
        services().RunSql2(
            QStringLiteral("INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES (?, ?, ?)"),
            {code, name, company});
    }
    void addTitle(int id, const QString& code, const QString& department = {})
    {
        // Every title gets ISC01 = 77 so a later save can be checked for leaving an uncopied month
        // alone; the name is the code plus " Adı".
        services().RunSql2(
            QStringLiteral("INSERT INTO PUNVAN (UNVANID, UNVANKODU, UNVANADI, DEPTKODU, ISC01) "
                           "VALUES (?, ?, ?, ?, 77)"),
            {id, code, code + QStringLiteral(" Adı"), department});
    }
    QStringList errors() const { return io.texts(Kind::Error); }

    // The user io handed to AppContext for dialogs; messages are read back through io.
    GuiUserIo gui;
    std::unique_ptr<AppContext> context;
    // Owns the currently open form; replaced by each open() call.
    std::unique_ptr<QWidget> holder;
};

TEST_P(PersonnelScreens, TheCompanyCardIsFilledThroughItsWidgetsAndSavedWithItsAuditRow)
{
    auto* f = open<FirmaForm>(QStringLiteral("TFPFirma"));
    // Every section of the card must be present as a group box with exactly this title, including
    // the double space in the fourth one.
    for (const char* group :
         {"Firma Bilgileri", "İletişim Bilgileri", "SSK Bilgileri", "Bölge Çalışma  Bilgileri",
          "Banka Bilgileri", "Muhasebeci Bilgileri", "Bordro Bilgileri", "Yetkili Kişiler"}) {
        const auto boxes = f->findChildren<QGroupBox*>();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](QGroupBox* b) {
            return b->title() == u8(group);
        })) << group;
    }
    // Without the remote switch neither the link nor the consolidation command shows.
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("edUZAK")), nullptr);
    EXPECT_FALSE(f->consolidationCommand()->isVisible());

    // AEkle starts a new record so that the editors filled below belong to an unsaved row.
    ASSERT_TRUE(f->AEkle());
    type(f, QStringLiteral("KISAADI"), QStringLiteral("ACME"));
    type(f, QStringLiteral("UNVAN"), u8("Acme Örnek Sanayi A.Ş."));
    type(f, QStringLiteral("ADRES1"), u8("Atatürk Cd. 5"));
    type(f, QStringLiteral("IL"), QStringLiteral("Ankara"));
    choose(f, QStringLiteral("KAPSAM"), u8("Özel"));
    choose(f, QStringLiteral("TEHLIKESINIFI"), QStringLiteral("12"));
    choose(f, QStringLiteral("TEHLIKEDURUMU"), u8("Üst"));
    // Entered with a decimal comma; it is stored as 7.5, as read back below.
    type(f, QStringLiteral("CALISMASAATI"), QStringLiteral("7,5"));

    // The declarations need the employer number: refused, nothing stored, nothing audited.
    EXPECT_FALSE(f->AKaydet());
    EXPECT_EQ(errors(), QStringList{u8("Firma SSKSICILNO Bilgisi Girilmelidir.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PFIRMA")).toInt(), 0);
    EXPECT_EQ(logRows(QStringLiteral("PFIRMA")), 0);

    // With the employer number present, the same record now saves.
    type(f, QStringLiteral("SSKSICILNO"), QStringLiteral("2123401010123456789"));
    ASSERT_TRUE(f->AKaydet()) << errors().join(u'\n').toStdString();
    // Read through a separate TDDSet so the check sees what reached the table, not what the form
    // shows.
    TDDSet row(services());
    row.eTableName = QStringLiteral("PFIRMA");
    row.open();
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.fieldText(QStringLiteral("UNVAN")), u8("Acme Örnek Sanayi A.Ş."));
    EXPECT_EQ(row.fieldText(QStringLiteral("KAPSAM")), u8("Özel"));
    EXPECT_EQ(row.fieldValue(QStringLiteral("TEHLIKESINIFI")).toInt(), 12);
    EXPECT_EQ(row.fieldText(QStringLiteral("TEHLIKEDURUMU")), u8("Üst"));
    EXPECT_DOUBLE_EQ(row.fieldValue(QStringLiteral("CALISMASAATI")).toDouble(), 7.5);
    // Exactly one audit row for the single successful insert; the refused save left none.
    EXPECT_EQ(logRows(QStringLiteral("PFIRMA")), 1);
}

TEST_P(PersonnelScreens, AUserLimitedToOneCompanySeesOnlyThatCompany)
{
    for (int id : {2, 3, 12})
        services().RunSql2(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (?, ?)"),
                           {id, QStringLiteral("F%1").arg(id)});
    // User S is limited to the comma-wrapped list ",2,". Company 12 also contains the digit 2 but
    // must stay hidden, so only whole entries of the list count.
    services().RunSql2(QStringLiteral("UPDATE %1 SET FIRMA = ',2,' WHERE KODU = 'S'")
                           .arg(services().dialect().name("USER")));
    auto* f = open<FirmaForm>(QStringLiteral("TFPFirma"));
    ASSERT_EQ(f->main().rowCount(), 1);
    EXPECT_EQ(f->main().fieldValue(QStringLiteral("FIRMAID")).toInt(), 2);
}

TEST_P(PersonnelScreens, RemoteCompaniesShowTheLinkAndRefuseConsolidationWithoutIt)
{
    // This setting turns on the remote-link editor and the consolidation command on the card.
    settings().WriteSetting(QStringLiteral("Firma"), QStringLiteral("Uzak Aktif"), QStringLiteral("1"));
    services().RunSql2(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (1, 'A')"));
    auto* f = open<FirmaForm>(QStringLiteral("TFPFirma"));
    EXPECT_NE(f->findChild<QWidget*>(QStringLiteral("edUZAK")), nullptr);
    EXPECT_TRUE(f->consolidationCommand()->isVisible());
    // The consolidation screen is not part of the program yet.
    EXPECT_FALSE(f->consolidationCommand()->isEnabled());
    // With no remote link filled in, starting consolidation is refused with a message instead of
    // proceeding.
    EXPECT_FALSE(f->startConsolidation());
    EXPECT_EQ(errors(), QStringList{u8("Firma Kartında Uzak Bağlantı Bilgisini Tanımlayınız..")});
}

TEST_P(PersonnelScreens, TheJanuaryButtonFillsTheYearOfItsOwnQuantityOnly)
{
    addTitle(1, QStringLiteral("MUH"));
    auto* f = open<UnvanForm>(QStringLiteral("TFPUNVAN"));
    ASSERT_EQ(f->main().rowCount(), 1);
    // Copy buttons exist for the quantities M, ISC, ISV, GV and DV, but none for the head count P.
    EXPECT_EQ(f->copyButton(QStringLiteral("M"))->toolTip(), u8("Bütün ayları güncelle"));
    for (const char* prefix : {"M", "ISC", "ISV", "GV", "DV"})
        EXPECT_NE(f->copyButton(QString::fromLatin1(prefix)), nullptr) << prefix;
    EXPECT_EQ(f->copyButton(QStringLiteral("P")), nullptr);

    ASSERT_TRUE(f->AYenile());
    // January is filled for both M and P, but only M's copy button is clicked, so P keeps its
    // single January value.
    f->monthEditor(QStringLiteral("M"), 1)->setText(QStringLiteral("1.500,5"));
    f->monthEditor(QStringLiteral("P"), 1)->setText(QStringLiteral("2"));
    f->copyButton(QStringLiteral("M"))->click();
    // Two people at 1.500,50 in January and nobody budgeted in the other months.
    EXPECT_EQ(f->totalLabel(QStringLiteral("BTOPLAM"))->text(), QStringLiteral("3.001"));
    ASSERT_TRUE(f->AKaydet()) << errors().join(u'\n').toStdString();

    // M02, M07 and M12 sample the copied months. P02 stays empty because P has no copy. ISC01
    // keeps the 77 written by addTitle, and ISC02 stays empty since ISC was not copied.
    const QString columns = QStringLiteral("M02, M07, M12, P01, P02, ISC01, ISC02");
    SqlResult r = services().RunSql2(QStringLiteral("SELECT %1 FROM PUNVAN WHERE UNVANID = 1").arg(columns));
    ASSERT_FALSE(r.eof());
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(r.value(c).toDouble(), 1500.5) << c;
    EXPECT_DOUBLE_EQ(r.value(3).toDouble(), 2);
    EXPECT_TRUE(r.value(4).isNull() || r.value(4).toDouble() == 0);
    EXPECT_DOUBLE_EQ(r.value(5).toDouble(), 77);
    EXPECT_TRUE(r.value(6).isNull() || r.value(6).toDouble() == 0);

    // The list's totals are computed beside the stored columns and exported with them.
    const gridexport::Table table = f->listTable();
    // indexOf gives -1 when the column is missing, which the next assertion rejects.
    const qsizetype total = table.fields.indexOf(QStringLiteral("BTOPLAM"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(table.headers[total], u8("Bütçe Toplam Değeri"));
    EXPECT_EQ(table.rows[0][total], QStringLiteral("3.001"));
}

TEST_P(PersonnelScreens, MoneyThatIsNotANumberIsRefusedNamingTheField)
{
    addTitle(1, QStringLiteral("MUH"));
    auto* f = open<UnvanForm>(QStringLiteral("TFPUNVAN"));
    // Captured before the edit so the check below proves the refused save wrote no audit row.
    const int before = logRows(QStringLiteral("PUNVAN"));
    ASSERT_TRUE(f->AYenile());
    // "12,x" is not a number, so the March income-tax editor makes the save fail.
    f->monthEditor(QStringLiteral("GV"), 3)->setText(QStringLiteral("12,x"));
    EXPECT_FALSE(f->AKaydet());
    ASSERT_EQ(errors().size(), 1);
    // The message must name the field by its label and month, "Gelir Vergisi Mart", rather than by
    // its column GV03.
    EXPECT_TRUE(errors()[0].contains(u8("Gelir Vergisi Mart"))) << errors()[0].toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT GV03 FROM PUNVAN")).isNull());
    EXPECT_EQ(logRows(QStringLiteral("PUNVAN")), before);
}

TEST_P(PersonnelScreens, TheDepartmentPickListFollowsTheActiveCompanyAndTheDepartmentTable)
{
    // Departments belong to company 1, company 0, no company (NULL) and company 2, while the title
    // points to D2 of company 2.
    addDepartment(QStringLiteral("D1"), QStringLiteral("Birinci"), 1);
    addDepartment(QStringLiteral("D0"), QStringLiteral("Ortak"), 0);
    addDepartment(QStringLiteral("DN"), QStringLiteral("Herkes"), QVariant());
    addDepartment(QStringLiteral("D2"), QStringLiteral("İkinci"), 2);
    addTitle(1, QStringLiteral("MUH"), QStringLiteral("D2"));
    services().session().activeCompany = 1;
    auto* f = open<UnvanForm>(QStringLiteral("TFPUNVAN"));
    auto* box = f->findChild<LookupBox*>(QStringLiteral("edDEPTKODU"));
    ASSERT_NE(box, nullptr);
    auto items = [box] {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // With company 1 active, the list holds an empty entry and then the names of its own, company
    // 0 and NULL departments in name order; D2 of company 2 is left out.
    EXPECT_EQ(items(), (QStringList{QString(), QStringLiteral("Birinci"), QStringLiteral("Herkes"),
                                    QStringLiteral("Ortak")}));
    // The title keeps its department of another company when it is shown and saved untouched.
    ASSERT_TRUE(f->AYenile());
    // The key of another company's department is still shown even though that department is not in
    // the pick list.
    EXPECT_EQ(box->key().toString(), QStringLiteral("D2"));
    ASSERT_TRUE(f->AKaydet());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEPTKODU FROM PUNVAN")).toString(), QStringLiteral("D2"));

    services().session().activeCompany = 2;
    // A period change makes the box reload for the newly active company 2.
    Q_EMIT context->events.activePeriodChanged();
    EXPECT_TRUE(items().contains(u8("İkinci")));
    EXPECT_FALSE(items().contains(QStringLiteral("Birinci")));
    addDepartment(QStringLiteral("D3"), QStringLiteral("Yeni"), 2);
    // A department added after the screen opened appears only once the tableChanged event names
    // PDEPARTMAN.
    Q_EMIT context->events.tableChanged(QStringLiteral("PDEPARTMAN"));
    EXPECT_TRUE(items().contains(QStringLiteral("Yeni")));

    // The list names the department of every title, whatever company it belongs to.
    const int nameColumn = f->main().fieldCount();
    EXPECT_EQ(f->grid()->model()->headerData(nameColumn, Qt::Horizontal).toString(), u8("Departman Adı"));
    // The single title shows "İkinci" from company 2, even though company 2's departments were not
    // offered earlier.
    EXPECT_EQ(f->grid()->model()->index(0, nameColumn).data().toString(), u8("İkinci"));
}

TEST_P(PersonnelScreens, ALookupColumnFiltersByNameThroughItsTableAndTotalsAreNotFiltered)
{
    // Both departments belong to company 0; titles A and C sit in D1 "Muhasebe" and B in D2
    // "Üretim".
    addDepartment(QStringLiteral("D1"), QStringLiteral("Muhasebe"), 0);
    addDepartment(QStringLiteral("D2"), QStringLiteral("Üretim"), 0);
    addTitle(1, QStringLiteral("A"), QStringLiteral("D1"));
    addTitle(2, QStringLiteral("B"), QStringLiteral("D2"));
    addTitle(3, QStringLiteral("C"), QStringLiteral("D1"));
    auto* f = open<UnvanForm>(QStringLiteral("TFPUNVAN"));
    ASSERT_EQ(f->main().rowCount(), 3);
    const int nameColumn = f->main().fieldCount();
    QTableWidgetItem* cell = f->filterRow()->item(0, nameColumn);
    ASSERT_NE(cell, nullptr);
    // Typing "Muh" in the name column's filter cell leaves the two D1 titles, A and C, out of
    // three.
    cell->setText(QStringLiteral("Muh"));
    EXPECT_EQ(f->main().rowCount(), 2);
    EXPECT_TRUE(f->gridFilterSql().contains(QStringLiteral("DEPTKODU IN (SELECT DEPKODU FROM PDEPARTMAN")))
        << f->gridFilterSql().toStdString();
    // A calculated total has no server column to filter on.
    QTableWidgetItem* total = f->filterRow()->item(0, nameColumn + 1);
    ASSERT_NE(total, nullptr);
    // The total's filter cell is not editable.
    EXPECT_FALSE(total->flags() & Qt::ItemIsEditable);
    const QString sql = f->main().sql();
    // Sorting on the total leaves the main set's SQL unchanged, so no server-side ordering is
    // added for it.
    f->sortByColumn(nameColumn + 1);
    EXPECT_EQ(f->main().sql(), sql);
}

TEST_P(PersonnelScreens, ATitleThatCardsUseIsNotDeletedFromItsScreen)
{
    addTitle(1, QStringLiteral("MUH"));
    // Three cards refer to title 1, which the delete message reports as its count.
    for (int id : {1, 2, 3})
        services().RunSql2(QStringLiteral("INSERT INTO PSICIL (SICILID, UNVANID) VALUES (?, 1)"), {id});
    auto* f = open<UnvanForm>(QStringLiteral("TFPUNVAN"));
    // The confirmation is answered yes, so the refusal comes from the usage check, not from the
    // user cancelling.
    io.expectConfirm(true);
    EXPECT_FALSE(f->ASil());
    EXPECT_EQ(errors(), QStringList{u8("Bu Kodda Tanımlı Siciller Var ; Silinemez ! Adet : 3")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PUNVAN")).toInt(), 1);
}

TEST_P(PersonnelScreens, ComboBoxesClearWithDeleteAndOpenWithTheArrowKeys)
{
    auto* f = open<FirmaForm>(QStringLiteral("TFPFirma"));
    ASSERT_TRUE(f->AEkle());
    auto* box = f->findChild<ChoiceBox*>(QStringLiteral("edKAPSAM"));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findText(QStringLiteral("Kamu")));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete empties the choice box's value instead of moving to another entry.
    QApplication::sendEvent(box, &del);
    EXPECT_EQ(box->value(), QString());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The down arrow opens the popup without picking an entry, so the value stays empty.
    QApplication::sendEvent(box, &down);
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->value(), QString());
    // Closes the popup before the form is destroyed in TearDown.
    box->hidePopup();
}

// Instantiates the parameterized PersonnelScreens tests; TEST_P cases defined after this line are
// still picked up.
PERSONEL_DB_TEST_SUITE(PersonnelScreens);

// With PERSONEL_SCREENSHOTS set to a folder, the two record pages are saved there as pictures at the
// size of a 1366×768 desktop, for a person to look at.
TEST_P(PersonnelScreens, RecordPagesAsTheUserSeesThem)
{
    // The folder comes only from the environment; without it the test is skipped and nothing is
    // written.
    const QString folder = qEnvironmentVariable("PERSONEL_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "PERSONEL_SCREENSHOTS not set";
    addDepartment(QStringLiteral("D1"), QStringLiteral("Muhasebe"), 0);
    services().RunSql2(
        QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN, IL) VALUES (1, 'ACME', ?, ?)"),
        {u8("Acme Örnek Sanayi A.Ş."), QStringLiteral("Ankara")});
    services().RunSql2(QStringLiteral("INSERT INTO PUNVAN (UNVANID, UNVANKODU, UNVANADI, DEPTKODU, M01, P01) "
                                      "VALUES (1, 'MUH', ?, 'D1', 45000, 3)"),
                       {u8("Muhasebe Uzmanı")});
    auto* company = open<FirmaForm>(QStringLiteral("TFPFirma"));
    // Width 1366 matches the desktop size the pictures are meant to show.
    company->resize(1366, 700);
    ASSERT_TRUE(company->AYenile());
    QApplication::processEvents();
    EXPECT_TRUE(company->grab().save(folder + QStringLiteral("/firma.png")));
    // Switches the card to its list page for the second picture.
    company->RecordShow(StdForm::ListPage);
    QApplication::processEvents();
    EXPECT_TRUE(company->grab().save(folder + QStringLiteral("/firma-liste.png")));
    // Opening the title screen replaces holder, which deletes the company form captured above.
    auto* title = open<UnvanForm>(QStringLiteral("TFPUNVAN"));
    title->resize(1366, 700);
    ASSERT_TRUE(title->AYenile());
    // Copying January into all months fills the budget row before the picture is taken.
    title->copyButton(QStringLiteral("M"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(title->grab().save(folder + QStringLiteral("/unvan.png")));
}
