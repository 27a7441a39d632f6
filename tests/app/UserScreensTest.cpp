/*
 * Tests the user administration screens (user definitions, user groups, rights editors and shift
 * users) through a full AppContext on a freshly created schema, logged in as the first user S.
 * Helpers insert USER and USERD rows with plain SQL, read stored columns back, and move a form's
 * grid and dataset to a given code. Scripted confirmations and recorded messages stand in for
 * question boxes, while whenShown hooks inspect and close screens opened modally. Each test shows
 * one form at a time through holder, which TearDown destroys before the window and the context.
 */
#include "app/ui/UserScreens.h"
#include "DialogTestSupport.h"
#include "app/MainWindow.h"
#include "app/ui/RightsGrid.h"
#include "app/ui/ShiftUsers.h"
#include "app/ui/User.h"
#include "app/ui/UserDevP.h"
#include "app/ui/UserGrup.h"
#include "app/ui/UserGrupDev.h"
#include "app/ui/YetkiT.h"
#include "app/ui/YetkiTDev.h"
#include "services/DDSet.h"
#include "services/SchemaUpgrade.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"
#include "stdforms/ConfigForm.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/StandardScreens.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

namespace {

// The apostrophe in this caption means that any SQL text built from it must double the quote, as
// the literal queries below do.
const QString Caption = QString::fromUtf8("O'Brien Kartı");

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class UserScreensTest : public ServicesTest
{
protected:
    // createAll builds every table before the context exists. Both screen registries are filled so
    // forms can be created by name. Logging in as S with an empty password gives the session user
    // that every test starts from.
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        context = std::make_unique<AppContext>(env(), gui);
        registerStandardScreens(context->screens);
        registerUserScreens(context->screens);
        context->users.ensureFirstUser();
        context->users.Login(QStringLiteral("S"), QString());
        io.clear();
    }
    // The shown form and the main window are both built from *context, so they are destroyed
    // first, and the context goes before the base fixture tears down the services.
    void TearDown() override
    {
        holder.reset();
        window.reset();
        context.reset();
        ServicesTest::TearDown();
    }
    // holder takes ownership and deletes any earlier form. processEvents lets the new form finish
    // showing before the test inspects it.
    template <class Form> Form* show(Form* form)
    {
        holder.reset(form);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // USER goes through the dialect because it is an SQL reserved word; the raw queries below
    // write [USER] instead.
    QString user() { return services().dialect().name(QStringLiteral("USER")); }
    // Inserts a user, or a group when group is true (stored as YGRUBU 1), whose ADI is built from
    // the code, so ALI gets "ALI Adı"; grubu names the group the row belongs to.
    void addRow(const QString& code, int level, bool group = false, const QString& grubu = {})
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU, GRUBU) VALUES (?,?,?,?,?)")
                .arg(user()),
            {code, code + QStringLiteral(" Adı"), level, group ? 1 : 0, grubu});
    }
    // Adds one USERD row for code on form with all nine right columns set to value: code and form
    // are followed by QVariantList(9, value), so value 1 grants every right.
    void addRights(const QString& code, const QString& form, int value)
    {
        services().RunSql2(
            QStringLiteral("INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, "
                           "YAZDIR, DETAY, RAPOR) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            QVariantList{code, form} + QVariantList(9, value));
    }
    // column is placed into the SQL text as written, so an expression such as COALESCE(FIRMA, '')
    // works as well; the result comes back as a string.
    QString stored(const QString& code, const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM [USER] WHERE KODU = '%2'").arg(column, code)).toString();
    }
    int rightsRows(const QString& code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU = '%1'").arg(code)).toInt();
    }
    // Writes the security-system setting, then loadRightsSwitch makes Users read it, so later
    // rights checks apply it.
    void rightsOn()
    {
        settings().WriteSetting(QStringLiteral("Yetkilendirme"), u8("Güvenlik Sistemi Devrede"),
                                QStringLiteral("1"));
        context->users.loadRightsSwitch();
    }
    // The empty password works because rows added by addRow store no SIFRESI; messages from the
    // login are dropped.
    void loginAs(const QString& code)
    {
        context->users.Login(code, QString());
        io.clear();
    }
    // Sets both the grid's current index and the dataset cursor to the row whose KODU equals code,
    // since the form's commands act on the dataset position; a code that is not there fails the
    // test.
    void selectRow(StdForm* f, const QString& code)
    {
        TDDSet& ds = f->main();
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, ds.fieldIndex(QStringLiteral("KODU"))).toString() == code) {
                f->grid()->setCurrentIndex(f->grid()->model()->index(r, 0));
                ds.moveTo(r);
                return;
            }
        FAIL() << "no row " << code.toStdString();
    }
    // Clicks a cell of a grid the way the mouse does.
    static void clickCell(QTableView* view, int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        // Clicks the centre of the cell's visual rectangle on the viewport, which is the widget
        // where a table view receives mouse events.
        const QRect rect = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    int column(const TDDSet& ds, const QString& field) { return ds.fieldIndex(field); }
    QStringList infos() const { return io.texts(Kind::Information); }
    QStringList errors() const { return io.texts(Kind::Error); }

    GuiUserIo gui;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QWidget> holder;
};

// Level 4 is refused and level 5 allowed, both by MainWindow's opener and by TFUser itself. In the
// allowed case a hook rejects the opened dialog so OpenFormModal returns.
TEST_P(UserScreensTest, UserDefinitionsNeedLevelFiveInTheOpenerAndInTheScreen)
{
    const QString refusal = u8("Yetki Seviyeniz 4 ten büyük olmalıdır");
    struct Case
    {
        int level;
        bool allowed;
    };
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        const QString code = QStringLiteral("L%1").arg(c.level);
        addRow(code, c.level);
        loginAs(code);
        window = std::make_unique<MainWindow>(*context);
        if (c.allowed)
            whenShown<QDialog>({}, [](QDialog* d) { d->reject(); });
        window->OpenFormModal(QStringLiteral("TFUser"));
        EXPECT_EQ(infos().contains(refusal), !c.allowed) << c.level;
        io.clear();

        // Whoever opens it: the screen itself refuses, shows nothing and saves nothing.
        auto* screen = show(new TFUser(*context));
        // A screen opened directly by the test refuses as well: nothing is loaded and AEkle fails
        // below level 5.
        EXPECT_EQ(screen->refused(), !c.allowed);
        EXPECT_EQ(infos(), c.allowed ? QStringList() : QStringList{refusal}) << c.level;
        EXPECT_EQ(screen->mainIsEmpty(), !c.allowed) << c.level;
        EXPECT_EQ(screen->AEkle(), c.allowed) << c.level;
        holder.reset();
        window.reset();
        io.clear();
    }
}

TEST_P(UserScreensTest, SystemMenuOpensTheUserScreens)
{
    // Screens as dialogs, so each one is seen and closed while its command runs.
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"),
                            QStringLiteral("0"));
    window = std::make_unique<MainWindow>(*context);
    struct Case
    {
        const char* command;
        const char* screen;
    };
    // A shown standard screen carries its form name.
    for (const Case& c : {Case{"Kullanıcılar", "FUserDevP"}, Case{"Kullanıcı Grupları", "FUserGrupDev"},
                          Case{"Shift Kullanıcıları", "FShiftUsers"}}) {
        SCOPED_TRACE(c.command);
        QAction* action = window->action(u8(c.command));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        bool opened = false;
        const QString name = QString::fromLatin1(c.screen);
        // The hook looks for the expected form name inside the dialog and rejects it, so trigger()
        // returns and the next command can run.
        whenShown<QDialog>({}, [&](QDialog* d) {
            opened = d->findChild<QWidget*>(name) != nullptr;
            d->reject();
        });
        action->trigger();
        EXPECT_TRUE(opened);
    }
}

TEST_P(UserScreensTest, TypedPasswordIsStoredAsHashUntouchedKeptClearedRemoved)
{
    auto* f = show(new TFUserDevP(*context));
    ASSERT_TRUE(f->AEkle());
    // The lower-case code ahmet is stored as AHMET, as the later lookups show.
    f->binder(QStringLiteral("KODU"))->editor()->setProperty("text", QStringLiteral("ahmet"));
    f->binder(QStringLiteral("ADI"))->editor()->setProperty("text", QStringLiteral("Ali Veli"));
    typeText(f->passwordEdit(), QStringLiteral("gizli1"));
    ASSERT_TRUE(f->AKaydet()) << errors().join(u'|').toStdString();
    const QString hash = stored(QStringLiteral("AHMET"), QStringLiteral("SIFRESI"));
    EXPECT_TRUE(Users::isHash(hash)) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("GIZLI"), Qt::CaseInsensitive));
    // A new user is saved as a plain user (YGRUBU 0) with level 7.
    EXPECT_EQ(stored(QStringLiteral("AHMET"), QStringLiteral("YGRUBU")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("AHMET"), QStringLiteral("YETKISI")).toInt(), 7);
    // The screen holds only a marker of the stored password.
    for (int r = 0; r < f->main().rowCount(); ++r)
        EXPECT_FALSE(
            Users::isHash(f->main().value(r, column(f->main(), QStringLiteral("SIFRESI"))).toString()));
    // A fresh Users instance logs in with the typed password, so the stored hash verifies against
    // it.
    EXPECT_NO_THROW(Users(services()).Login(QStringLiteral("AHMET"), QStringLiteral("gizli1")));

    // An edit that leaves the field alone keeps the stored hash.
    selectRow(f, QStringLiteral("AHMET"));
    ASSERT_TRUE(f->AYenile());
    // On edit the password field shows a marker rather than being empty; saving without touching
    // it keeps the stored hash exactly.
    EXPECT_FALSE(f->passwordEdit()->text().isEmpty());
    f->binder(QStringLiteral("GOREVI"))->editor()->setProperty("text", QStringLiteral("Şef"));
    ASSERT_TRUE(f->AKaydet());
    EXPECT_EQ(stored(QStringLiteral("AHMET"), QStringLiteral("GOREVI")), u8("Şef"));
    EXPECT_EQ(stored(QStringLiteral("AHMET"), QStringLiteral("SIFRESI")), hash);

    // Clearing the field: no password.
    selectRow(f, QStringLiteral("AHMET"));
    ASSERT_TRUE(f->AYenile());
    f->passwordEdit()->selectAll();
    QTest::keyClick(f->passwordEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(f->AKaydet());
    EXPECT_EQ(stored(QStringLiteral("AHMET"), QStringLiteral("SIFRESI")), QString());
    // Once SIFRESI is empty, an empty password logs in.
    EXPECT_NO_THROW(Users(services()).Login(QStringLiteral("AHMET"), QString()));
}

TEST_P(UserScreensTest, CompanyCheckListRoundTripsAndEmptiesWhenNothingIsTicked)
{
    for (int id : {3, 5, 8})
        exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI) VALUES (%1, 'F%1')").arg(id));
    addRow(QStringLiteral("ALI"), 3);
    auto* f = show(new TFUserDevP(*context));
    selectRow(f, QStringLiteral("ALI"));
    ASSERT_TRUE(f->AYenile());
    QStringList shown;
    // The hook ticks every company except 5 and accepts; each item reads as "id : KISAADI".
    whenShown<QDialog>(QStringLiteral("Liste"), [&shown](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("lstFirmalar"));
        for (int i = 0; i < list->count(); ++i) {
            shown << list->item(i)->text();
            if (list->item(i)->text() != QStringLiteral("5 : F5"))
                list->item(i)->setCheckState(Qt::Checked);
        }
        d->accept();
    });
    ASSERT_TRUE(f->chooseCompanies());
    EXPECT_EQ(shown, (QStringList{"3 : F3", "5 : F5", "8 : F8"}));
    ASSERT_TRUE(f->AKaydet());
    // Ticked ids are stored comma-separated with a leading and a trailing comma, so 3 and 8 give
    // ",3,8,".
    EXPECT_EQ(stored(QStringLiteral("ALI"), QStringLiteral("FIRMA")), QStringLiteral(",3,8,"));

    selectRow(f, QStringLiteral("ALI"));
    ASSERT_TRUE(f->AYenile());
    QStringList ticked;
    // Reopening the list records which items come back ticked, then unticks them all before
    // accepting.
    whenShown<QDialog>(QStringLiteral("Liste"), [&ticked](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("lstFirmalar"));
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                ticked << list->item(i)->text();
            list->item(i)->setCheckState(Qt::Unchecked);
        }
        d->accept();
    });
    ASSERT_TRUE(f->chooseCompanies());
    EXPECT_EQ(ticked, (QStringList{"3 : F3", "8 : F8"}));
    ASSERT_TRUE(f->AKaydet());
    // COALESCE makes a NULL and an empty string both read as empty, so either way of storing no
    // companies passes.
    EXPECT_EQ(stored(QStringLiteral("ALI"), QStringLiteral("COALESCE(FIRMA, '')")), QString());
}

TEST_P(UserScreensTest, RecordPageNamesEveryFieldAndTheGroupButtonNeedsAGroup)
{
    addRow(QStringLiteral("MUHASEBE"), 3, true);
    addRow(QStringLiteral("ALI"), 3);
    auto* f = show(new TFUserDevP(*context));
    EXPECT_EQ(f->main().rowCount(), 2) << "users only: S and ALI";
    selectRow(f, QStringLiteral("ALI"));
    ASSERT_TRUE(f->AYenile());
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"Kodu / Adı", "Şifresi", "Görevi", "Yetki Seviyesi", "Dil", "Yetki Grubu",
                             "Departman", "Firmalar", "Şube Kodu"})
        EXPECT_TRUE(labels.contains(u8(text))) << text;
    for (const char* field : {"ETSGIRISIZNI", "RAPORLAR", "IKPY", "UCRETY", "PERSONEL", "MUHASEBE"})
        EXPECT_TRUE(f->flagBox(QString::fromLatin1(field))->isVisible()) << field;
    EXPECT_EQ(f->flagBox(QStringLiteral("UCRETY"))->text(), u8("Ücretleri  Görme Yetkisi"));
    EXPECT_TRUE(f->groupBox()->findText(QStringLiteral("MUHASEBE")) >= 0);
    // openGroup refuses until a group is chosen, with an information message.
    EXPECT_FALSE(f->openGroup());
    EXPECT_EQ(infos(), QStringList{u8("Lütfen Önce Bir Yetki Grubu Seçiniz")});

    f->groupBox()->setCurrentText(QStringLiteral("MUHASEBE"));
    f->levelBox()->setCurrentText(QStringLiteral("2"));
    f->flagBox(QStringLiteral("UCRETY"))->setChecked(true);
    QString opened;
    // The hook records the code and current page of the opened group screen, then cancels its
    // dataset so nothing there is saved; MUHASEBE@1 means it opened on page 1 for MUHASEBE.
    whenShown<QDialog>({}, [&opened](QDialog* d) {
        auto* group = d->findChild<TFUserGrupDev*>();
        opened = group ? group->groupCode() + u'@' + QString::number(group->currentPage()) : QString();
        if (group)
            group->main().cancel();
        d->reject();
    });
    EXPECT_TRUE(f->openGroup());
    EXPECT_EQ(opened, QStringLiteral("MUHASEBE@1"));
    // The group, level and flag chosen before the group screen opened are still saved afterwards.
    ASSERT_TRUE(f->AKaydet());
    EXPECT_EQ(stored(QStringLiteral("ALI"), QStringLiteral("GRUBU")), QStringLiteral("MUHASEBE"));
    EXPECT_EQ(stored(QStringLiteral("ALI"), QStringLiteral("YETKISI")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("ALI"), QStringLiteral("UCRETY")).toInt(), 1);
}

TEST_P(UserScreensTest, DeletingAUserAsksAndTakesHisRightsRows)
{
    addRow(QStringLiteral("ALI"), 3);
    addRights(QStringLiteral("ALI"), Caption, 1);
    addRights(QStringLiteral("ALI"), Caption + QStringLiteral(" Menu"), 1);
    addRights(QStringLiteral("S"), Caption, 1);
    auto* f = show(new TFUserDevP(*context));

    selectRow(f, QStringLiteral("ALI"));
    // Two confirmations are queued in order: the general delete question, matched by part of its
    // text, then the rights question. Refusing the second cancels the whole delete.
    io.expectConfirm(true, QStringLiteral("Silinecektir"));
    io.expectConfirm(false, u8("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"));
    f->ASil();
    EXPECT_EQ(infos(), QStringList{u8("İşlem iptal Edildi")});
    EXPECT_EQ(rightsRows(QStringLiteral("ALI")), 2);
    EXPECT_EQ(stored(QStringLiteral("ALI"), QStringLiteral("KODU")), QStringLiteral("ALI"));

    selectRow(f, QStringLiteral("ALI"));
    io.expectConfirm(true, QStringLiteral("Silinecektir"));
    io.expectConfirm(true, u8("Kullanıcı Yetkileriyle"));
    f->ASil();
    EXPECT_TRUE(io.allAnswered());
    // Only ALI's two rights rows and his user row go, S's row stays, and no transaction is left
    // open.
    EXPECT_EQ(rightsRows(QStringLiteral("ALI")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("S")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU = 'ALI'")).toInt(), 0);
    EXPECT_FALSE(services().db().inTransaction());
}

TEST_P(UserScreensTest, RightsEditorAddsMissingCodesAndItsChecksDecideTheNextRightsCheck)
{
    addRow(QStringLiteral("VELI"), 7);
    addRow(QStringLiteral("MUHASEBE"), 2, true);
    addRights(QStringLiteral("S"), Caption, 0);
    addRights(QStringLiteral("S"), QStringLiteral("Başka"), 0);
    rightsOn();
    EXPECT_TRUE(context->users.HasEditRight(QStringLiteral("VELI"), Caption)) << "level 7, no row yet";

    auto* f = new TFYetkiTDev(*context);
    // The filter restricts the editor to rows for Caption. The wide window gives every right
    // column a visible cell for clickCell.
    f->setMainFilter(UserAdmin::captionFilter(Caption));
    f->resize(1400, 600);
    show(f);
    EXPECT_EQ(f->captionLabel()->text(), Caption + QStringLiteral(" Yetkileri"));
    // Only S's Caption row matches; its Başka row is filtered out.
    EXPECT_EQ(f->main().rowCount(), 1);
    io.expectConfirm(true, u8("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"));
    ASSERT_TRUE(f->addUsers());
    io.expectConfirm(true, u8("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"));
    ASSERT_TRUE(f->addGroups());
    EXPECT_EQ(f->main().rowCount(), 4) << "S kept its row; VELI, GENEL and MUHASEBE added";
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='S' AND FORM='O''Brien Kartı'")).toInt(),
        0);
    // Row 0 is GENEL, so the list orders GENEL ahead of the other codes.
    EXPECT_EQ(f->main().value(0, column(f->main(), QStringLiteral("USERADI"))).toString(),
              QStringLiteral("GENEL"));

    // A click on VELI's list right takes it away at once.
    int veli = -1;
    for (int r = 0; r < f->main().rowCount(); ++r)
        if (f->main().value(r, column(f->main(), QStringLiteral("KODU"))).toString() ==
            QStringLiteral("VELI"))
            veli = r;
    ASSERT_GE(veli, 0);
    // One click on the LISTE cell writes straight to the database: the rights check sees the
    // change without a save, and only the list right is removed.
    clickCell(f->grid(), veli, column(f->main(), QStringLiteral("LISTE")));
    EXPECT_FALSE(context->users.HasListRight(QStringLiteral("VELI"), Caption));
    EXPECT_TRUE(context->users.HasEditRight(QStringLiteral("VELI"), Caption));

    f->grid()->setCurrentIndex(f->grid()->model()->index(veli, 0));
    // revokeAll and grantAll act on the grid's current row, so the row is set again before each
    // call.
    ASSERT_TRUE(f->revokeAll());
    EXPECT_FALSE(context->users.HasEditRight(QStringLiteral("VELI"), Caption));
    f->grid()->setCurrentIndex(f->grid()->model()->index(veli, 0));
    ASSERT_TRUE(f->grantAll());
    EXPECT_TRUE(context->users.HasListRight(QStringLiteral("VELI"), Caption));
    EXPECT_TRUE(context->users.HasEditRight(QStringLiteral("VELI"), Caption));

    // New rows get the caption.
    ASSERT_TRUE(f->AEkle());
    f->binder(QStringLiteral("KODU"))->editor()->setProperty("text", QStringLiteral("YENI"));
    ASSERT_TRUE(f->AKaydet()) << errors().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT FORM FROM USERD WHERE KODU='YENI'")).toString(), Caption);
}

TEST_P(UserScreensTest, RightsEditorCommandsOnAnEmptyListSayWhatIsMissing)
{
    auto* f = new TFYetkiTDev(*context);
    f->setRightsCaption(Caption);
    show(f);
    // On an empty list both commands refuse, each with its own information message, grantAll's
    // first.
    EXPECT_FALSE(f->grantAll());
    EXPECT_FALSE(f->revokeAll());
    EXPECT_EQ(infos(), (QStringList{u8("Önce Grup ve Kullanıcıları Ekleyiniz..."),
                                    u8("Önce Grup ve Kullaıcıları Ekleyiniz...")}));
}

TEST_P(UserScreensTest, CodeTableEditorTakesTheCaptionFromTheFilterAndTurnsSelectedRows)
{
    const QString filter = QStringLiteral("(FORM='O''Brien Kartı' OR FORM='O''Brien Kartı Menu')");
    addRow(QStringLiteral("VELI"), 7);
    addRights(QStringLiteral("S"), Caption, 1);
    addRights(QStringLiteral("VELI"), Caption, 0);
    addRights(QStringLiteral("VELI"), Caption + QStringLiteral(" Menu"), 1);
    // The form is created through the registry by name, and the cast confirms the registered type.
    QWidget* w = context->screens.create(QStringLiteral("TFYetkiT"), *context, nullptr);
    auto* f = dynamic_cast<TFYetkiT*>(w);
    ASSERT_NE(f, nullptr);
    // Setting only the filter yields the caption: it is read from the FORM='...' term with the
    // doubled quote undone.
    f->setMainFilter(filter);
    EXPECT_EQ(f->rightsCaption(), Caption);
    EXPECT_EQ(f->mainFilter(), filter);
    f->resize(1400, 600);
    show(f);
    ASSERT_EQ(f->main().rowCount(), 3);
    const int liste = column(f->main(), QStringLiteral("LISTE"));
    // Row 0 is selected, then a Ctrl-click adds row 1. The plain click on row 1's LISTE cell that
    // follows flips LISTE in both selected rows.
    f->grid()->selectRow(0);
    clickCell(f->grid(), 1, 0, Qt::ControlModifier);
    ASSERT_EQ(f->grid()->selectionModel()->selectedRows().size(), 2);
    clickCell(f->grid(), 1, liste);
    // Each selected row turned over: S 1 -> 0, VELI 0 -> 1; the menu row stayed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='S'")).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='VELI' AND FORM='O''Brien Kartı'")).toInt(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='VELI' AND FORM<>'O''Brien Kartı'"))
                  .toInt(),
              1);

    bool opened = false;
    // openUsers brings up TFUser in a dialog; the hook confirms it is there and rejects it.
    whenShown<QDialog>({}, [&opened](QDialog* d) {
        opened = d->findChild<TFUser*>() != nullptr;
        d->reject();
    });
    f->openUsers();
    EXPECT_TRUE(opened);
}

TEST_P(UserScreensTest, StandardFormRightsCommandOpensTheEditorOnItsCaption)
{
    auto* config = show(new ConfigForm(*context));
    QAction* command = config->command(QStringLiteral("AYetkiler"));
    ASSERT_TRUE(command->isEnabled());

    // The first password answer is checked against the stored hash of dogru and fails, so
    // AYetkiler returns 0 and shows the refusal.
    io.expectPassword(QStringLiteral("YANLIS"), QStringLiteral("Please Enter System Password"));
    settings().WriteSetting(QStringLiteral("Sistem"), u8("Sistem Şifresi"),
                            Users::hashPassword(QStringLiteral("dogru")));
    EXPECT_EQ(config->AYetkiler(), 0);
    EXPECT_EQ(infos(), QStringList{u8("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});

    // With the right password the editor opens on this form's caption, and its filter also covers
    // the Menu companion.
    io.expectPassword(QStringLiteral("dogru"));
    QString caption, filter;
    whenShown<QDialog>({}, [&](QDialog* d) {
        if (auto* editor = d->findChild<TFYetkiTDev*>()) {
            caption = editor->rightsCaption();
            filter = editor->mainFilter();
        }
        d->reject();
    });
    config->AYetkiler();
    EXPECT_EQ(caption, u8("Konfigürasyon Tablosu"));
    EXPECT_EQ(filter, u8("(FORM='Konfigürasyon Tablosu' OR FORM='Konfigürasyon Tablosu Menu')"));
}

TEST_P(UserScreensTest, GroupScreensAddModulesAndEditTheGroupsRights)
{
    addRow(QStringLiteral("MUHASEBE"), 2, true);
    services().RunSql2(QStringLiteral("INSERT INTO FORMLAR (FORMADI, CAPTION) VALUES (?,?)"),
                       {QStringLiteral("FOBrien"), Caption});
    auto* dev = show(new TFUserGrupDev(*context));
    EXPECT_EQ(dev->main().rowCount(), 2) << "GENEL and MUHASEBE";
    ASSERT_TRUE(dev->AEkle());
    // addModules on a new record without a name fails with an error; cancelling and returning to
    // the list page leaves a row that can be selected.
    EXPECT_FALSE(dev->addModules());
    EXPECT_EQ(errors(), QStringList{u8("Önce Bir Grup Adı Veriniz.")});
    dev->main().cancel();
    dev->RecordShow(StdForm::ListPage);
    io.clear();
    selectRow(dev, QStringLiteral("MUHASEBE"));
    ASSERT_TRUE(dev->addModules());
    dev->ADetay();
    ASSERT_EQ(dev->detail().rowCount(), 2) << "the captions of FORMLAR, the design row of this screen too";
    EXPECT_EQ(rightsRows(QStringLiteral("MUHASEBE")), 2);

    auto* grup = show(new TFUserGrup(*context));
    selectRow(grup, QStringLiteral("MUHASEBE"));
    // addAllModules needs the Users.Cfg module file, which the test data directory lacks, so it
    // fails with an error whose text starts as shown.
    EXPECT_FALSE(grup->addAllModules());
    EXPECT_TRUE(errors().last().startsWith(u8("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor")));
    grup->ADetay();
    ASSERT_GT(grup->detail().rowCount(), 0);
    auto* view = grup->findChild<QTableView*>(QStringLiteral("DBD"));
    // setSelectedRights acts on the detail grid's current row. Setting all rights to true makes
    // the nine columns sum to 9.
    view->setCurrentIndex(view->model()->index(0, 0));
    const QString form = grup->detail().value(0, column(grup->detail(), QStringLiteral("FORM"))).toString();
    ASSERT_TRUE(grup->setSelectedRights(true));
    // Quotes in form are doubled before it goes into the SQL text, since captions such as Caption
    // contain one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LISTE+EKLE+YENILE+SIL+SEC+COGALT+YAZDIR+DETAY+RAPOR FROM USERD "
                                    "WHERE KODU='MUHASEBE' AND FORM='%1'")
                         .arg(QString(form).replace(u'\'', QStringLiteral("''"))))
                  .toInt(),
              9);
}

TEST_P(UserScreensTest, ShiftUsersShowTheirDepartmentAndFlag)
{
    exec(QStringLiteral("INSERT INTO PDEPARTMAN (DEPKODU, DEPADI) VALUES ('D1', 'Üretim')"));
    auto* f = show(new TFShiftUsers(*context));
    ASSERT_TRUE(f->AEkle());
    f->binder(QStringLiteral("KODU"))->editor()->setProperty("text", QStringLiteral("murat"));
    f->binder(QStringLiteral("DEPT"))->editor()->setProperty("text", QStringLiteral("D1"));
    // The shift box starts ticked on a new record.
    EXPECT_TRUE(f->shiftBox()->isChecked());
    ASSERT_TRUE(f->AKaydet()) << errors().join(u'|').toStdString();
    // A shift user is saved with PERSONEL and SHIFTUSER set to 1 and level 0.
    EXPECT_EQ(stored(QStringLiteral("MURAT"), QStringLiteral("PERSONEL")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("MURAT"), QStringLiteral("SHIFTUSER")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("MURAT"), QStringLiteral("YETKISI")).toInt(), 0);
    // reopenMain reloads the list, so DEPADI and SHIFTDURUMU come from the query. Users without
    // the shift flag show Yok and no department, in KODU order.
    ASSERT_TRUE(f->reopenMain());
    const TDDSet& ds = f->main();
    QStringList rows;
    for (int r = 0; r < ds.rowCount(); ++r)
        rows << ds.value(r, column(ds, QStringLiteral("KODU"))).toString() + u'/' +
                    ds.value(r, column(ds, QStringLiteral("DEPADI"))).toString() + u'/' +
                    ds.value(r, column(ds, QStringLiteral("SHIFTDURUMU"))).toString();
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("GENEL//Yok"), u8("MURAT/Üretim/Var"), QStringLiteral("S//Yok")}));
}

PERSONEL_DB_TEST_SUITE(UserScreensTest);
