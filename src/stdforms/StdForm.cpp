/*
 * Implements the standard data-entry screen. It has a tool bar with hidden date fields, a bold
 * caption with a record counter, and a paged frame. The list page holds a one-row filter grid over
 * the main grid, with a hidden group tab bar below. The constructor builds the widgets, then the
 * named command actions that later code looks up through m_commands. Nothing loads until the first
 * show, when ensureReady reads the stored form design, fills the list and builds the record page.
 * Handlers then move between list, record and detail pages and guard unsaved edits with
 * confirmations.
 */
#include "StdForm.h"

#include "DDSetModel.h"
#include "GridExport.h"
#include "LogForm.h"
#include "LookupSource.h"
#include "RecordEditors.h"
#include "core/Errors.h"
#include "core/Utf8.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/DialogSupport.h"
#include "stdforms/ScreenSize.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace personel {

namespace {

// One entry of the command table: the object name by which code looks the action up, and its
// caption, where & marks the mnemonic letter.
struct CommandDef
{
    const char* name;
    const char* caption;
};

// The form's command table: object names and captions as the system shows them.
const CommandDef kCommands[] = {
    {"AEkle", "&Ekle "},
    {"AYenile", "&Yenile"},
    {"ASil", "&Sil"},
    {"ASec", "Se&ç"},
    {"AGor", "Gör"},
    {"ACogalt", "Ç&oğalt"},
    {"ADetay", "&Detay"},
    {"AYazdir", "Ya&zdır"},
    {"AListele", "&Listele"},
    {"AFilitre", "&Filitrele"},
    {"AKaydet", "&Kaydet"},
    {"Kapat", "Kapa&t"},
    {"AKayitGecmisi", "Kayıt Geçmişi"},
    {"AYetkiler", "Form Yetki Tanımları"},
    {"ARaporlama", "Rapor Tasarım"},
    {"AExceleGonder", "Listeyi Excel e Gonder"},
    {"ATextGonder", "Listeyi Text Olarak Gönder"},
    {"AHTMLGonder", "Listeyi HTML Gönder"},
    {"AXMLGonder", "Listeyi XML e Gönder"},
    {"AFormTasKaydet", "Kolon Tasarımını Kaydet"},
    {"AKolonTasSifirla", "Kolon Tasarımını Orjinale Çevir"},
    {"AFormTasAc", "Form Tasarım Kaydını Göster"},
    {"AZorunlu", "Zorunlu Alanları Seç"},
    {"AFormDizayn", "Form Tasarımı Aktif"},
    {"AFormSil", "Form Tasarımını Orjinale Çevir"},
    {"AShowSQL", ""},
    {"ATumunuSec", "Tümünü Seç"},
    {"ATumBirak", "Tüm Seçimleri Kaldır"},
    {"ACopyClip", "Seçili Olanları Clipboarda Kopyala"},
    {"AOtoKolonGenis", "Otomatik Kolon Genişliği Ver"},
    {"AEkranaSig", "Tüm Kolonları Ekrana Sığdır"},
    {"AGruplama", "Gruplama"},
    {"AAltBilgi", "Liste Alt Bilgi"},
    {"AGrupAltBilgi", "Grup AltBilgi"},
    {"AGFilitre", "Ek Filitre"},
    {"AIlkKayit", "Ilk Kayit"},
    {"AOnceki", "Önceki"},
    {"ASonraki", "Sonraki"},
    {"ASonKayit", "Son Kayit"},
    {"AEnglish", "English"},
    {"ATurkish", "Turkish"},
    {"AGerman", "German"},
    {"ARussian", "Russian"},
    {"ADilTablo", "Language Conversion Table"},
    {"btnKaydetYeni", "Kaydet Yeni"},
    {"btnFormBoyutlariniKaydet", "Form Boyutlarını Kaydet"},
};

// The commands put on the standard tool bar; every name here also appears in kCommands.
const char* const kToolBarCommands[] = {"AEkle",    "AYenile", "ASil",          "ASec",  "ACogalt",
                                        "AFilitre", "AKaydet", "btnKaydetYeni", "Kapat", "ADetay"};

} // namespace

// Widgets are built before commands, because buildCommands attaches actions to m_grid and its
// callbacks use the widgets.
StdForm::StdForm(AppContext& app, QWidget* parent) : ListRecordForm(app, parent)
{
    setObjectName(QStringLiteral("TFStdDev"));
    buildUi();
    buildCommands();
}

StdForm::~StdForm() = default;

void StdForm::setCaption(const QString& caption)
{
    ListRecordForm::setCaption(caption);
    if (m_title)
        m_title->setText(caption);
}

// A prepared name wins. Otherwise the object name loses a leading T, so "TFStdDev" gives
// "FStdDev", the key ensureReady reads the design under.
QString StdForm::formName() const
{
    if (!m_preparedName.isEmpty())
        return m_preparedName;
    const QString n = objectName();
    return n.startsWith(u'T') ? n.mid(1) : n;
}

void StdForm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PStdT"));
    // The tool bar is layout item 0 and the caption row item 1, so a command bar inserted at index
    // 1 lands between them.
    layout->addWidget(m_toolBar);
    auto* top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("mnuFormCaption"));
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("mnuRecInfo"));
    top->addWidget(m_title, 1);
    top->addWidget(m_counter);
    layout->addLayout(top);

    m_date1 = new NullableDateEdit(this);
    m_date1->setObjectName(QStringLiteral("SDTP1"));
    m_date2 = new NullableDateEdit(this);
    m_date2->setObjectName(QStringLiteral("SDTP2"));
    m_toolBar->addSeparator();
    m_dateActions << m_toolBar->addWidget(new QLabel(u8("İlk Tarih : "), this))
                  << m_toolBar->addWidget(m_date1)
                  << m_toolBar->addWidget(new QLabel(u8("Son Tarih : "), this))
                  << m_toolBar->addWidget(m_date2);
    // The date range stays hidden here; each page change goes through showDateBar.
    for (QAction* a : m_dateActions)
        a->setVisible(false);

    const Frame frame = buildFrame(layout);

    // List page: a filter row over the grid, one cell per column.
    QWidget* listPage = frame.listPage;
    listPage->setWindowTitle(QStringLiteral("Liste"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The row starts with one row and no columns; rebuildFilterRow sets its columns on every model
    // reset.
    m_filterRow = new QTableWidget(1, 0, listPage);
    m_filterRow->setObjectName(QStringLiteral("DBGFilter"));
    m_filterRow->verticalHeader()->setVisible(false);
    m_filterRow->horizontalHeader()->setVisible(false);
    m_filterRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is one row plus 4. Both scroll bars are off, since horizontal scrolling follows
    // the grid.
    m_filterRow->setFixedHeight(m_filterRow->verticalHeader()->defaultSectionSize() + 4);
    m_filterRow->setToolTip(u8("Filtre: metin başı, =boş, <>dolu, >=5, 1..10"));
    listLayout->addWidget(m_filterRow);
    m_grid = new QTableView(listPage);
    setUpGrid(m_grid, m_model);
    listLayout->addWidget(m_grid, 1);
    m_tabs = new QTabBar(listPage);
    m_tabs->setObjectName(QStringLiteral("TabG"));
    m_tabs->setFixedHeight(24);
    m_tabs->hide();
    listLayout->addWidget(m_tabs);

    // Keeps each filter cell as wide as the grid column above it. The index check skips columns
    // the filter row does not have.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (index < m_filterRow->columnCount())
            m_filterRow->setColumnWidth(index, size);
    });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_filterRow->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &StdForm::sortByColumn);
    // In selection mode a double click chooses the row. Otherwise it runs AYenile, but only while
    // that command is enabled.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_selectionMode)
            ASec();
        else if (command(QStringLiteral("AYenile"))->isEnabled())
            AYenile();
    });
    // The list is re-queried on each filter cell change, except while m_fillingFilter is set.
    connect(m_filterRow, &QTableWidget::itemChanged, this, [this] {
        if (!m_fillingFilter)
            RefreshList();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { rebuildFilterRow(); });

    // The main dataset's state drives the status text, and its current row drives the counter and
    // grid cursor.
    connect(m_main.get(), &TDDSet::stateChanged, this, [this] { updateStatus(); });
    connect(m_main.get(), &TDDSet::currentChanged, this, [this] { RecordNoShow(); });
}

void StdForm::buildCommands()
{
    // Every table command is made first, so the m_commands lookups below rely on each name being
    // in kCommands.
    for (const CommandDef& c : kCommands)
        makeCommand(QString::fromLatin1(c.name), u8(c.caption));
    auto on = [this](const char* name, std::function<void()> run) { onCommand(name, std::move(run)); };
    wireSharedCommands("btnKaydetYeni");
    on("AGor", [this] { AGor(); });
    // On the detail page this reruns ADetay, which reopens the detail for the current master row;
    // elsewhere it re-queries the list.
    on("AFilitre", [this] {
        if (currentPage() == DetailPage)
            ADetay();
        else
            RefreshList();
    });
    on("AKaydet", [this] { AKaydet(); });
    on("Kapat", [this] { Kapat(); });
    on("AShowSQL", [this] { AShowSQL(); });
    on("AYetkiler", [this] { AYetkiler(); });
    on("ATumunuSec", [this] { m_grid->selectAll(); });
    on("ATumBirak", [this] { m_grid->clearSelection(); });
    on("AOtoKolonGenis", [this] { m_grid->resizeColumnsToContents(); });
    on("AEkranaSig", [this] { m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); });
    on("AIlkKayit", [this] { m_main->first(); });
    on("AOnceki", [this] { m_main->prior(); });
    on("ASonraki", [this] { m_main->next(); });
    on("ASonKayit", [this] { m_main->last(); });
    on("ATextGonder", [this] { exportList(int(gridexport::Format::Text)); });
    on("AExceleGonder", [this] { exportList(int(gridexport::Format::Xlsx)); });
    on("AXMLGonder", [this] { exportList(int(gridexport::Format::Xml)); });
    on("AHTMLGonder", [this] { exportList(int(gridexport::Format::Html)); });
    on("AFormTasKaydet", [this] { AFormTasKaydet(); });
    on("AListele", [this] { AListele(); });
    on("AKolonTasSifirla", [this] { AKolonTasSifirla(); });
    on("AFormSil", [this] { AFormSil(); });
    on("btnFormBoyutlariniKaydet", [this] { btnFormBoyutlariniKaydet(); });
    on("AZorunlu", [this] { AZorunlu(); });
    for (const char* name :
         {"AFormTasKaydet", "AKolonTasSifirla", "AZorunlu", "AFormSil", "btnFormBoyutlariniKaydet"})
        m_grid->addAction(m_commands.value(QString::fromLatin1(name)));
    for (const char* name : {"AListele", "AExceleGonder", "ATextGonder", "AXMLGonder", "AHTMLGonder"})
        m_grid->addAction(m_commands.value(QString::fromLatin1(name)));
    // AShowSQL has no caption and no tool bar button. It is added to the form itself so that
    // Ctrl+Alt+S reaches it.
    m_commands.value(QStringLiteral("AShowSQL"))->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    addAction(m_commands.value(QStringLiteral("AShowSQL")));
    fillToolBar(kToolBarCommands);
    for (const char* name :
         {"AGor", "AKayitGecmisi", "ATumunuSec", "ATumBirak", "AOtoKolonGenis", "AEkranaSig", "AYetkiler"})
        m_grid->addAction(m_commands.value(QString::fromLatin1(name)));
    // Commands whose machinery is not part of this form yet stay visible but unavailable.
    for (const char* name :
         {"AYazdir", "ARaporlama", "AFormTasAc", "AFormDizayn", "ACopyClip", "AGruplama", "AAltBilgi",
          "AGrupAltBilgi", "AGFilitre", "AEnglish", "ATurkish", "AGerman", "ARussian", "ADilTablo"})
        m_commands.value(QString::fromLatin1(name))->setEnabled(false);
}

// Returns at once when startReady says so. Otherwise it updates the form table and seeds the
// design defaults from the main dataset's table, filter, columns and order.
void StdForm::ensureReady()
{
    if (!startReady())
        return;
    Services& s = services();
    stdform::upgradeFormTable(s);
    FormDefaults defaults;
    defaults.caption = m_caption;
    defaults.tableName = m_main->eTableName;
    defaults.filter = m_main->eFilter;
    defaults.columns = m_main->eColumns;
    defaults.order = m_main->eOrder;
    // No size until the user gives one: the screen opens fitted to its content.
    defaults.width = 0;
    defaults.height = 0;
    // If the design cannot be read, the error is shown and the form goes on with maxKayit 1000 and
    // the caption as list, record and detail title.
    try {
        m_design = stdform::ReadFormValues(s, formName(), defaults);
    } catch (const AppError& e) {
        s.ShowError(e.message());
        m_design.maxKayit = 1000;
        m_design.lBaslik = m_design.kBaslik = m_design.dBaslik = m_caption;
    }
    // A detail table named in the design replaces the one the detail dataset was given.
    if (!m_design.detayTablo.isEmpty()) {
        m_detail->eTableName = m_design.detayTablo;
    }
    m_app.users.RecordFormName(m_caption);
    RefreshList();
    AlanlariOku();
    buildGroupTabs();
    buildRecordPage();
    applyLabels();
    applyRights();
    RecordShow(m_startPage);
    updateStatus();
}

// Each show runs ensureReady. The window is sized only when its container differs from the last
// one sized, so showing it again in the same window keeps the user's size.
void StdForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureReady();
    watchContainer();
    QWidget* w = container();
    if (w && m_sizedWindow != w)
        sizeWindow(w);
}

// When the watched container is hidden, the size the user gave it is kept before the event is
// passed on.
bool StdForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filteredWindow && event->type() == QEvent::Hide)
        keepUserSize();
    return ListRecordForm::eventFilter(watched, event);
}

bool StdForm::allowClose()
{
    return queryClose();
}

// While m_closing is set the close skips confirmation. The size is kept here only when the form is
// its own window.
void StdForm::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !queryClose()) {
        event->ignore();
        return;
    }
    if (m_sizedWindow == this)
        keepUserSize();
    QWidget::closeEvent(event);
}

// Only the record page asks before discarding edits. On any other page an edit in progress is
// cancelled without a question.
bool StdForm::queryClose()
{
    if (isEditing() && currentPage() == RecordPage) {
        if (!services().AskConfirm(u8("Kaydetmeden kapatıyorsunuz. Emin misiniz?")))
            return false;
    }
    // Closing never saves what the user did not save.
    if (isEditing())
        m_main->cancel();
    return true;
}

// Escape while browsing, or with the dataset closed, closes the screen from the list page or when
// it opened straight to its record; otherwise it goes back to the list. While editing, Escape goes
// through Kapat and its confirmation.
void StdForm::screenKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_main->state() == TDDSet::State::Browse || !m_main->isOpen()) {
            if (currentPage() == ListPage || m_startPage == RecordPage)
                closeScreen(QDialog::Rejected);
            else
                RecordShow(ListPage);
        } else {
            Kapat();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the record page moves to the next field instead of being passed on.
        if (currentPage() == RecordPage) {
            focusNextChild();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void StdForm::applyRights()
{
    applyCommandRights("btnKaydetYeni", &Users::ScreenRights::report);
}

void StdForm::RecordShow(int page)
{
    // Without a declared record page, a request for it shows the list instead.
    if (page == RecordPage && !m_recordPageDeclared)
        page = ListPage;
    m_pages->setCurrentIndex(page);
    if (page == RecordPage)
        loadRecord();
    // The detail dataset is opened only when it is closed and has a table. An open failure is
    // shown, and the page still switches.
    if (page == DetailPage && m_detail->isOpen() == false && !m_detail->eTableName.isEmpty()) {
        try {
            m_detail->open();
        } catch (const AppError& e) {
            services().ShowError(e.message());
        }
    }
    showDateBar();
    finishPage(page);
}

QString StdForm::pageTitle(int page) const
{
    // Each empty design title falls back to the caption. The detail title's tokens are filled from
    // the current main row.
    const auto orCaption = [this](const QString& title) { return title.isEmpty() ? m_caption : title; };
    if (page == RecordPage)
        return orCaption(m_design.kBaslik);
    if (page == DetailPage)
        return stdform::fillTitleTokens(orCaption(m_design.dBaslik), *m_main);
    return orCaption(m_design.lBaslik);
}

void StdForm::RecordNoShow()
{
    m_counter->setText(stdform::recordCounter(*m_main));
    // The grid cursor moves only when it is off the dataset's row and that row exists in the
    // model.
    if (m_grid && m_main->isOpen() && m_main->currentRow() >= 0 &&
        m_grid->currentIndex().row() != m_main->currentRow() && m_main->currentRow() < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(m_main->currentRow(), 0));
}

void StdForm::updateStatus()
{
    switch (m_main->state()) {
    case TDDSet::State::Inactive:
        m_status->setText(u8("Aktif Değil"));
        break;
    case TDDSet::State::Browse:
        m_status->clear();
        break;
    case TDDSet::State::Edit:
        m_status->setText(u8("Düzelt"));
        break;
    case TDDSet::State::Insert:
        m_status->setText(u8("Yeni Kayıt"));
        break;
    }
}

bool StdForm::hasChanges()
{
    if (!isEditing())
        return false;
    // On the record page, a failure to store the editors into the row counts as a change, so
    // callers ask before throwing it away.
    if (currentPage() == RecordPage && !storeRecord())
        return true;
    return m_main->modified();
}

bool StdForm::reopenMain()
{
    // Before setup, this does the whole setup instead and reports whether the main dataset ended
    // up open.
    if (!m_ready) {
        ensureReady();
        return m_main->isOpen();
    }
    try {
        // Errors from Reopen are shown and reported as false, not thrown to the opener.
        Reopen(*m_main);
    } catch (const AppError& e) {
        services().ShowError(e.message());
        return false;
    }
    RecordNoShow();
    return true;
}

bool StdForm::AEkle()
{
    ensureReady();
    if (!m_rights.add)
        return false;
    Services& s = services();
    // Unsaved record-page changes are saved first, after a confirmation; a refusal or a failed
    // save leaves no new row.
    if (currentPage() == RecordPage && hasChanges()) {
        if (!s.AskConfirm(u8("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?")))
            return false;
        if (!AKaydet())
            return false;
    }
    try {
        if (!m_main->isOpen())
            m_main->open();
    } catch (const AppError& e) {
        s.ShowError(e.message());
        return false;
    }
    // A dataset whose allowed update kinds lack insert refuses adding and says so.
    if (!m_main->eAllowedUpdateKinds.testFlag(TDDSet::ukInsert)) {
        s.ShowInfo(u8("Sadece Okuma Modu Aktif"));
        return false;
    }
    return appendRow();
}

bool StdForm::AGor()
{
    ensureReady();
    syncCurrentFromGrid();
    if (mainIsEmpty()) {
        services().ShowError(u8("Kayıt Yok!"));
        return false;
    }
    RecordShow(RecordPage);
    return true;
}

bool StdForm::AKaydet()
{
    Services& s = services();
    if (!storeRecord())
        return false;
    // Required fields are checked only while the form is visible, and the first missing one is
    // named by its label.
    if (isVisible()) {
        const QString missing = stdform::firstMissingRequired(*m_main, m_design.zorunluAlan);
        if (!missing.isEmpty()) {
            s.ShowError(stdform::requiredMessage(fieldLabel(missing)));
            return false;
        }
    }
    // post runs only while editing, and a failed post stops before AfterSave.
    if (isEditing() && !m_main->post())
        return false;
    AfterSave();
    // leaveSavedRecord gets true in selection mode or when the screen opened on its record page,
    // false otherwise.
    return leaveSavedRecord(m_selectionMode || m_startPage == RecordPage);
}

bool StdForm::Kapat()
{
    if (hasChanges()) {
        if (!services().AskConfirm(u8("Kaydetmeden Çıkıyorsunuz !") + QLatin1Char('\n') +
                                   u8("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")))
            return false;
    }
    if (isEditing())
        m_main->cancel();
    // A screen opened on its record page closes outright. Otherwise Kapat steps back to the list,
    // and closes only from the list.
    if (m_startPage == RecordPage)
        closeScreen(QDialog::Rejected);
    else if (currentPage() != ListPage)
        RecordShow(ListPage);
    else
        closeScreen(QDialog::Rejected);
    return true;
}

bool StdForm::ASil()
{
    ensureReady();
    if (!m_rights.remove || currentPage() == DetailPage || mainIsEmpty())
        return false;
    return deleteChosenRows(false);
}

bool StdForm::ACogalt()
{
    // The flag is true when the Muhasebe/Entegrasyon setting contains ETS; an empty setting gives
    // false.
    return duplicateCurrentRow(
        services()
            .settings()
            .ReadSetting(QStringLiteral("Muhasebe"), QStringLiteral("Entegrasyon"), QString())
            .contains(QStringLiteral("ETS")));
}

bool StdForm::ASec()
{
    ensureReady();
    if (!m_rights.select)
        return false;
    syncCurrentFromGrid();
    // When no row can be chosen, the current one is opened with AGor instead.
    return chooseCurrentRow() || AGor();
}

QString StdForm::historyFilter() const
{
    return recordHistoryFilter(QStringLiteral(" = "));
}

void StdForm::ADetay()
{
    if (!m_rights.detail)
        return;
    syncCurrentFromGrid();
    if (!m_design.detayTablo.isEmpty()) {
        // Reopened on every visit so that it follows the current master row.
        m_detail->close();
        m_detail->eTableName = m_design.detayTablo;
        // A missing master key field, or no current row, gives the filter 1=0, which matches no
        // detail row.
        const int master = m_main->isOpen() ? m_main->fieldIndex(m_design.masterKey) : -1;
        if (master < 0 || m_main->currentRow() < 0) {
            m_detail->eFilter = QStringLiteral("1=0");
        } else {
            const QVariant v = m_main->fieldValue(master);
            // A non-null numeric key becomes a number literal, so 42 gives detayKey = 42 as
            // numberLiteral writes it. Any other value, null included, is quoted as text.
            const QString literal = m_main->field(master).isNumeric() && !v.isNull()
                                        ? Dialect::numberLiteral(v.toDouble())
                                        : Dialect::quoteText(v.toString());
            m_detail->eFilter = m_design.detayKey + QStringLiteral(" = ") + literal;
        }
    }
    RecordShow(DetailPage);
}

} // namespace personel
