/*
 * Builds the program's main window: a top panel for the active company, month and year, a toolbar
 * and menu tree of commands, a tabbed area for open screens and a hidden SQL monitor. Commands
 * reach screens through OpenForm, openModal, OpenTableForm, OpenCodeTable and OpenDataModuleTable,
 * which create a screen by class name from the screen registry, check the user's rights and show
 * it in the tabbed area or as a modal dialog. Menus and actions are indexed by caption, so
 * afterLogin can later show, hide or enable them from the program switches read from the settings.
 * The active period lives in the shared period object and ApplyActivePeriod mirrors it into the
 * top panel.
 */
#include "MainWindow.h"
#include "core/Errors.h"
#include "payroll/PayrollRepair.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "statutory/CodeLists.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/TableForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace personel {

namespace {
// Every caption, title and message literal goes through this, so lookups by caption compare the
// same decoded strings.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

MainWindow::MainWindow(AppContext& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    // Registers this window as the shared opener; the destructor clears it only while it still
    // points here.
    m_app.opener = this;
    useProgramIconTheme();
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(u8("Tarvona İnsan Kaynakları Yönetimi"));
    setStyleSheet(QStringLiteral("QMainWindow { background: white; }"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    buildTopPanel();
    // The user label's parent is the top panel, so buildTopPanel must run before this line to give
    // the layout something to add.
    layout->addWidget(m_userLabel->parentWidget());

    // The screens opened beside the main window, with their buttons in a bar at the bottom.
    m_area = new QMdiArea(central);
    m_area->setObjectName(QStringLiteral("PCForms"));
    m_area->setViewMode(QMdiArea::TabbedView);
    m_area->setTabPosition(QTabWidget::South);
    m_area->setTabsClosable(true);
    m_area->setDocumentMode(true);
    m_area->setBackground(Qt::white);
    // Area and monitor both take stretch 1; toggleSqlMonitor shows only one of them at a time, so
    // the visible one fills the space.
    layout->addWidget(m_area, 1);

    m_sqlMonitor = new QPlainTextEdit(central);
    m_sqlMonitor->setObjectName(QStringLiteral("mmoSQL"));
    m_sqlMonitor->setReadOnly(true);
    m_sqlMonitor->hide();
    layout->addWidget(m_sqlMonitor, 1);
    // A company saved or deleted on its screen shows in the box at once.
    connect(&m_app.events, &AppEvents::companiesChanged, this, [this] {
        fillCompanies();
        // fillCompanies blocks signals, so refilling does not report a change; the active company
        // is then picked again by its id, and findData gives -1, selecting nothing, when it is
        // gone.
        m_company->setCurrentIndex(m_company->findData(m_app.services().session().activeCompany));
    });
    connect(&m_app.services(), &Services::sqlMonitor, this, [this](const QString& line) {
        // Once more than 200 lines have collected, the monitor is emptied before the next one,
        // keeping it bounded.
        if (m_sqlMonitor->blockCount() > 200)
            m_sqlMonitor->clear();
        // Lines arriving while the monitor is hidden are dropped, not kept for later.
        if (m_sqlMonitor->isVisible()) {
            QTextCursor c(m_sqlMonitor->document());
            c.movePosition(QTextCursor::Start);
            c.insertText(QStringLiteral("/* ") + line.section(QStringLiteral(" : "), 0, 0) +
                         QStringLiteral(" */ ") + line.section(QStringLiteral(" : "), 1) + u'\n');
        }
    });

    auto* panel0 = new QLabel(this);
    panel0->setMinimumWidth(500);
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("StatusLine"));
    statusBar()->setObjectName(QStringLiteral("SB"));
    statusBar()->addPermanentWidget(m_statusLine, 1);
    // Messages from the shared user-io object now go to this window's status bar, and the object
    // becomes a child of this window.
    m_app.io.setStatusBar(statusBar());
    m_app.io.setParent(this);

    // The toolbar exists before the menus; applyMenuSwitches later finds its payroll button by
    // object name.
    buildToolBar();
    buildMenus();
    resize(1366, 768);
}

// ---- building ----------------------------------------------------------------------------------

void MainWindow::buildTopPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    m_userLabel = new QLabel(panel);
    m_userLabel->setObjectName(QStringLiteral("USERK"));
    m_company = new QComboBox(panel);
    m_company->setObjectName(QStringLiteral("cbFirma"));
    m_company->setMinimumWidth(320);
    m_month = new QComboBox(panel);
    m_month->setObjectName(QStringLiteral("cbAy"));
    // Each month carries its number as item data, which ApplyActivePeriod reads and findData
    // matches.
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QString::number(m), m);
    m_year = new QComboBox(panel);
    m_year->setObjectName(QStringLiteral("cbYil"));
    m_year->setEditable(true); // another year may be typed
    // The list runs from six years back to next year, eight entries; ApplyActivePeriod adds the
    // active year when it falls outside.
    const int thisYear = m_app.services().clock().today().year();
    for (int y = thisYear - 6; y <= thisYear + 1; ++y)
        m_year->addItem(QString::number(y), y);
    m_bdd = new QPushButton(u8("Aktif Firma ve &Dönem Seç"), panel);
    m_bdd->setObjectName(QStringLiteral("BDD"));
    // The selectors start disabled; their enabled state is what marks the period as being edited,
    // see ApplyActivePeriod.
    for (QWidget* w :
         {static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_month), static_cast<QWidget*>(m_year)})
        w->setEnabled(false);
    row->addWidget(m_userLabel);
    row->addSpacing(12);
    row->addWidget(new QLabel(u8("Firma"), panel));
    row->addWidget(m_company);
    row->addWidget(new QLabel(u8("Ay"), panel));
    row->addWidget(m_month);
    row->addWidget(new QLabel(u8("Yıl"), panel));
    row->addWidget(m_year);
    row->addWidget(m_bdd);
    row->addStretch(1);
    connect(m_bdd, &QPushButton::clicked, this, &MainWindow::toggleActivePeriodEditing);
}

QAction* MainWindow::addCommand(QMenu* menu, const QString& caption, std::function<void()> run, bool enabled,
                                const QKeySequence& key)
{
    QAction* a = menu->addAction(caption);
    // The caption is both the object name and the key in m_actions, so applyMenuSwitches must use
    // the exact caption, spaces and & marker included.
    a->setObjectName(caption);
    if (!key.isEmpty())
        a->setShortcut(key);
    // A command without a function is always disabled, whatever enabled says.
    a->setEnabled(enabled && run != nullptr);
    if (run)
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                run();
            } catch (const AppError& e) {
                m_app.services().ShowError(e.message());
            }
        });
    m_actions.insert(caption, a);
    return a;
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(u8("Araçlar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(40, 40));
    m_toolBar->setMovable(false);
    struct Button
    {
        const char* caption;
        std::function<void()> run;
        bool enabled;
    };
    // Unregistered screens leave their buttons disabled; the payroll button checks the screen
    // chosen by the current KKTC switch, which applyMenuSwitches checks again after login.
    const QList<Button> buttons = {
        {"Ajanda", [this] { OpenForm(QStringLiteral("TFAjandaG"), 0, false); },
         m_app.screens.contains(QStringLiteral("TFAjandaG"))},
        {"Firmalar", [this] { OpenForm(QStringLiteral("TFPFirma"), 0, false); },
         m_app.screens.contains(QStringLiteral("TFPFirma"))},
        {"Parametreler", nullptr, false},
        {"Siciller", nullptr, false},
        {"Bordro", [this] { openPayrolls(); }, m_app.screens.contains(payrollScreen())},
        {"E-Bildirge", nullptr, false},
        {"Zimmet", nullptr, false},
        {"Analizler", nullptr, false},
        {"Çıkış", [this] { close(); }, true},
    };
    for (const Button& b : buttons) {
        QAction* a = m_toolBar->addAction(u8(b.caption));
        // The object name is "tb" plus the caption, so the payroll button is "tbBordro", the name
        // applyMenuSwitches looks for.
        a->setObjectName(QStringLiteral("tb") + u8(b.caption));
        setCommandIcon(a);
        a->setEnabled(b.enabled && b.run);
        // Toolbar commands are connected straight to their functions, without the AppError
        // handling addCommand puts around menu commands.
        if (b.run)
            connect(a, &QAction::triggered, this, b.run);
    }
}

QString MainWindow::payrollScreen() const
{
    // m_switches is filled in afterLogin, so the answer can change after login; callers ask when
    // they open a screen, not when the menus are built.
    return m_switches.kktc ? QStringLiteral("TFPBordroKKTC") : QStringLiteral("TFPBordro");
}

QString MainWindow::parameterScreen() const
{
    return m_switches.kktc ? QStringLiteral("TFPParametreKKTC") : QStringLiteral("TFPParametre");
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    const ScreenRegistry& screens = m_app.screens;
    auto has = [&](const char* cls) { return screens.contains(u8(cls)); };
    // screen() opens a dialog unless window is true; with window true the screen goes to the
    // tabbed area when window mode is on. The filter function runs when the command runs, so it
    // sees the active company of that moment.
    auto screen = [this](const char* cls, bool window = false, std::function<QString()> filter = {}) {
        const QString c = u8(cls);
        return std::function<void()>(
            [this, c, window, filter] { OpenForm(c, 0, !window, filter ? filter() : QString()); });
    };
    auto modal = [this](const char* cls) {
        const QString c = u8(cls);
        return std::function<void()>([this, c] { OpenFormModal(c); });
    };
    // Table commands are enabled only while the standard data-entry screen is registered.
    const bool tableForms = screens.contains(QStringLiteral("TFStdDev"));
    auto table = [this](const char* name) {
        const QString t = u8(name);
        return std::function<void()>([this, t] { OpenTableForm(t); });
    };
    const bool reports = screens.contains(QStringLiteral("ReportRunner"));
    // report() gives an empty function for every file, and addCommand disables any command without
    // one.
    auto report = [](const char*) { return std::function<void()>(); };
    // Read when a command runs, not when the menu is built, so it follows later period changes.
    auto company = [this] { return QString::number(m_app.services().session().activeCompany); };
    auto menu = [&](QMenu* parent, const char* title) {
        // Every menu is also stored under its title; the report loop reuses these, and
        // applyMenuSwitches finds the KKTC and human resources menus by exactly these titles.
        QMenu* m = parent ? parent->addMenu(u8(title)) : bar->addMenu(u8(title));
        m->setObjectName(u8(title));
        m_menus.insert(u8(title), m);
        return m;
    };

    // "&Sistem"
    QMenu* sys = menu(nullptr, "&Sistem");
    addCommand(
        sys, u8("&Sisteme Giriş"),
        [this] {
            // The handler's result decides only whether the status line is refreshed; with no
            // handler nothing happens.
            if (loginHandler && loginHandler())
                RefreshStatusLine();
        },
        true);
    addCommand(
        sys, u8("Sistemden Çıkış"),
        [this] {
            // A false result from the handler ends the application's event loop with code 0; with
            // no handler only the status line is refreshed.
            if (loginHandler && !loginHandler())
                qApp->exit(0);
            RefreshStatusLine();
        },
        true, QKeySequence(Qt::CTRL | Qt::Key_Z));
    addCommand(
        sys, u8("Şifre Değiştir"),
        [this] {
            if (passwordChangeHandler)
                passwordChangeHandler();
        },
        true);
    addCommand(sys, u8("Rapor Hazırla"), screen("TFRaporTas"), has("TFRaporTas"));
    addCommand(sys, u8("Raporla"), nullptr, reports);
    addCommand(sys, u8("Editör"), screen("TFEditor", true), has("TFEditor"));
    QMenu* setup = menu(sys, "&Kuruluş");
    addCommand(setup, u8("Dosyaları  Yarat"), nullptr, false);
    addCommand(
        setup, u8("Konfigürasyon Tablosu"),
        [this] {
            // The configuration and mail commands both ask for the system password first; mail
            // opens the same configuration screen limited to its mail section.
            if (m_app.users.AskSystemPassword())
                OpenFormModal(QStringLiteral("TFConfig"));
        },
        has("TFConfig"));
    addCommand(
        setup, u8("Database Yapısı Değiştir"),
        [this] {
            // A true result from the database dialog applies the active period again.
            if (databaseDialogHandler && databaseDialogHandler())
                ApplyActivePeriod();
        },
        true);
    addCommand(setup, u8("Geçici Şirket Seç"), nullptr, false, QKeySequence(Qt::Key_F12));
    addCommand(setup, u8("Kılavuz"), screen("TFKlavuz"), has("TFKlavuz"));
    addCommand(
        setup, u8("Mail Ayarları"),
        [this] {
            if (m_app.users.AskSystemPassword())
                OpenForm(QStringLiteral("TFConfig"), 0, true, QStringLiteral("SECTIONSTR='Mail'"));
        },
        has("TFConfig"));
    addCommand(sys, u8("Kullanıcılar"), screen("TFUserDevP"), has("TFUserDevP"));
    addCommand(sys, u8("Kullanıcı Grupları"), screen("TFUserGrupDev"), has("TFUserGrupDev"));
    addCommand(sys, u8("Shift Kullanıcıları"), screen("TFShiftUsers"), has("TFShiftUsers"));
    addCommand(
        sys, u8("SQL Mesaj Göster"), [this] { toggleSqlMonitor(); }, true,
        QKeySequence(Qt::CTRL | Qt::Key_Q));
    addCommand(sys, u8("Mesaj"), screen("TFMesaj"), has("TFMesaj"));
    addCommand(sys, u8("E-Mail Formu"), screen("TFMail"), has("TFMail"));
    addCommand(sys, u8("Log"), screen("TFLog"), has("TFLog"));
    QMenu* service = menu(sys, "Servis Programları");
    addCommand(service, u8("DataBase Onar"), nullptr, false);
    addCommand(service, u8("Versiyon Yükseltme"), nullptr, false);
    addCommand(service, u8("Eski Şirketten Veri Al"), nullptr, false);
    addCommand(service, u8("Eski Şirketten Devir"), nullptr, false);
    addCommand(
        service, u8("Bordrolardaki Bilgileri SicilID ye Göre Guncelle"), [this] { repairPayrollCopies(); },
        true);
    addCommand(service, u8("Excelden Oku"), screen("TFStdExcelOku"), has("TFStdExcelOku"));
    addCommand(
        service, u8("Aktif Dönem ve Öncesindeki Bordroları Kilitle"), [this] { lockPayrolls(); }, true);
    addCommand(
        service, u8("Bordro Kilitlemesini İptal Et"), [this] { unlockPayrolls(); }, true);
    addCommand(service, u8("İŞKUR Meslek Kodlarını Al"), nullptr, false);
    addCommand(service, u8("SGK Meslek Kodlarını Al"), nullptr, false);
    addCommand(sys, u8("Adres ve &Tel Rehberi"), screen("TFRehber"), has("TFRehber"),
               QKeySequence(Qt::CTRL | Qt::Key_T));
    addCommand(sys, u8("Tanıtım ve Destek"), screen("TFDestek"), has("TFDestek"));
    addCommand(sys, u8("Hesap Makinesi"), nullptr, false, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12));
    addCommand(
        sys, u8("Çıkış"),
        [this] {
            if (m_app.services().AskConfirm(u8("Program Kapanacaktır ; Emin  misiniz ? ")))
                close();
        },
        true, QKeySequence(Qt::ALT | Qt::Key_F4));

    // "Tanımlar"
    QMenu* defs = menu(nullptr, "Tanımlar");
    addCommand(defs, u8("Firma Kartları"), screen("TFPFirma", true), has("TFPFirma"),
               QKeySequence(Qt::Key_F2));
    addCommand(
        defs, u8("Departman Kartları"), [this] { openDepartments(); }, tableForms);
    addCommand(defs, u8("Ünvan ve Bütçe Değerleri"), screen("TFPUNVAN", true), has("TFPUNVAN"));
    addCommand(defs, u8("Personel Yolcu Servisleri "), screen("TFPSERVIS"), has("TFPSERVIS"));
    // Screen and company are chosen when the command runs, so the KKTC switch read after login
    // decides which parameter screen opens; applyMenuSwitches refreshes the enabled state.
    addCommand(
        defs, u8("Aylık Parametreler"),
        [this, company] { OpenForm(parameterScreen(), 0, false, QStringLiteral("FIRMAID=") + company()); },
        screens.contains(parameterScreen()), QKeySequence(Qt::Key_F3));
    addCommand(defs, u8("Bordro Tipleri"), screen("TFBordroTipi"), has("TFBordroTipi"));
    addCommand(defs, u8("Çalışma Şekilleri"), screen("TFCZamani"), has("TFCZamani"));
    addCommand(defs, u8("Mesai Tanımları"), screen("TFPMesai"), has("TFPMesai"));
    addCommand(defs, u8("Ek ve Kesinti Tanımları"), screen("TFPEkler", true), has("TFPEkler"));
    addCommand(defs, u8("Sosyal Yardımlar"), table("SYARDIM"), tableForms);
    // The lists are filled first, then shown: without the table screen there is nothing to show.
    addCommand(
        defs, u8("İŞKUR İşten Ayrılış Nedenleri"), [this] { seedCodeList(QStringLiteral("ISKURICN")); },
        tableForms);
    addCommand(
        defs, u8("EK-2 İşten Ayrılış Nedenleri"), [this] { seedCodeList(QStringLiteral("EK2ICN")); },
        tableForms);
    addCommand(defs, u8("Personel Maliyet Tür Tanımları"), table("PMALIYETTUR"), tableForms);
    addCommand(defs, u8("Personel Sabit Maliyet Tanımları"), screen("TFMaliyetTanim"), has("TFMaliyetTanim"));
    addCommand(defs, u8("Personel Maliyet Listesi"), screen("TFPersonelMaliyet"), has("TFPersonelMaliyet"));
    addCommand(defs, u8("Excelden Kesintileri Aktar"), screen("TFTelKesinti"), has("TFTelKesinti"));
    addCommand(defs, u8("Personel Kara Liste Bilgileri"), screen("TFKaraListe"), has("TFKaraListe"));
    addCommand(defs, u8("SGK Meslek Kodları"), table("SGKMESLEK"), tableForms);
    addCommand(defs, u8("İŞKUR Meslek Kodları"), nullptr, false);

    // "Sicil Kartları"
    QMenu* cards = menu(nullptr, "Sicil Kartları");
    const bool card = has("TFPSicil");
    addCommand(
        cards, u8("Çalışanlar Listesi"),
        [this, company] {
            // Current staff of the active company; opened in the tabbed area when window mode is
            // on, as a dialog otherwise.
            OpenForm(QStringLiteral("TFPSicil"), 0, false,
                     QStringLiteral("CALISIYOR=1 AND FIRMA=") + company());
        },
        card, QKeySequence(Qt::Key_F4));
    addCommand(
        cards, u8("Eski Çalışanlar Listesi"),
        [this, company] {
            OpenForm(QStringLiteral("TFPSicil"), 0, true,
                     QStringLiteral("CALISIYOR<>1 AND FIRMA=0") + company());
        },
        card);
    addCommand(
        cards, u8("Aktif Firma Çalışan ve Arşivi"),
        [this, company] {
            OpenForm(QStringLiteral("TFPSicil"), 0, false, QStringLiteral("FIRMA=") + company());
        },
        card);
    addCommand(
        cards, u8("Aktif Döneme Göre Çalışanlar Listesi"),
        [this, company] {
            const Session& s = m_app.services().session();
            const QString m = QString::number(s.activeMonth), y = QString::number(s.activeYear);
            // Staff who had started by the end of the active month and had not left before its
            // start, with %1 the month and %2 the year. For month 3 of year Y, a start in month 2
            // of Y or in any earlier year counts, and so does a leaving date in month 3 of Y or
            // later, or none.
            OpenForm(QStringLiteral("TFPSicil"), 0, false,
                     QStringLiteral("FIRMA=") + company() +
                         QStringLiteral(" AND ( ( MONTH(ISEGIRIS)<= %1  AND YEAR(ISEGIRIS)= %2  ) OR "
                                        "(YEAR(ISEGIRIS)< %2 )  ) AND (  (ISTENAYRILIS IS NULL) OR "
                                        "( MONTH(ISTENAYRILIS)>= %1  AND YEAR(ISTENAYRILIS)= %2  ) "
                                        "OR (YEAR(ISTENAYRILIS)> %2 ) ) ")
                             .arg(m, y));
        },
        card);
    addCommand(cards, u8("Tüm Firmalar Çalışan ve Arşivleri"), screen("TFPSicil", true), card);
    QMenu* assets = menu(cards, "Personel Zimmet İşlemleri");
    addCommand(assets, u8("Zimmet Stok Grupları"), screen("TFPZStokGrup", true), has("TFPZStokGrup"));
    addCommand(assets, u8("Zimmet Stok Kartları"), screen("TFPZStok", true), has("TFPZStok"));
    addCommand(assets, u8("Zimmetli Stok Listesi"), screen("TFPZIslem", true), has("TFPZIslem"));
    addCommand(assets, u8("Personel Zimmet Girişi"), screen("TFPZGIRIS", true), has("TFPZGIRIS"));
    addCommand(cards, u8("Personel Uyarı ve İhtar Listesi"), screen("TFPUYARI"), has("TFPUYARI"));
    addCommand(cards, u8("Shift Zamanları"), screen("TFPSHIFT"), has("TFPSHIFT"));
    addCommand(cards, u8("Çalışma Yerleri"), table("PYER"), tableForms);
    addCommand(cards, u8("Haftalık Çalışma Programları"), screen("TFCalisma"), has("TFCalisma"));
    addCommand(cards, u8("Çalışma Günlerini Excelden Oku"), screen("TFExcelGunOku"), has("TFExcelGunOku"));
    addCommand(cards, u8("TEB Otomatik Ödeme Talimatı Hazırlama"), modal("TFBanka"), has("TFBanka"));
    addCommand(cards, u8("FinansBank Otomatik Ödeme Talimatı Hazırlama"), modal("TFFinansBank"),
               has("TFFinansBank"));
    addCommand(cards, u8("Garanti Bankası Otomatik Ödeme Talimatı Hazırlama"), modal("TFBankGaranti"),
               has("TFBankGaranti"));
    addCommand(cards, u8("Garanti Bankası Otomatik Ödeme Talimatı Hazırlama (Yeni)"),
               modal("TFGarantiBankaYeni"), has("TFGarantiBankaYeni"));
    addCommand(cards, u8("Akbank Otomatik Ödeme Talimatı Hazırlama"), modal("TFAkbank"), has("TFAkbank"));
    addCommand(cards, u8("Akbank Otomatik Ödeme Talimatı Hazırlama (Avanslar)"), modal("TFAkbank"),
               has("TFAkbank"));
    addCommand(cards, u8("Banka Ödeme Talimatı Hazırla"), modal("TFBankaTalimatiHazirla"),
               has("TFBankaTalimatiHazirla"));
    addCommand(
        cards, u8("İhbar ve Kıdem Tazminatı Hesaplama"),
        [this, company] {
            OpenForm(QStringLiteral("TFIhbarKidem"), 0, true, QStringLiteral("FIRMA=") + company());
        },
        has("TFIhbarKidem"));
    addCommand(cards, u8("Personel Vizite Bilgileri"), screen("TFPVizite"), has("TFPVizite"));
    addCommand(cards, u8("Personel İzin ve Fazla Mesai Bilgileri"), screen("TFMesaiIzin"),
               has("TFMesaiIzin"));
    addCommand(cards, u8("Personel Çalışma Günleri"), screen("TFViziteGun"), has("TFViziteGun"));

    // "Bordrolar" [F5]: a command of its own on the menu bar.
    QAction* payrolls = bar->addAction(u8("Bordrolar"));
    payrolls->setObjectName(u8("Bordrolar"));
    // Bordrolar is a plain action on the menu bar bound to F5; it is stored in m_actions so
    // applyMenuSwitches can enable it.
    payrolls->setShortcut(QKeySequence(Qt::Key_F5));
    payrolls->setEnabled(screens.contains(payrollScreen()));
    connect(payrolls, &QAction::triggered, this, [this] { openPayrolls(); });
    m_actions.insert(u8("Bordrolar"), payrolls);

    QMenu* eb = menu(nullptr, "E-Bildirge");
    QMenu* ebp = menu(eb, "E-Bildirge Parametreleri");
    addCommand(ebp, u8("Parametreleri Otomatik Oluştur"), nullptr, false);
    addCommand(ebp, u8("Belge Türleri"), table("EBBELGETURU"), false);
    addCommand(ebp, u8("Eksik Gün Nedenleri"), table("EBEGN"), false);
    addCommand(ebp, u8("İşten Çıkış Nedenleri"), table("EBICN"), false);
    addCommand(ebp, u8("Sigortalının Tabi Olduğu Kanunlar"), table("EBKANUN"), false);
    // Goes through OpenDataModuleTable, which checks the list right under "FIRMAZ" and opens
    // "TFFIRMAZ".
    addCommand(
        eb, u8("Firma Zorunlu Bilgileri"), [this] { OpenDataModuleTable(QStringLiteral("FIRMAZ")); },
        has("TFFIRMAZ"));
    addCommand(eb, u8("E Bildirge Bilgilerini Giriş"), screen("TFEBB"), has("TFEBB"));
    addCommand(eb, u8("E-Bildirge Listesi"), screen("TFEB"), has("TFEB"), QKeySequence(Qt::Key_F6));

    QMenu* pdks = menu(nullptr, "PDKS");
    addCommand(pdks, u8("PDKS Kartları"), screen("TFPDKSKART"), has("TFPDKSKART"));
    addCommand(pdks, u8("Çalışma Gün Saatleri"), table("PCALGUN"), false);
    addCommand(pdks, u8("Giriş Çıkış Bilgilerini Aktar"), screen("TFPDKSAkt"), has("TFPDKSAkt"));
    addCommand(pdks, u8("Uzak PDKS Veritabanı Seç"), nullptr, false);
    addCommand(
        pdks, u8("Veritabanı Parametreleri"),
        [this] {
            OpenForm(QStringLiteral("TFConfig"), 0, true, QStringLiteral("SECTIONSTR LIKE 'PDKS%'"));
            // The screen opens modally, so the settings cache is cleared after it closes and
            // changed PDKS settings are read again.
            m_app.services().settings().ClearSettingCache();
        },
        has("TFConfig"));
    addCommand(pdks, u8("Kartlı PDKS Giriş Çıkış Formu"), screen("TFGiris"), has("TFGiris"));
    addCommand(pdks, u8("MagicPass Parmak İzi Okuma "), modal("TFParmakOku"), has("TFParmakOku"));
    addCommand(pdks, u8("Giriş Çıkış Listeleri"), screen("TFPGiris"), has("TFPGiris"));

    // The trailing spaces belong to the title and its key in m_menus; applyMenuSwitches looks it
    // up with them.
    QMenu* hr = menu(nullptr, "İnsan Kaynakları   ");
    QMenu* perf = menu(hr, "Performans Değerlendirme");
    for (const char* c :
         {"Performans Değerlendirme Yönetici Ataması", "Performans Değerlendirme Formları",
          "Performans Değerlendirme Kriterleri", "Standart Performans Değerlendirme Şablonları",
          "Performans Değerlendirme Statuleri", "Performans Değerlendirme Formlarını Oluştur"})
        addCommand(perf, u8(c), nullptr, false);
    QMenu* health = menu(hr, "Sağlık");
    for (const char* c : {"Aşı ve sağlık denetimleri tanımları", "Aşı ve sağlık denetimleri"})
        addCommand(health, u8(c), nullptr, false);
    QMenu* training = menu(hr, "Eğitim");
    for (const char* c : {"Ders Programları", "Personel Eğitim Organizasyonları", "Personel Eğitim Listesi"})
        addCommand(training, u8(c), nullptr, false);

    QMenu* acc = menu(nullptr, "Muhasebe");
    QMenu* ets = menu(acc, "ETS Entegrasyon");
    addCommand(ets, u8("Dönemsel İşlemleri Muhasebeye İşle"), nullptr, false);
    addCommand(ets, u8("Dönemsel İşlemleri Cariye İşle"), nullptr, false);
    QMenu* netsis = menu(acc, "Netsis Entegrasyon");
    addCommand(netsis, u8("Netsis Bordro Aktarım"), modal("TFNetsisAktarim"), has("TFNetsisAktarim"));

    QMenu* fx = menu(nullptr, "&Döviz");
    addCommand(fx, u8("Döviz Tanımları"), screen("TFDoviz"), has("TFDoviz"));
    addCommand(fx, u8("Günlük Kur Girişi"), screen("TFKurGir"), has("TFKurGir"),
               QKeySequence(Qt::CTRL | Qt::Key_G));

    QMenu* rep = menu(nullptr, "Raporlar");
    struct ReportItem
    {
        const char* submenu;
        const char* caption;
        const char* file;
    };
    const QList<ReportItem> reportItems = {
        {"Firma Raporları", "Firma Listesi", "HRFL.RPR"},
        {"Firma Raporları", "Firma Departman Listesi", "HRFDL.RPR"},
        {"Sicil Raporları", "Personel Listesi (Aktif Dönem ve Eski Çalışanlar)", "HRPL.RPR"},
        {"Sicil Raporları", "Ay içinde Giren Personel Listesi", "HRPL2.RPR"},
        {"Sicil Raporları", "Ay içinde Ayrılan Personel Listesi", "HRPL3.RPR"},
        {"Sicil Raporları", "Aktif Dönemde Çalışanlar Listesi", "HRPL4.RPR"},
        {"Sicil Raporları", "Personel Adres Listesi", "HRPAL.RPR"},
        {"Sicil Raporları", "Personel Maaş Bilgileri", "HRPML.RPR"},
        {"Sicil Raporları", "Personel İzin Hakediş", "HRPIH.RPR"},
        {"Sicil Raporları", "Personel İzin Raporu", "HRTUMIZINLER.RPR"},
        {"Sicil Raporları", "Personel Tecrübe / İş / Eğitim Raporu", "HRGECMISRAPOR.RPR"},
        {"Sicil Raporları", "Personel Doğum Günü Raporu", "PSPDG.RPR"},
        {"Sicil Raporları", "Personel Kan Grubu Listesi", "PKANGRUB.RPR"},
        {"Sicil Raporları", "Personel Servis Listeleri", "HRPERSERV.RPR"},
        {"Sicil Raporları", "Personel Unvan ve Butce ", "HRUNVBUTCE.RPR"},
        {"Sicil Raporları", "Detaylı Ünvan Bütçe Raporu", "HRUNVBUTCED.RPR"},
        {"Sicil Raporları", "Personel Shift Raporu", "PERSONELSHIFT.RPR"},
        {"Bildirgeler", "Personel EBildirge Kodları", "HRPEK.RPR"},
        {"Bordro Raporları", "Hesap Pusulası", "HRHP2.RPR"},
        {"Bordro Raporları", "Toplu Bordro", "HRTB.RPR"},
        {"Bordro Raporları", "Toplu Bordro Raporu (Özet)", "HRTBOZET.RPR"},
        {"Bordro Raporları", "Toplu Bordro Raporu Çift Satır", "TBRKISA.RPR"},
        {"Bordro Raporları", "Bordro Dept Toplamları", "TBRdeptT.RPR"},
        {"Bordro Raporları", "Personel Maliyet Tablosu", "PBPMT.RPR"},
        {"Bordro Raporları", "Anlık Maliyet Raporu", "ANLIKMALIYET.RPR"},
        {"Bordro Raporları", "Puantaj Tablosu", ""},
        {"Bordro Raporları", "Maaş Raporu", ""},
        {"Bordro Raporları", "Maaş Raporu (Kesintiler)", ""},
        {"Bordro Raporları", "Hesap Pusulası Basımı", ""},
        {"Bordro Raporları", "Asgari Geçim İndirimi Bordrosu", ""},
        {"Bordro Raporları", "Muhtasar Raporu", ""},
        {"Bordro Raporları", "Aylık İcmal Raporu", ""},
        {"SSK Formları", "İşe Giriş Bildirgesi ", "HRPPIGB.RPR"},
        {"SSK Formları", "Sigorta Kolu Tercih Bildirimi (Emekli işe giriş)", "HRPPIGBE.RPR"},
        {"SSK Formları", "Aylık SSK Bidirgesi", "HRPASB.RPR"},
        {"SSK Formları", "Eksik Gün Bildirim Listesi", "EGBL.RPR"},
        {"Çalışma Bakanllığı", "Personel İşe Giriş Bildirgesi (EK-1)", ""},
        {"Çalışma Bakanllığı", "Personel İşten Çıkış Bildirgesi (EK-2)", ""},
        {"Türkiye İş Kurumu", "İşten Ayrılış Bildirgesi (IAB)", ""},
        {"Türkiye İş Kurumu", "Aylık İş Gücü Çizelgesi", ""},
        {"Emniyet Müdürlüğü", "Çalışanlara Ait Kimlik Bildirmi", "PCAIDB.RPR"},
        {"SGK Formları", "GSS Giriş Bildirgesi", "GSS.RPR"},
        {"SGK Formları", "Sigortalı Bildirim Belgesi - EK3", "HRPPIGB_EK3.RPR"},
        {"SGK Formları", "Sigortalı İşe Giriş Bildirgesi - EK1", "GSS_EK1.RPR"},
        {"SGK Formları", "Sigortalı İşe Giriş Bildirgesi - EK4 (4/1-a-b)", "GSS_EK4.RPR"},
        {"SGK Formları", "Sigortalı İşten Ayrılış Bildirgesi - EK5 (4/1-a-b)", "GSS_EK5.RPR"},
        {"SGK Formları", "Sigortalılık Muafiyet Belgesi - EK2", "GSS_EK2.RPR"},
        {"SGK Formları", "İsteğe Bağlı Sigorta Giriş Bildirgesi - EK8A  (5434)", "GSS_EK8.RPR"},
        {"SGK Formları", "Aylık Prim ve Hizmet Belgesi - EK9 (4 / a)", "GSS_EK9.RPR"},
        {"KKTC Raporları", "Sosyal Sigortalar Prim Bordrosu", "KKTCSSPB.RPR"},
        {"KKTC Raporları", "Sosya Sigortalar Prim Bordrosu ( Dosya )", ""},
        {"KKTC Raporları", "İhtiyat Sandığı Aylık Yatırım Bordrosu", "KKTCIHTAYB.RPR"},
        {"KKTC Raporları", "Süreli Çalışma İzni Uzatma Başvuru", "KKTCSURELICALISMAIZNIUZATMABASVURU.RPR"},
        {"KKTC Raporları", "Çalışma İzni Müracaat Formu", "KKTCCALISMAIZNIMURACAAT.RPR"},
        {"KKTC Raporları", "Ön İzin Başvuru Formu", "KKTCONIZINBASVURU.RPR"},
        {"Banka Otomatik Ödeme Talimatları", "Personel Banka Hesap Bilgileri Listesi", "PBHBL.RPR"},
        {"Döviz Raporları", "Döviz Listesi", "DVZLISTE.RPR"},
        {"Döviz Raporları", "Günlük Kur Listesi", "KURLISTE.RPR"},
        {"Döviz Raporları", "Tarihlere Göre Kur Listesi", "TARIHLIKURLIST.RPR"},
        {"PDKS Raporları", "P01- Giriş-Çıkış Listeleri", "HRS_GIRIS_CIKIS.RPR"},
        {"PDKS Raporları", "P02- Aylık Shift Raporu", "PDKSSHIFTRAPORU.RPR"},
        {"PDKS Raporları", "P03- Geç Gelenler", "HRS_GEC_GELENLER.RPR"},
        {"PDKS Raporları", "P04- Erken Çıkanlar", "HRS_ERKEN_CIKANLAR.RPR"},
        {"PDKS Raporları", "P05- Gelmeyenler", "HRS_GELMEYENLER.RPR"},
    };
    // Created on first need, so "Resmi Formlar" exists once and appears just before the first
    // official submenu.
    QMenu* official = nullptr;
    for (const ReportItem& r : reportItems) {
        const QString sub = u8(r.submenu);
        QMenu* m = m_menus.value(sub);
        if (!m) {
            const bool isOfficial = sub == u8("SSK Formları") || sub == u8("Çalışma Bakanllığı") ||
                                    sub == u8("Türkiye İş Kurumu") || sub == u8("Emniyet Müdürlüğü") ||
                                    sub == u8("SGK Formları");
            if (isOfficial && !official)
                official = menu(rep, "Resmi Formlar");
            // Each submenu is created when its first item appears and found by title afterwards;
            // official bodies go under Resmi Formlar, the others straight under Raporlar.
            m = menu(isOfficial ? official : rep, r.submenu);
        }
        // An item with an empty file name stays disabled even when the report runner is
        // registered.
        addCommand(m, u8(r.caption), report(r.file), reports && *r.file);
    }
    addCommand(rep, u8("Özel Rapor Hazirlama Formu"), screen("TFRapor", true), has("TFRapor"));
}

// ---- after login -------------------------------------------------------------------------------

void MainWindow::afterLogin()
{
    // The period comes first; the switches must be read before applyMenuSwitches, which uses them,
    // and the status line comes last so it shows the new state.
    ApplyActivePeriod();
    Services& s = m_app.services();
    // convertCustomerSwitches runs before read, so read sees the settings it leaves behind.
    ProgramSwitches::convertCustomerSwitches(s.settings());
    m_switches = ProgramSwitches::read(s.settings());
    applyMenuSwitches();
    RefreshStatusLine();
}

void MainWindow::applyMenuSwitches()
{
    Services& s = m_app.services();
    if (QMenu* kktc = m_menus.value(u8("KKTC Raporları")))
        kktc->menuAction()->setVisible(m_switches.kktc);
    if (QMenu* hr = m_menus.value(u8("İnsan Kaynakları   ")))
        hr->menuAction()->setVisible(m_switches.humanResourcesMenu);
    if (QAction* a = m_actions.value(u8("Shift Zamanları")))
        a->setVisible(m_switches.shiftMenu);
    bool costs = m_switches.costMenus;
    for (const char* c : {"Personel Maliyet Tür Tanımları", "Personel Sabit Maliyet Tanımları",
                          "Personel Maliyet Listesi", "Excelden Kesintileri Aktar"})
        if (QAction* a = m_actions.value(u8(c)))
            a->setVisible(costs);
    if (m_switches.fixedCostsRestricted) {
        // With the restriction on, three of the cost items show only for a user whose IKPY value
        // is 1 and only while the cost menus are on; the Excel deduction import follows the cost
        // switch alone.
        const bool mayPlan = s.LookupNumber(QStringLiteral("SELECT IKPY FROM %1 WHERE KODU = ?")
                                                .arg(s.dialect().name(QStringLiteral("USER"))),
                                            {s.session().userCode}) == 1;
        for (const char* c : {"Personel Maliyet Tür Tanımları", "Personel Sabit Maliyet Tanımları",
                              "Personel Maliyet Listesi"})
            if (QAction* a = m_actions.value(u8(c)))
                a->setVisible(mayPlan && costs);
    }
    for (const char* c : {"Maaş Raporu", "Maaş Raporu (Kesintiler)", "Hesap Pusulası Basımı"})
        if (QAction* a = m_actions.value(u8(c)))
            a->setVisible(m_switches.salaryReportMenus);
    // The KKTC switch chooses other payroll and parameter screens, which may be missing.
    const bool payrolls = m_app.screens.contains(payrollScreen());
    // Relies on buildMenus having stored Bordrolar and Aylık Parametreler; the KKTC switch may
    // point both at screens that are not registered.
    m_actions.value(u8("Bordrolar"))->setEnabled(payrolls);
    if (QAction* a = m_toolBar->findChild<QAction*>(QStringLiteral("tbBordro")))
        a->setEnabled(payrolls);
    m_actions.value(u8("Aylık Parametreler"))->setEnabled(m_app.screens.contains(parameterScreen()));
}

void MainWindow::fillCompanies()
{
    // Signals are blocked so clearing and refilling does not report company changes on the way.
    m_company->blockSignals(true);
    m_company->clear();
    for (const ActivePeriod::Company& c : m_app.period.companies())
        m_company->addItem(c.shortName + QStringLiteral(" - ") + c.title, c.id);
    m_company->blockSignals(false);
}

void MainWindow::ApplyActivePeriod()
{
    // The month box's enabled state tells whether the user is editing the period; only then are
    // the shown values passed on.
    const bool editing = m_month->isEnabled();
    std::optional<int> month, year, company;
    if (editing) {
        month = m_month->currentData().toInt();
        bool ok = false;
        // A year that does not parse as a number leaves year unset, just as no selection leaves
        // company unset, so the period receives no value for it.
        const int y = m_year->currentText().trimmed().toInt(&ok);
        if (ok)
            year = y;
        if (m_company->currentIndex() >= 0)
            company = m_company->currentData().toInt();
    }
    m_app.period.ApplyActivePeriod(month, year, company);
    // Open screens hear about the change before the panel is refilled from the session.
    Q_EMIT m_app.events.activePeriodChanged();
    const Session& s = m_app.services().session();
    fillCompanies();
    m_company->setCurrentIndex(m_company->findData(s.activeCompany));
    m_month->setCurrentIndex(m_month->findData(s.activeMonth));
    // A year outside the list is added so it can be selected, such as a typed year seven years
    // back; a year of zero or less selects nothing, and the edit text is then cleared.
    if (m_year->findData(s.activeYear) < 0 && s.activeYear > 0)
        m_year->addItem(QString::number(s.activeYear), s.activeYear);
    m_year->setCurrentIndex(m_year->findData(s.activeYear));
    if (s.activeYear <= 0)
        m_year->setEditText(QString());
    m_userLabel->setText(s.userCode);
}

void MainWindow::toggleActivePeriodEditing()
{
    const bool enable = !m_month->isEnabled();
    for (QWidget* w :
         {static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_month), static_cast<QWidget*>(m_year)})
        w->setEnabled(enable);
    m_bdd->setText(enable ? u8("Aktif Firma ve Dönemi Sabitle") : u8("Aktif Firma ve &Dönem Seç"));
    // The values chosen while editing are stored when the button fixes them again.
    if (!enable) {
        for (QWidget* w : {static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_month),
                           static_cast<QWidget*>(m_year)})
            w->setEnabled(true);
        ApplyActivePeriod();
        for (QWidget* w : {static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_month),
                           static_cast<QWidget*>(m_year)})
            w->setEnabled(false);
    } else {
        // Entering edit mode calls the period object without any values.
        m_app.period.ApplyActivePeriod();
    }
    RefreshStatusLine();
}

void MainWindow::RefreshStatusLine()
{
    m_statusLine->setText(m_app.users.RefreshStatusLine());
}

// ---- commands ----------------------------------------------------------------------------------

bool MainWindow::openPayrolls()
{
    Services& s = m_app.services();
    // A UCRETY value of 0 for the session's user denies payrolls with a message; any other value
    // allows them.
    const double allowed = s.LookupNumber(
        QStringLiteral("SELECT UCRETY FROM %1 WHERE KODU = ?").arg(s.dialect().name(QStringLiteral("USER"))),
        {s.session().userCode});
    if (allowed == 0) {
        s.ShowError(u8("Giriş Yetkiniz Yok..."));
        return false;
    }
    const QString cls = payrollScreen();
    // When the chosen payroll screen is not registered, nothing opens and no message is shown.
    if (!m_app.screens.contains(cls))
        return false;
    // The payroll screen is limited to the active company.
    OpenForm(cls, 0, false, QStringLiteral("PFIRMAID=") + QString::number(s.session().activeCompany));
    return true;
}

void MainWindow::openDepartments()
{
    // Columns added by later versions are there before the screen shows the table.
    TDDSet departments(m_app.services());
    departments.eTableName = QStringLiteral("PDEPARTMAN");
    // "1=0" opens the table without rows; the set is needed only for its columns, so
    // AddMissingColumns can add the ones missing.
    departments.eFilter = QStringLiteral("1=0");
    AddMissingColumns(departments);
    departments.close();
    // Listeners are told before the table screen opens and again after it closes, since both the
    // columns and then the rows may have changed.
    Q_EMIT m_app.events.tableChanged(QStringLiteral("PDEPARTMAN"));
    OpenTableForm(QStringLiteral("PDEPARTMAN"));
    Q_EMIT m_app.events.tableChanged(QStringLiteral("PDEPARTMAN"));
}

void MainWindow::lockPayrolls()
{
    m_app.period.lockPayrolls(m_app.users);
}

void MainWindow::unlockPayrolls()
{
    m_app.period.unlockPayrolls(m_app.users);
}

void MainWindow::seedCodeList(const QString& table)
{
    // The list is seeded even when the table screen is missing; only the showing depends on it.
    CodeLists(m_app.services()).seed(table);
    if (m_app.screens.contains(QStringLiteral("TFStdDev")))
        OpenTableForm(table);
}

void MainWindow::repairPayrollCopies()
{
    PayrollRepair(m_app.services()).updateFromCards();
    m_app.services().ShowInfo(u8("Tamamlandı"));
}

void MainWindow::toggleSqlMonitor()
{
    // The monitor is emptied on every toggle; the tabbed area hides while the monitor shows and
    // comes back when it hides.
    m_sqlMonitor->clear();
    m_sqlMonitor->setVisible(!m_sqlMonitor->isVisible());
    m_area->setVisible(!m_sqlMonitor->isVisible());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every close of the main window, from menu, toolbar or frame, asks first; a no leaves the
    // program running.
    if (m_app.services().AskConfirm(u8("Program Kapanacaktır ; Emin misiniz ?")))
        event->accept();
    else
        event->ignore();
}

// ---- screen openers ----------------------------------------------------------------------------

bool MainWindow::windowMode() const
{
    // Window mode is on unless the setting turns it off, its default being "1".
    return m_app.services().settings().ReadSwitch(
        QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), QStringLiteral("1"));
}

bool MainWindow::checkOpenRight(const QString& caption, bool recordForm, int mode)
{
    Users& users = m_app.users;
    // With rights switched off every screen may be opened.
    if (!users.rightsOn())
        return true;
    const QString code = m_app.services().session().rightsCode;
    bool ok;
    // A screen that is not a record form needs the edit right; a record form needs the list right
    // in mode 0 and the edit or select right in any other mode.
    if (!recordForm)
        ok = users.HasEditRight(code, caption);
    else if (mode == 0)
        ok = users.HasListRight(code, caption);
    else
        ok = users.HasEditRight(code, caption) || users.HasSelectRight(code, caption);
    if (ok)
        return true;
    // A configured message replaces the default one built from the rights code and the caption.
    QString message = m_app.services().settings().ReadSetting(QStringLiteral("Sistem"),
                                                              u8("Ozel Yetkiniz Yok Mesajı"), QString());
    if (message.isEmpty())
        message = code + u8(" Kodlu Grup veya Kullanıcının ") + caption + u8(" Formunu Açma Yetkisi Yok");
    m_app.services().ShowInfo(message);
    return false;
}

int MainWindow::OpenForm(const QString& className, int mode, bool modal, const QString& filter)
{
    // An open copy is found by object name, compared with the class name without its leading T:
    // "TFPFirma" matches "FPFirma".
    const QString name = className.startsWith(u'T') ? className.mid(1) : className;
    // A modal request always becomes a dialog; others go to the tabbed area only in window mode.
    const bool window = windowMode() && !modal;
    if (window) {
        for (QMdiSubWindow* sub : m_area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name) {
                if (sub->isMinimized())
                    sub->showNormal();
                m_area->setActiveSubWindow(sub);
                // An open copy is restored if minimized and brought to the front; no second copy
                // is created and 0 is returned.
                return 0;
            }
    }
    // The screen is created without a parent; ownership is settled below, and a null result opens
    // nothing.
    QWidget* w = m_app.screens.create(className, m_app, nullptr);
    if (!w)
        return 0;
    auto* screen = dynamic_cast<OpenableScreen*>(w);
    const bool recordForm = screen && screen->isRecordForm();
    if (recordForm) {
        // Mode -1 (new record) and mode 1 both start on page 1, mode 0 on page 0; a record form in
        // a dialog is told it runs modally.
        screen->setStartPage(std::abs(mode));
        screen->setRunsModally(!window);
    }
    // A refused screen is deleted before it is ever shown.
    if (!checkOpenRight(w->windowTitle(), recordForm, mode)) {
        delete w;
        return 0;
    }
    // Only screens that are not record forms have their title recorded.
    if (!recordForm)
        m_app.users.RecordFormName(w->windowTitle());
    QString savedFilter;
    if (screen) {
        // The screen's own filter is kept so the caller's condition is joined to it with AND and,
        // for dialogs, restored after exec.
        savedFilter = screen->mainFilter();
        auto join = [&](const QString& condition) {
            return savedFilter.trimmed().isEmpty() ? condition
                                                   : savedFilter + QStringLiteral(" AND ") + condition;
        };
        // Mode -1 opens an empty set and starts a new record; mode 1 edits the record the filter
        // finds or, when none matches, warns and starts a new one; other modes only add a
        // non-empty filter.
        if (mode == -1) {
            screen->setMainFilter(QStringLiteral("1=0"));
            screen->reopenMain();
            screen->startNewRecord();
        } else if (mode == 1) {
            screen->setMainFilter(join(filter));
            screen->reopenMain();
            if (screen->mainIsEmpty()) {
                m_app.services().ShowWarning(u8("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
                screen->startNewRecord();
            } else {
                screen->editCurrent();
            }
        } else if (!filter.isEmpty()) {
            screen->setMainFilter(join(filter));
        }
    }
    if (!window) {
        QDialog* dialog = qobject_cast<QDialog*>(w);
        // A dialog screen is reparented to this window and deleted by the holder when the method
        // returns; any other screen is placed in a new dialog and deleted with it.
        std::unique_ptr<QDialog> holder;
        if (!dialog) {
            holder = std::make_unique<QDialog>(this);
            holder->setWindowTitle(w->windowTitle());
            auto* l = new QVBoxLayout(holder.get());
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(w);
            dialog = holder.get();
        } else {
            dialog->setParent(this, dialog->windowFlags());
            holder.reset(dialog);
        }
        // Returns the dialog's result; window mode returns 0 at once and leaves the screen to its
        // tab.
        const int result = dialog->exec();
        if (screen)
            screen->setMainFilter(savedFilter);
        return result;
    }
    showInWindowBar(w);
    return 0;
}

void MainWindow::showInWindowBar(QWidget* screen)
{
    QMdiSubWindow* sub = m_area->addSubWindow(screen);
    // Closing the tab deletes the screen with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(screen->windowTitle());
    sub->showMaximized();
    m_area->setActiveSubWindow(sub);
}

MainWindow::~MainWindow()
{
    // Cleared only if no other window has become the opener since.
    if (m_app.opener == this)
        m_app.opener = nullptr;
}

int MainWindow::OpenFormModal(const QString& className, int page)
{
    return openModal(className, page, {});
}

int MainWindow::openModal(const QString& className, int page, const ScreenRequest& request)
{
    // The user screen needs a session level of 5 or more.
    if (className == QStringLiteral("TFUser") && m_app.services().session().level < 5) {
        m_app.services().ShowInfo(u8("Yetki Seviyeniz 4 ten büyük olmalıdır"));
        return 0;
    }
    QWidget* w = m_app.screens.create(className, m_app, nullptr, request);
    if (!w)
        return 0;
    auto* screen = dynamic_cast<OpenableScreen*>(w);
    if (screen)
        screen->setStartPage(page);
    // Rights are checked only for record forms: a nonzero page needs the edit right, page 0 the
    // list right; the configured refusal message of checkOpenRight is not used here.
    if (m_app.users.rightsOn() && screen && screen->isRecordForm()) {
        const QString code = m_app.services().session().rightsCode;
        const bool ok = page != 0 ? m_app.users.HasEditRight(code, w->windowTitle())
                                  : m_app.users.HasListRight(code, w->windowTitle());
        if (!ok) {
            m_app.services().ShowInfo(code + u8(" Kodlu Grup veya Kullanıcının ") + w->windowTitle() +
                                      u8(" Formunu Açma Yetkisi Yok"));
            delete w;
            return 0;
        }
    }
    // The holder is a stack dialog parented to this window; a non-dialog screen placed in it goes
    // with it when the method returns, while a dialog screen is deleted explicitly.
    QDialog holder(this);
    QDialog* dialog = qobject_cast<QDialog*>(w);
    if (!dialog) {
        holder.setWindowTitle(w->windowTitle());
        auto* l = new QVBoxLayout(&holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w);
        dialog = &holder;
    }
    const int result = dialog->exec();
    if (dialog != &holder)
        delete dialog;
    return result;
}

int MainWindow::OpenTableForm(const QString& tableOrSelect, const QString& filter, const QString& caption)
{
    // The standard data-entry form registers itself under "TFStdDev" and reads these from the
    // opener's request.
    if (!m_app.screens.contains(QStringLiteral("TFStdDev")))
        return 0;
    // Table, filter and caption travel in the request; an empty caption is taken from listCaption.
    return openModal(QStringLiteral("TFStdDev"), 0,
                     {tableOrSelect, filter, caption.isEmpty() ? listCaption(tableOrSelect) : caption});
}

int MainWindow::OpenCodeTable(const QString& tableOrSelect, const QString& filter)
{
    if (!m_app.screens.contains(QStringLiteral("TFStdTnm")))
        return 0;
    // The browser captions itself after the table, also when it is given a statement.
    return openModal(QStringLiteral("TFStdTnm"), 0, {tableOrSelect, filter, QString()});
}

int MainWindow::OpenDataModuleTable(const QString& name)
{
    if (m_app.users.rightsOn()) {
        const QString code = m_app.services().session().rightsCode;
        if (!m_app.users.HasListRight(code, name)) {
            QString message = m_app.services().settings().ReadSetting(
                QStringLiteral("Sistem"), u8("Ozel Yetkiniz Yok Mesajı"), QString());
            if (message.isEmpty())
                message =
                    code + u8(" Kodlu Kullanicinin ve Grubun ") + name + u8(" Formunu Acma Yetkisi Yok");
            m_app.services().ShowInfo(message);
            return 0;
        }
    }
    // Rights were checked against the bare name; the screen class is "TF" plus it, so "FIRMAZ"
    // opens "TFFIRMAZ".
    return OpenFormModal(QStringLiteral("TF") + name);
}

} // namespace personel
