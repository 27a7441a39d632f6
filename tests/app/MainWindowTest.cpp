/*
 * Tests the main window built over an AppContext on a fully created schema, with the supervisor S
 * already logged in. The tests cover the caption, menus and shortcuts, the active period row and
 * its editing, payroll locks, opening screens once or by filter, rights refusals, the quit
 * question, seeded code lists, payroll copy repair, which commands are enabled, and tool bar
 * icons. Screens are either the real registered ones or FakeScreen objects added to
 * context->screens, so a test can count how often a screen was built and what the window asked of
 * it. Confirmations, passwords and messages are scripted on io and checked after each step.
 */
#include "app/MainWindow.h"
#include "ServicesFixture.h"
#include "personnel/ui/PersonnelScreens.h"
#include "services/DDSet.h"
#include "services/SchemaUpgrade.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/LookupSource.h"
#include "stdforms/StandardScreens.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

namespace {

// A record screen for the openers: counts what was asked of it.
class FakeScreen : public QWidget, public OpenableScreen
{
public:
    // Always reports a record form; the constructor argument decides what mainIsEmpty answers,
    // which the mode-one test uses to force a new record.
    explicit FakeScreen(bool empty) : m_empty(empty) { setWindowTitle(QStringLiteral("Firma Kartı")); }
    bool isRecordForm() const override { return true; }
    QString mainFilter() const override { return m_filter; }
    // Keeps every filter in order as well as the current one, so a test can read which filters
    // were applied.
    void setMainFilter(const QString& f) override
    {
        m_filter = f;
        filters << f;
    }
    bool mainIsEmpty() const override { return m_empty; }
    // The two counters show whether the window started a new record or edited the current one.
    void startNewRecord() override { ++newRecords; }
    void editCurrent() override { ++edits; }
    QString m_filter;
    bool m_empty;
    QStringList filters;
    int newRecords = 0;
    int edits = 0;
};

} // namespace

// Every table is created, then the first user S is made and logged in with an empty password
// before any window exists.
class MainWindowTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        SchemaUpgrade(services()).createAll();
        context = std::make_unique<AppContext>(env(), gui);
        context->users.ensureFirstUser();
        // S comes out with level 7, as the status line check later shows.
        context->users.Login(QStringLiteral("S"), QString());
    }
    void TearDown() override
    {
        // The window goes first, then the context it was built from, so the window never outlives
        // it.
        window.reset();
        context.reset();
        ServicesTest::TearDown();
    }
    // Replaces any earlier window, destroying it, so a test calling this in a loop gets a fresh
    // window each time.
    MainWindow& makeWindow()
    {
        window = std::make_unique<MainWindow>(*context);
        return *window;
    }
    // Counts the DONEM rows kept for user S.
    int donemRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM DONEM WHERE USERK = 'S'")).toInt(); }

    GuiUserIo gui; // not used for messages: the services talk through the scripted io
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

TEST_P(MainWindowTest, CaptionMenusAndShortcuts)
{
    MainWindow& w = makeWindow();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Tarvona İnsan Kaynakları Yönetimi"));
    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Sistem"), QString::fromUtf8("Tanımlar"),
                                   QStringLiteral("Sicil Kartları"), QStringLiteral("Bordrolar"),
                                   QStringLiteral("E-Bildirge"), QStringLiteral("PDKS"),
                                   QString::fromUtf8("İnsan Kaynakları   "), QStringLiteral("Muhasebe"),
                                   QString::fromUtf8("&Döviz"), QStringLiteral("Raporlar")}));
    // Pairs a command caption with the shortcut its action must carry.
    struct Key
    {
        const char* caption;
        QKeySequence key;
    };
    for (const Key& k :
         {Key{"Firma Kartları", QKeySequence(Qt::Key_F2)},
          Key{"Aylık Parametreler", QKeySequence(Qt::Key_F3)},
          Key{"Çalışanlar Listesi", QKeySequence(Qt::Key_F4)}, Key{"Bordrolar", QKeySequence(Qt::Key_F5)},
          Key{"E-Bildirge Listesi", QKeySequence(Qt::Key_F6)},
          Key{"SQL Mesaj Göster", QKeySequence(Qt::CTRL | Qt::Key_Q)},
          Key{"Günlük Kur Girişi", QKeySequence(Qt::CTRL | Qt::Key_G)}}) {
        // action() looks the command up by caption; the ASSERT stops the test before a missing
        // action is used.
        QAction* a = w.action(QString::fromUtf8(k.caption));
        ASSERT_NE(a, nullptr) << k.caption;
        EXPECT_EQ(a->shortcut(), k.key) << k.caption;
    }
    // Commands whose screens do not exist yet are shown disabled; the lock commands work.
    EXPECT_FALSE(w.action(QString::fromUtf8("Firma Kartları"))->isEnabled());
    EXPECT_TRUE(w.action(QString::fromUtf8("Aktif Dönem ve Öncesindeki Bordroları Kilitle"))->isEnabled());
    // Only existence is checked here.
    EXPECT_NE(w.action(QString::fromUtf8("Aylık İş Gücü Çizelgesi")), nullptr);
}

TEST_P(MainWindowTest, FirstLoginPeriodRowAndChoosingAnotherPeriod)
{
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (3, 'UC', 'Üç A.Ş.')"));
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (5, 'BES', 'Beş Ltd.')"));
    MainWindow& w = makeWindow();
    // afterLogin writes one DONEM row for S with month and year 0 and the first company, 3 here.
    w.afterLogin();
    EXPECT_EQ(donemRows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DONEMAY FROM DONEM WHERE USERK = 'S'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DONEMYIL FROM DONEM WHERE USERK = 'S'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FIRMAID FROM DONEM WHERE USERK = 'S'")).toInt(), 3)
        << "the first company";

    QPushButton* bdd = w.periodButton();
    EXPECT_EQ(bdd->text(), QString::fromUtf8("Aktif Firma ve &Dönem Seç"));
    // The first click unlocks the boxes and renames the button; the second click fixes the choice
    // and locks them again.
    QTest::mouseClick(bdd, Qt::LeftButton);
    EXPECT_TRUE(w.monthBox()->isEnabled());
    EXPECT_EQ(bdd->text(), QString::fromUtf8("Aktif Firma ve Dönemi Sabitle"));
    w.monthBox()->setCurrentIndex(w.monthBox()->findData(3));
    // The year box is editable, so the year is set as text.
    w.yearBox()->setEditText(QStringLiteral("2012"));
    w.companyBox()->setCurrentIndex(w.companyBox()->findData(5));
    QTest::mouseClick(bdd, Qt::LeftButton);
    EXPECT_FALSE(w.monthBox()->isEnabled());
    // The row for S is updated in place, not appended.
    EXPECT_EQ(donemRows(), 1) << "exactly one row for the user";
    EXPECT_EQ(scalar(QStringLiteral("SELECT DONEMAY FROM DONEM WHERE USERK = 'S'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DONEMYIL FROM DONEM WHERE USERK = 'S'")).toInt(), 2012);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FIRMAID FROM DONEM WHERE USERK = 'S'")).toInt(), 5);
    const Session& s = services().session();
    EXPECT_EQ(s.activeMonth, 3);
    EXPECT_EQ(s.activeYear, 2012);
    EXPECT_EQ(s.activeCompany, 5);
    EXPECT_EQ(s.lockYear, 2012) << "the lock year defaults to the active year";
    EXPECT_EQ(s.lockMonth, 0);
    // The StatusLine label shows the user code with its level, 7 for S.
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("StatusLine"))
                    ->text()
                    .contains(QStringLiteral("S (7) Logged In")));
}

TEST_P(MainWindowTest, PayrollLockAndItsCancellation)
{
    exec(QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (7, 'YEDI', 'Yedi')"));
    MainWindow& w = makeWindow();
    // Sets month 4, year 2012 and company 7 as the active period.
    context->period.ApplyActivePeriod(4, 2012, 7);
    io.expectConfirm(true, QStringLiteral("Kilitlenecektir"));
    w.lockPayrolls();
    // Reads a CONFIG value in section Bordro; the keys start with the company id, so company 7
    // uses "7 Bordro Kilit Ayi" and "7 Bordro Kilit Yili".
    auto setting = [&](const char* key) {
        return scalar(QStringLiteral(
                          "SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Bordro' AND KEYNAME = '%1'")
                          .arg(QString::fromUtf8(key)))
            .toString();
    };
    EXPECT_EQ(setting("7 Bordro Kilit Ayi"), QStringLiteral("4"));
    EXPECT_EQ(setting("7 Bordro Kilit Yili"), QStringLiteral("2012"));
    EXPECT_EQ(services().session().lockMonth, 4);
    EXPECT_EQ(io.texts(Kind::Information).last(),
              QString::fromUtf8("Seçili Firma Bordroları Aktif Döneme Göre Kilitlendi.."));
    // The lock covers 2012 up to and including month 4; month 5 stays open.
    EXPECT_TRUE(context->period.isLocked(2012, 4));
    EXPECT_FALSE(context->period.isLocked(2012, 5));

    io.expectConfirm(true, QStringLiteral("İptal Edilecektir"));
    w.unlockPayrolls();
    // Cancelling sets the lock month to 0 and keeps the year.
    EXPECT_EQ(setting("7 Bordro Kilit Ayi"), QStringLiteral("0"));
    EXPECT_EQ(setting("7 Bordro Kilit Yili"), QStringLiteral("2012"));
    EXPECT_EQ(io.texts(Kind::Information).last(),
              QString::fromUtf8("Seçili Firma Bordroları Aktif Hale Getirildi."));

    // A lock password is asked first; a wrong one stops the command.
    context->users.setSettingPassword(QStringLiteral("Bordro Kilitleme Sifresi"), QStringLiteral("K"));
    // The scripted password X differs from K, so the lock stops with month still 0; no
    // confirmation is queued, and allAnswered shows the password answer was used.
    io.expectPassword(QStringLiteral("X"));
    w.lockPayrolls();
    EXPECT_EQ(setting("7 Bordro Kilit Ayi"), QStringLiteral("0"));
    EXPECT_TRUE(io.allAnswered());
}

TEST_P(MainWindowTest, PersonnelCardsAreReachableAndTheCompanyBoxFollowsTheirChanges)
{
    // Registering the real screens is what enables the card commands checked below.
    registerStandardScreens(context->screens);
    registerPersonnelScreens(context->screens);
    services().RunSql2(
        QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (1, 'ESKI', 'Eski')"));
    MainWindow& w = makeWindow();
    w.ApplyActivePeriod();
    for (const char* caption : {"Firma Kartları", "Ünvan ve Bütçe Değerleri", "Departman Kartları"})
        EXPECT_TRUE(w.action(QString::fromUtf8(caption))->isEnabled()) << caption;
    auto* box = w.findChild<QComboBox*>(QStringLiteral("cbFirma"));
    ASSERT_NE(box, nullptr);
    // The box holds only company 1 at this point.
    ASSERT_EQ(box->count(), 1);

    // A company saved elsewhere shows once the company screen closes.
    services().RunSql2(
        QStringLiteral("INSERT INTO PFIRMA (FIRMAID, KISAADI, UNVAN) VALUES (5, 'YENI', 'Yeni')"));
    w.show();
    w.OpenForm(QStringLiteral("TFPFirma"), 0, false);
    ASSERT_EQ(w.windowBar()->subWindowList().size(), 1);
    w.windowBar()->subWindowList().first()->close();
    // processEvents lets the close finish so the box can reload and pick up company 5.
    QCoreApplication::processEvents();
    EXPECT_EQ(box->count(), 2);
    EXPECT_GE(box->findData(5), 0);
    // The current item stays on the session's active company after the reload.
    EXPECT_EQ(box->currentData().toInt(), services().session().activeCompany);

    // Choosing another active company rebuilds the department pick list.
    services().RunSql2(
        QStringLiteral("INSERT INTO PDEPARTMAN (DEPKODU, DEPADI, FIRMAID) VALUES ('D5', 'Beşin', 5)"));
    LookupSource& picks = departmentPickList(*context);
    // The first toggle unlocks editing and the second fixes the choice, as the period button does.
    w.toggleActivePeriodEditing();
    box->setCurrentIndex(box->findData(5));
    w.toggleActivePeriodEditing();
    ASSERT_EQ(services().session().activeCompany, 5);
    // The pick list now holds only the department of company 5.
    ASSERT_EQ(picks.rows().size(), 1);
    EXPECT_EQ(picks.rows().first().name, QString::fromUtf8("Beşin"));
}

TEST_P(MainWindowTest, WindowModeOpensAScreenOnceWithOneButton)
{
    int created = 0;
    context->screens.add(QStringLiteral("TFPFirma"), QString::fromUtf8("Firma Kartı"),
                         [&](AppContext&, QWidget*) {
                             ++created;
                             return new FakeScreen(false);
                         });
    MainWindow& w = makeWindow();
    w.show();
    w.OpenForm(QStringLiteral("TFPFirma"), 0, false);
    w.OpenForm(QStringLiteral("TFPFirma"), 0, false);
    // A second OpenForm for the same screen reuses the open window instead of calling the factory
    // again.
    EXPECT_EQ(created, 1) << "the second call finds the open one";
    ASSERT_EQ(w.windowBar()->subWindowList().size(), 1);
    // The screen's object name is the registered name without its leading T: TFPFirma becomes
    // FPFirma.
    EXPECT_EQ(w.windowBar()->subWindowList().first()->widget()->objectName(), QStringLiteral("FPFirma"));
    w.windowBar()->subWindowList().first()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.windowBar()->subWindowList().isEmpty()) << "closing removes the button";
}

TEST_P(MainWindowTest, OpenInModeOneWithoutAMatchStartsANewRecord)
{
    FakeScreen* last = nullptr;
    context->screens.add(QStringLiteral("TFPFirma"), QString::fromUtf8("Firma Kartı"),
                         [&](AppContext&, QWidget*) {
                             last = new FakeScreen(true);
                             return last;
                         });
    settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"),
                            QStringLiteral("1"));
    MainWindow& w = makeWindow();
    // Mode one with filter FIRMAID=99 on a screen that reports empty gives one warning and starts
    // a new record.
    w.OpenForm(QStringLiteral("TFPFirma"), 1, false, QStringLiteral("FIRMAID=99"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(io.texts(Kind::Warning),
              QStringList{QString::fromUtf8("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!")});
    EXPECT_EQ(last->newRecords, 1);
    // The first filter applied is the one passed to OpenForm.
    EXPECT_EQ(last->filters.value(0), QStringLiteral("FIRMAID=99"));
}

TEST_P(MainWindowTest, RightsRefusalAndWagesRight)
{
    context->screens.add(QStringLiteral("TFPFirma"), QString::fromUtf8("Firma Kartı"),
                         [&](AppContext&, QWidget*) { return new FakeScreen(false); });
    // AZ is a plain user with level 0 and UCRETY 0.
    services().RunSql2(
        QStringLiteral("INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU, UCRETY) VALUES ('AZ', 'Az', 0, 0, 0)")
            .arg(db().dialect().name(QStringLiteral("USER"))));
    settings().WriteSetting(QStringLiteral("Yetkilendirme"), QString::fromUtf8("Güvenlik Sistemi Devrede"),
                            QStringLiteral("1"));
    // The security switch is written, read back by loadRightsSwitch, and only then does AZ log in.
    context->users.loadRightsSwitch();
    context->users.Login(QStringLiteral("AZ"), QString());
    MainWindow& w = makeWindow();
    w.OpenForm(QStringLiteral("TFPFirma"), 0, false);
    // The refusal names the user code and the caption given when the screen was added.
    EXPECT_EQ(io.texts(Kind::Information).last(),
              QString::fromUtf8("AZ Kodlu Grup veya Kullanıcının Firma Kartı Formunu Açma Yetkisi Yok"));
    EXPECT_TRUE(w.windowBar()->subWindowList().isEmpty());

    // openPayrolls returns false and reports an error for AZ.
    EXPECT_FALSE(w.openPayrolls());
    EXPECT_EQ(io.texts(Kind::Error).last(), QString::fromUtf8("Giriş Yetkiniz Yok..."));
}

TEST_P(MainWindowTest, ClosingAsksFirst)
{
    MainWindow& w = makeWindow();
    w.show();
    io.expectConfirm(false, QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"));
    // A declined quit question makes close() return false; an accepted one lets it close.
    EXPECT_FALSE(w.close());
    io.expectConfirm(true, QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"));
    EXPECT_TRUE(w.close());
}

TEST_P(MainWindowTest, ExitReasonListsAndPayrollCopyRepair)
{
    MainWindow& w = makeWindow();
    io.expectConfirm(true, QStringLiteral("İşkur İşten Ayrılış Nedenleri"));
    w.seedCodeList(QStringLiteral("ISKURICN"));
    // Accepting the question seeds five rows into ISKURICN.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ISKURICN")).toInt(), 5);
    w.seedCodeList(QStringLiteral("ISKURICN")); // a list with rows is left alone, without asking
    // expectConfirm without text answers whatever is asked; declining leaves EK2ICN empty.
    io.expectConfirm(false);
    w.seedCodeList(QStringLiteral("EK2ICN"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EK2ICN")).toInt(), 0);
    io.expectConfirm(true);
    w.seedCodeList(QStringLiteral("EK2ICN"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACIKLAMA FROM EK2ICN WHERE EK2KODU = '24'")).toString(),
              QString::fromUtf8("STATÜ DEĞİŞİKLİĞİ (MEMUR / SÖZLEŞMELİ MEMUR)"));

    // Payroll copies follow the card, except in locked periods.
    exec(QStringLiteral("INSERT INTO PSICIL (SICILID, SICILNO, ADI, SOYADI, FIRMA, DEPT) VALUES (1, 'S-1', "
                        "'Ayşe', 'Yeni', 7, 'D2')"));
    // Overtime 40 has UIZN 1, and payroll 11 books 2 days of it, so the repair sets its UIGUN to
    // 2.
    exec(QStringLiteral("INSERT INTO PMESAI (MOTOID, MADI, UIZN) VALUES (40, 'UCRETSIZ IZIN', 1)"));
    exec(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID, PFIRMAID, YIL, AY, ADI, SOYADI) VALUES (10, "
                        "1, 7, 2012, 3, 'Ayşe', 'Eski')"));
    exec(QStringLiteral("INSERT INTO PBORDRO (BORDROID, SICILID, PFIRMAID, YIL, AY, ADI, SOYADI) VALUES (11, "
                        "1, 7, 2012, 5, 'Ayşe', 'Eski')"));
    exec(QStringLiteral("INSERT INTO PBORDROMESAI (BORDROID, MESAIID, GUN, SAAT) VALUES (11, 40, 2, 0)"));
    // Locking company 7 through 2012 month 4 keeps payroll 10 (month 3) untouched while payroll 11
    // (month 5) takes the card's surname and department.
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("7 Bordro Kilit Yili"),
                            QStringLiteral("2012"));
    settings().WriteSetting(QStringLiteral("Bordro"), QStringLiteral("7 Bordro Kilit Ayi"),
                            QStringLiteral("4"));
    w.repairPayrollCopies();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYADI FROM PBORDRO WHERE BORDROID = 10")).toString(),
              QStringLiteral("Eski"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYADI FROM PBORDRO WHERE BORDROID = 11")).toString(),
              QStringLiteral("Yeni"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEPT FROM PBORDRO WHERE BORDROID = 11")).toString(),
              QStringLiteral("D2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UIGUN FROM PBORDRO WHERE BORDROID = 11")).toDouble(), 2.0);
    EXPECT_EQ(io.texts(Kind::Information).last(), QString::fromUtf8("Tamamlandı"));
}

namespace {

// Every command of the menus (sub-menus included) and of the tool bar that can be chosen.
QStringList enabledCommands(MainWindow& w)
{
    // Walks menus recursively and collects the object names of enabled, non-separator leaf
    // actions; sorting lets the result be compared without caring about order.
    QStringList out;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu())
                walk(a->menu()->actions());
            else if (!a->isSeparator() && a->isEnabled())
                out << a->objectName();
        }
    };
    walk(w.menuBar()->actions());
    // Tool bar actions are added too, so an action reached from both places is listed each time.
    walk(w.findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions());
    out.sort();
    return out;
}

} // namespace

TEST_P(MainWindowTest, CommandsWhoseScreensAreMissingAreDisabled)
{
    // Without any screen only the commands that need none can be chosen.
    const QStringList needNoScreen = {
        QString::fromUtf8("&Sisteme Giriş"),
        QString::fromUtf8("Aktif Dönem ve Öncesindeki Bordroları Kilitle"),
        QString::fromUtf8("Bordro Kilitlemesini İptal Et"),
        QString::fromUtf8("Bordrolardaki Bilgileri SicilID ye Göre Guncelle"),
        QString::fromUtf8("Database Yapısı Değiştir"),
        QString::fromUtf8("SQL Mesaj Göster"),
        QString::fromUtf8("Sistemden Çıkış"),
        QString::fromUtf8("Şifre Değiştir"),
        QString::fromUtf8("tbÇıkış"),
        QString::fromUtf8("Çıkış"),
    };
    {
        MainWindow& w = makeWindow();
        // Sorted the same way as enabledCommands so the lists compare directly.
        QStringList expected = needNoScreen;
        expected.sort();
        EXPECT_EQ(enabledCommands(w), expected);
    }

    // The payroll commands follow the screen of the country the switches choose.
    auto fake = [](AppContext&, QWidget*) -> QWidget* { return new FakeScreen(false); };
    context->screens.add(QStringLiteral("TFPBordro"), QStringLiteral("Bordro"), fake);
    context->screens.add(QStringLiteral("TFPParametre"), QStringLiteral("Parametreler"), fake);
    struct Case
    {
        const char* kktc;
        bool kktcScreens;
        bool enabled;
    };
    // KKTC 0 with the base screens enables the payroll commands, 1 without the KKTC screens
    // disables them, and 1 with them enables them again; screens added in one case stay for the
    // next.
    for (const Case& c : {Case{"0", false, true}, Case{"1", false, false}, Case{"1", true, true}}) {
        if (c.kktcScreens) {
            context->screens.add(QStringLiteral("TFPBordroKKTC"), QStringLiteral("Bordro"), fake);
            context->screens.add(QStringLiteral("TFPParametreKKTC"), QStringLiteral("Parametreler"), fake);
        }
        settings().WriteSetting(QStringLiteral("Sistem"), QStringLiteral("KKTC Aktif"),
                                QString::fromLatin1(c.kktc));
        // A new window is built after each setting change and after afterLogin, then its commands
        // are checked.
        MainWindow& w = makeWindow();
        w.afterLogin();
        for (const char* command : {"tbBordro", "Bordrolar", "Aylık Parametreler"}) {
            // Names starting with tb are looked up by object name, the others by caption.
            QAction* a = QString::fromUtf8(command).startsWith(QStringLiteral("tb"))
                             ? w.findChild<QAction*>(QString::fromUtf8(command))
                             : w.action(QString::fromUtf8(command));
            ASSERT_NE(a, nullptr) << command;
            EXPECT_EQ(a->isEnabled(), c.enabled) << command << " KKTC " << c.kktc;
        }
    }
}

TEST_P(MainWindowTest, ToolBarIconsComeFromTheProgramsIconTheme)
{
    MainWindow& w = makeWindow();
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(kIconTheme));
    const QList<QAction*> buttons = w.findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions();
    // The tool bar has nine actions, and each needs an icon name, an icon and text.
    ASSERT_EQ(buttons.size(), 9);
    for (QAction* a : buttons) {
        EXPECT_FALSE(commandIconName(a->objectName()).isEmpty()) << a->objectName().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        EXPECT_FALSE(a->text().isEmpty());
    }
    // A command the theme has no icon for keeps its text alone.
    EXPECT_TRUE(commandIcon(QStringLiteral("NoSuchCommand")).isNull());
    // Text sits under each icon.
    EXPECT_EQ(w.findChild<QToolBar*>(QStringLiteral("ToolBar"))->toolButtonStyle(),
              Qt::ToolButtonTextUnderIcon);
}

// Instantiates the parameterised tests above.
PERSONEL_DB_TEST_SUITE(MainWindowTest);
