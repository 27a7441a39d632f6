/*
 * Builds and runs the code-table browser, a ListRecordForm with a list page, a record page of one
 * editor per column and an optional detail page. The constructor builds the widgets first and then
 * the commands from kCommands, because the commands are placed on those widgets. ensureReady runs
 * from showEvent and from the add, delete, copy and select commands; it makes sure the definition
 * file exists, reads it, opens the list, and builds the functions menu and rights. Header, scroll,
 * tab, date and quick-find signals keep the search boxes in place and the list refreshed, and
 * closing saves a pending edit when it can.
 */
#include "CodeTableForm.h"

#include "DDSetModel.h"
#include "LogForm.h"
#include "ScreenSize.h"
#include "StdFormLogic.h"
#include "core/Errors.h"
#include "core/TurkishText.h"
#include "core/Utf8.h"
#include "services/DDSet.h"
#include "services/Dialect.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/DialogSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace personel {

namespace {

// One browser command: its object name, its caption for the Ado variant, its caption for the Dao
// variant, and whether it starts enabled.
struct CommandDef
{
    const char* name;
    const char* ado;
    const char* dao; // nullptr: as in the first variant
    // Also kept as the action's "designed" property.
    bool enabled;
};

// The browser's commands. Those whose machinery lives in screens not built yet (text editor,
// report designer, calculator, phone book) stay present but unavailable.
const CommandDef kCommands[] = {
    {"AEkle", "&Ekle", nullptr, true},
    {"AYenile", "&Yenile", nullptr, true},
    {"ASil", " &Sil", nullptr, true},
    {"ASec", " Se&ç", nullptr, true},
    {"ACogalt", "Ç&oğalt", nullptr, true},
    {"AListele", "&Listele", "&Liste Yaz", true},
    {"AYazdir", "Ya&z", "Kayit Ya&z", false},
    {"ADetay", "&Detay", nullptr, true},
    {"AFilitre", "&Filtrele", "&Filitrele", true},
    {"Kapat", "Kapa&t", nullptr, true},
    {"BtnKaydet", "&Kaydet", nullptr, true},
    {"BtnVazgec", "&Vazgeç", nullptr, true},
    {"BitBtn10", "Kaydet ve &Yeni", nullptr, true},
    {"KYaz", "Kaydet ve Ya&zdır", nullptr, false},
    {"BitBtn22", "Satır &Sil  ", nullptr, false},
    {"AKayitGecmisi", "Kayıt Tarihçesi (Log)", "Lo&g", true},
    {"AListeDizayn", "Liste Çıktısı Dizaynını Göster", nullptr, false},
    {"AKayitYazDizayn", "Kayıt Yaz Formu Dizaynı", nullptr, false},
    {"ADetayListeDizayn", "Detay Listesi Rapor Dizaynı", nullptr, false},
    {"ADetayKayitDizayn", "Detay Listesi Kayıt Yaz Formu ", nullptr, false},
    {"AOtoDizayn", "Liste Çıktısını Otomaik Dizayn Et", nullptr, false},
    {"AKolonSec", "Formda Gözükecek Alanları Seç", nullptr, true},
    {"ATasarimAc", "Form Tasarım Dosyasını Aç", nullptr, true},
    {"ATasarimKaydet", "Form Tasarımını Kaydet", nullptr, true},
    {"ALanguage", "Language Design", nullptr, false},
    {"ATumunuSec", "Tüm Kayıtları Seçili Yap", nullptr, true},
    {"AAktifParametreler", "Aktif Parametreler", nullptr, false},
    {"ATelefon", "Telefon Rehberi", nullptr, false},
    {"AHesap", "Hesap Makinesi", nullptr, false},
    {"AYetkiler", "Yetki Tanımları", nullptr, true},
    {"ARaporTasarim", "Rapor Tasarımı", nullptr, false},
    {"AEkFiltre", "Ek Filitreler Girmenizi Sağlar", nullptr, false},
    {"AFiltreKaldir", "Filitreleri Kaldırıp Tüm Kayıtları Gösterir", nullptr, true},
};

// Toolbar order; the grid's own actions repeat these without AListele, AYazdir and Kapat, then add
// kPopup.
const char* const kToolBar[] = {"AEkle",    "AYenile", "ASil",   "ASec",     "ACogalt",
                                "AListele", "AYazdir", "ADetay", "AFilitre", "Kapat"};
const char* const kPopup[] = {"AKayitGecmisi",     "AListeDizayn", "AKayitYazDizayn", "ADetayListeDizayn",
                              "ADetayKayitDizayn", "AOtoDizayn",   "AKolonSec",       "ATasarimAc",
                              "ATasarimKaydet",    "ALanguage",    "ATumunuSec",      "AAktifParametreler",
                              "ATelefon",          "AHesap",       "AYetkiler",       "ARaporTasarim"};

} // namespace

CodeTableForm::CodeTableForm(AppContext& app, Variant variant, QWidget* parent)
    : ListRecordForm(app, parent), m_variant(variant)
{
    // The object name also names the definition file, "Tnm/TFStdAdo.tnm" or "Tnm/TFStdDao.tnm",
    // unless a prepared name is set.
    setObjectName(variant == Variant::Ado ? QStringLiteral("TFStdAdo") : QStringLiteral("TFStdDao"));
    // The browser composes the statement itself; a close must not forget it.
    m_main->eNotClrCT = true;
    // buildUi comes first because buildCommands puts actions on the grid, the record button row
    // and the find row that buildUi creates.
    buildUi();
    buildCommands();
}

CodeTableForm::~CodeTableForm() = default;

// ---- declaration --------------------------------------------------------------------------------

void CodeTableForm::setTable(const QString& tableOrSelect)
{
    const QString text = tableOrSelect.trimmed();
    // A full SELECT is split into its parts: "SELECT DISTINCT KOD, AD FROM MESLEK WHERE AKTIF=1
    // ORDER BY AD" gives distinct, columns "KOD, AD", table MESLEK, filter "AKTIF=1" and order
    // "AD".
    static const QRegularExpression select(
        QStringLiteral(R"(^SELECT\s+(DISTINCT\s+)?(.+?)\s+FROM\s+(\S+)(?:\s+WHERE\s+(.+?))?)"
                       R"((?:\s+ORDER\s+BY\s+(.+))?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = select.match(text);
    if (!m.hasMatch()) {
        // Anything else counts as a table name, and only its first word is kept, so "MESLEK M"
        // gives MESLEK; the other statement parts are left as they were.
        m_main->eTableName = text.section(u' ', 0, 0);
        return;
    }
    m_main->eDistinct = !m.captured(1).isEmpty();
    // "*" clears the column list.
    m_main->eColumns = m.captured(2).trimmed() == QStringLiteral("*") ? QString() : m.captured(2).trimmed();
    m_main->eTableName = m.captured(3);
    m_main->eFilter = m.captured(4).trimmed();
    m_main->eOrder = m.captured(5).trimmed();
}

void CodeTableForm::addColumn(const QString& field, const QString& caption, int width)
{
    // Declared columns and required fields are used only when ensureReady has to create the
    // definition file; an existing file ignores them.
    m_designed << codetable::Column{field.toUpper(), caption, width};
}

void CodeTableForm::addRequired(const QString& field, const QString& caption)
{
    m_designedRequired << qMakePair(field.toUpper(), caption);
}

QString CodeTableForm::definitionName() const
{
    // A prepared name wins over the object name, and "FGeneric" is replaced by the caption: a
    // screen named FGeneric and captioned "Meslekler" uses "Tnm/Meslekle.tnm".
    const QString name = m_preparedName.isEmpty() ? objectName() : m_preparedName;
    return name == QStringLiteral("FGeneric") ? m_caption : name;
}

QLineEdit* CodeTableForm::searchBox(const QString& field) const
{
    // Boxes are matched by object name without regard to case; the result is nullptr when no box
    // matches.
    for (QLineEdit* box : m_searchBoxes)
        if (box->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

QAction* CodeTableForm::function(const QString& caption) const
{
    // Returns the first action whose text equals the caption exactly, or nullptr when none does.
    for (QAction* a : m_functions->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// ---- building -----------------------------------------------------------------------------------

void CodeTableForm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* menuBar = new QMenuBar(this);
    m_functions = menuBar->addMenu(QStringLiteral("Fonksiyonlar"));
    m_functions->setObjectName(QStringLiteral("mnuFonksiyonlar"));
    // Stays hidden until buildFunctions adds at least one entry.
    m_functions->menuAction()->setVisible(false);
    layout->setMenuBar(menuBar);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PStdT"));
    layout->addWidget(m_toolBar);

    auto* titlePanel = new QWidget(this);
    titlePanel->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(titlePanel);
    top->setContentsMargins(4, 2, 4, 2);
    m_title = new QLabel(titlePanel);
    m_title->setObjectName(QStringLiteral("LBaslik"));
    QFont f = m_title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_title->setFont(f);
    top->addWidget(m_title, 1);
    m_dateCheck = new QCheckBox(
        m_variant == Variant::Ado ? u8("Tari&h Filtresi Var") : u8("&Tarih Filitresi"), titlePanel);
    m_dateCheck->setObjectName(QStringLiteral("CBTarih"));
    m_dateCheck->hide();
    top->addWidget(m_dateCheck);
    m_datePicker = new QDateEdit(titlePanel);
    m_datePicker->setObjectName(QStringLiteral("DTPTarih"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_datePicker->hide();
    top->addWidget(m_datePicker);
    m_count = new QLabel(titlePanel);
    m_count->setObjectName(QStringLiteral("LCount"));
    top->addWidget(m_count);
    layout->addWidget(titlePanel);

    const Frame frame = buildFrame(layout);

    // List page: the search boxes sit exactly above the grid's columns.
    QWidget* listPage = frame.listPage;
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_searchRow = new QWidget(listPage);
    m_searchRow->setObjectName(QStringLiteral("PFilter"));
    // Exactly one line edit high.
    m_searchRow->setFixedHeight(QLineEdit().sizeHint().height());
    m_searchRow->installEventFilter(this);
    listLayout->addWidget(m_searchRow);
    m_grid = new QTableView(listPage);
    m_model->setFlagTexts(QStringLiteral("Evet"), QString::fromUtf8("Hayır"));
    setUpGrid(m_grid, m_model);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // Columns narrowed to almost nothing are the ones a stored layout leaves out.
    m_grid->horizontalHeader()->setMinimumSectionSize(4);
    listLayout->addWidget(m_grid, 1);
    m_tabs = new QTabBar(listPage);
    m_tabs->setObjectName(QStringLiteral("TabG"));
    m_tabs->hide();
    listLayout->addWidget(m_tabs);
    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(2, 2, 2, 2);
    m_findLabel = new QLabel(listPage);
    m_findLabel->setObjectName(QStringLiteral("LBul"));
    m_find = new QLineEdit(listPage);
    m_find->setObjectName(QStringLiteral("EAra"));
    m_find->installEventFilter(this);
    m_findButton = new QPushButton(listPage);
    m_findButton->setObjectName(QStringLiteral("BBul"));
    findRow->addWidget(m_findLabel);
    findRow->addWidget(m_find, 1);
    findRow->addWidget(m_findButton);
    m_findRow = findRow;
    listLayout->addLayout(findRow);

    QHeaderView* header = m_grid->horizontalHeader();
    // Any change of column width, column order, header geometry or horizontal scroll moves the
    // search boxes to stay over their columns.
    connect(header, &QHeaderView::sectionResized, this, [this] { placeSearchBoxes(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { placeSearchBoxes(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeSearchBoxes(); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeSearchBoxes(); });
    connect(header, &QHeaderView::sectionClicked, this, &CodeTableForm::sortByColumn);
    // A reopened list resets the header; the definition's columns are laid out again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        placeSearchBoxes();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        // In selection mode a double-click chooses the row; otherwise it runs Yenile.
        if (m_selectionMode)
            Sec();
        else
            Yenile();
    });
    // Typing searches at once only when the open list has no more rows than a limit read from
    // settings. The default limit is 2000 in selection mode and 100 otherwise, and 2500 when the
    // setting does not read as a number. With 150 rows in normal mode and no setting, typing alone
    // does not search, but Enter or the find button still does.
    connect(m_find, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString section = QStringLiteral("Genel Tanimlar");
        const QString key =
            m_selectionMode ? QStringLiteral("SECMODU nda otomatik arama yapilacak maximum kayit sayisi")
                            : QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi");
        bool ok = false;
        int limit =
            services()
                .settings()
                .ReadSetting(section, key, m_selectionMode ? QStringLiteral("2000") : QStringLiteral("100"))
                .toInt(&ok);
        if (!ok)
            limit = 2500;
        if (m_main->isOpen() && m_main->rowCount() <= limit)
            Bul(text);
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { Bul(m_find->text()); });
    connect(m_findButton, &QPushButton::clicked, this, [this] { Bul(m_find->text()); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Index -1, left when the last tab goes, clears the group condition; otherwise the tab's
        // caption becomes a condition on tabField.
        m_tabCondition = index < 0 ? QString()
                                   : stdform::groupTabCondition(m_tabs->tabText(index), m_definition.tabField,
                                                                m_main->connection().dialect());
        RefreshList();
    });
    connect(m_dateCheck, &QCheckBox::toggled, this, [this] {
        applyDateFilter();
        RefreshList();
    });
    connect(m_datePicker, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // In the Ado variant, the picked date is also written as dd.MM.yyyy into the date field's
        // search box, when one exists.
        if (m_variant == Variant::Ado)
            if (QLineEdit* box = searchBox(m_definition.dateField))
                box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        RefreshList();
    });

    // Record page: an editor per list column, the record's buttons below them.
    m_recordButtons = new QHBoxLayout;
    m_recordButtons->addStretch(1);
    // The record page's layout must be a QVBoxLayout, as the static_cast assumes.
    static_cast<QVBoxLayout*>(frame.recordPage->layout())->addLayout(m_recordButtons);
    m_detailModel->setFlagTexts(QStringLiteral("Evet"), QString::fromUtf8("Hayır"));
    connect(m_main.get(), &TDDSet::currentChanged, this, [this] { RecordNoShow(); });
    connect(m_main.get(), &TDDSet::rowsReset, this, [this] { RecordNoShow(); });
}

void CodeTableForm::buildCommands()
{
    for (const CommandDef& c : kCommands) {
        // The Dao caption is used only in that variant, and only when one is given.
        QAction* a =
            makeCommand(QString::fromLatin1(c.name), u8(m_variant == Variant::Dao && c.dao ? c.dao : c.ado));
        a->setEnabled(c.enabled);
        a->setProperty("designed", c.enabled);
    }
    auto on = [this](const char* name, std::function<void()> run) { onCommand(name, std::move(run)); };
    wireSharedCommands("BitBtn10");
    on("AFilitre", [this] { RefreshList(); });
    on("AListele", [this] { Listele(); });
    // On the list page Kapat closes the screen; on the record or detail page it acts as Vazgec.
    on("Kapat", [this] {
        if (currentPage() == ListPage)
            closeScreen(QDialog::Rejected);
        else
            Vazgec();
    });
    on("BtnKaydet", [this] { Kaydet(); });
    on("BtnVazgec", [this] { Vazgec(); });
    on("AKolonSec", [this] { KolonSec(); });
    on("ATasarimAc", [this] {
        // Needs the system password, and does nothing under the offscreen platform.
        if (m_app.users.AskSystemPassword() && QGuiApplication::platformName() != QStringLiteral("offscreen"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(codetable::filePath(services(), definitionName())));
    });
    on("ATasarimKaydet", [this] { FormTasariminiKaydet(); });
    on("ATumunuSec", [this] {
        syncCurrentFromGrid();
        // Selects from the current row to the last, adding to any existing selection: with row 5
        // current in 20 rows, rows 5 to 19 are selected; with no current row, every row is
        // selected.
        for (int row = std::max(0, m_main->currentRow()); row < m_model->rowCount(); ++row)
            m_grid->selectionModel()->select(m_model->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    on("AYetkiler", [this] { YetkiTanimlari(); });
    on("AFiltreKaldir", [this] { clearSearch(); });

    fillToolBar(kToolBar);
    for (const char* name : {"AEkle", "AYenile", "ASil", "ASec", "ACogalt", "ADetay", "AFilitre"})
        m_grid->addAction(m_commands.value(QString::fromLatin1(name)));
    for (const char* name : kPopup)
        m_grid->addAction(m_commands.value(QString::fromLatin1(name)));
    for (const char* name : {"BtnKaydet", "BtnVazgec", "BitBtn10", "KYaz", "BitBtn22"}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(m_commands.value(QString::fromLatin1(name)));
        button->setObjectName(QString::fromLatin1(name));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_recordButtons->addWidget(button);
    }
    // The two filter buttons beside the quick-find box show their purpose as a hint.
    for (const char* name : {"AEkFiltre", "AFiltreKaldir"}) {
        QAction* a = m_commands.value(QString::fromLatin1(name));
        a->setToolTip(a->text());
        auto* button = new QToolButton(this);
        button->setDefaultAction(a);
        button->setObjectName(QStringLiteral("B") + a->objectName());
        m_findRow->addWidget(button);
    }
}

// ---- showing ------------------------------------------------------------------------------------

void CodeTableForm::ensureReady()
{
    if (!startReady())
        return;
    Services& s = services();
    const QString name = definitionName();
    // A shipped default is copied in first when the data folder has none, so existed is true when
    // either file was there.
    codetable::installDefault(s, name);
    const bool existed = QFileInfo::exists(codetable::filePath(s, name));
    // Opening: the window state and the list size come first.
    codetable::readOpening(s, name, m_definition);
    // The list size read from the file replaces the screen's own before anything is listed.
    m_listSize = m_definition.listSize;
    // Cleared so that the listing that follows is not narrowed by a tab chosen earlier.
    m_tabCondition.clear();
    if (!existed) {
        // The file is made from the grid as designed: the declared columns, or every field.
        RefreshList();
        QList<codetable::Column> columns = m_designed;
        // Without declared columns every field is stored, at the widths fitColumns gives the grid,
        // with the model's labels as captions.
        if (columns.isEmpty() && m_main->isOpen())
            screensize::fitColumns(m_grid);
        if (columns.isEmpty() && m_main->isOpen())
            for (int c = 0; c < m_main->fieldCount(); ++c)
                columns << codetable::Column{m_main->field(c).name, m_model->label(m_main->field(c).name),
                                             m_grid->columnWidth(c)};
        codetable::create(s, name, columns, m_designedRequired);
        // Read again, now from the new file.
        codetable::readOpening(s, name, m_definition);
    }
    AlanlariOku();
    RefreshList();
    // Detail is offered when the detail dataset is open or at least names a table.
    const bool hasDetail = m_detail->isOpen() || !m_detail->eTableName.isEmpty();
    m_commands.value(QStringLiteral("ADetay"))->setVisible(hasDetail);
    buildFunctions();
    applyRights();
    RecordShow(m_startPage);
    // The quick-find label and button name the first definition column; with no columns, neither
    // shows a field name.
    const QString first =
        m_definition.columns.isEmpty() ? QString() : m_model->label(m_definition.columns.first().field);
    m_findLabel->setText(first);
    m_findButton->setText((s.session().turkish() ? QStringLiteral("&Bul  ") : QStringLiteral("&Find ")) +
                          first);
}

void CodeTableForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureReady();
    placeSearchBoxes();
    // The window size is set only while the form sits in a watched container. It is maximised when
    // the definition says so; otherwise it is placed at the content size, unless the user has
    // resized it or it is already maximised.
    if (watchContainer()) {
        QWidget* w = container();
        if (m_definition.maximised)
            w->showMaximized();
        else if (!w->testAttribute(Qt::WA_Resized) && !w->isMaximized())
            screensize::place(w, screensize::contentSize(this, m_pages, m_grid));
    }
    if (currentPage() == ListPage)
        m_find->setFocus();
}

void CodeTableForm::buildRecordPage()
{
    // Rebuilding during an edit would replace the editors that hold unsaved values, so the page is
    // kept; an unopened list has no fields to build from.
    if (isEditing() || !m_main->isOpen())
        return;
    while (m_recordLayout->rowCount() > 0)
        m_recordLayout->removeRow(0);
    m_binders.clear();
    QList<codetable::Column> columns = m_definition.columns;
    // With no definition columns, every dataset field gets an editor, labelled by the model.
    if (columns.isEmpty())
        for (const TDDSet::Field& f : m_main->fields())
            columns << codetable::Column{f.name, f.name, 100};
    for (const codetable::Column& c : columns) {
        // Definition fields that the dataset lacks get no editor.
        if (m_main->fieldIndex(c.field) < 0)
            continue;
        QWidget* editor = FieldBinder::createEditor(*m_main, c.field, m_recordPage);
        auto* label = new QLabel(m_model->label(c.field), m_recordPage);
        label->setObjectName(QStringLiteral("lbl") + c.field);
        // The buddy lets a mnemonic in the label move focus to the editor.
        label->setBuddy(editor);
        m_recordLayout->addRow(label, editor);
        m_binders.push_back(std::make_unique<FieldBinder>(c.field, editor));
    }
}

void CodeTableForm::buildGroupTabs()
{
    // Blocking signals keeps the removals and additions from firing currentChanged, which would
    // refresh the list once per tab.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->setVisible(!m_definition.tabField.isEmpty());
    if (m_definition.tabField.isEmpty())
        return;
    for (const QString& caption : codetable::groupTabs(services(), m_definition))
        m_tabs->addTab(caption);
    m_tabs->setExpanding(false);
    // A width under 2 leaves the tabs at their natural size.
    if (m_definition.tabWidth >= 2)
        m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(m_definition.tabWidth));
}

void CodeTableForm::buildFunctions()
{
    m_functions->clear();
    // Entries keep file order; each action emits functionTriggered with its caption, and
    // function() finds actions by that same caption.
    for (const auto& [caption, hint] : m_definition.functions) {
        QAction* a = m_functions->addAction(caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, [this, caption] { Q_EMIT functionTriggered(caption); });
    }
    m_functions->setToolTipsVisible(true);
    m_functions->menuAction()->setVisible(!m_functions->isEmpty());
}

void CodeTableForm::applyRights()
{
    applyCommandRights("BitBtn10", &Users::ScreenRights::print);
    const QList<QAction*> items = m_functions->actions();
    // Rights go by position: the i-th function entry in file order takes menuItemEnabled(i).
    for (int i = 0; i < items.size(); ++i)
        items[i]->setEnabled(m_rights.menuItemEnabled(i));
}

// ---- the list -----------------------------------------------------------------------------------

// ---- pages and records --------------------------------------------------------------------------

void CodeTableForm::RecordShow(int page)
{
    // A detail page that the screen does not offer falls back to the list page.
    if (page == DetailPage && !m_commands.value(QStringLiteral("ADetay"))->isVisible())
        page = ListPage;
    m_pages->setCurrentIndex(page);
    PCChange(page);
}

void CodeTableForm::PCChange(int page)
{
    if (page == RecordPage) {
        loadRecord();
        if (!m_binders.empty())
            m_binders.front()->editor()->setFocus();
    } else if (page == DetailPage && !m_detail->isOpen() && !m_detail->eTableName.isEmpty()) {
        // The detail dataset is opened on the first visit that finds it closed; an AppError is
        // shown, and the detail page still shows.
        try {
            m_detail->open();
            applyColumns();
        } catch (const AppError& e) {
            services().ShowError(e.message());
        }
    } else if (page == ListPage) {
        m_find->setFocus();
    }
    // Save, cancel and save-and-new are enabled only on the record page during an edit.
    for (const char* name : {"BtnKaydet", "BtnVazgec", "BitBtn10"})
        m_commands.value(QString::fromLatin1(name))->setEnabled(page == RecordPage && isEditing());
    finishPage(page);
}

QString CodeTableForm::pageTitle(int page) const
{
    // The detail title is filled from the main dataset; the list title falls back to the caption
    // when empty, while the record title is used as read.
    if (page == RecordPage)
        return m_definition.recordTitle;
    if (page == DetailPage)
        return stdform::fillTitleTokens(m_definition.detailTitle, *m_main);
    return m_definition.listTitle.isEmpty() ? m_caption : m_definition.listTitle;
}

bool CodeTableForm::AEkle()
{
    ensureReady();
    // Needs the add right, an open list and inserts allowed by the dataset; an edit in progress is
    // cancelled before the new row is appended.
    if (!m_rights.add || !m_main->isOpen() || !m_main->eAllowedUpdateKinds.testFlag(TDDSet::ukInsert))
        return false;
    if (isEditing())
        m_main->cancel();
    return appendRow();
}

bool CodeTableForm::ZorunluAlanKontrol()
{
    // Only the first missing field is reported.
    const QString missing = stdform::firstMissingRequired(*m_main, m_definition.requiredList());
    if (missing.isEmpty())
        return true;
    services().ShowError(missing +
                         u8(" Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    return false;
}

bool CodeTableForm::AKaydet()
{
    // Without an edit, saving just returns to the list and counts as success.
    if (!isEditing()) {
        RecordShow(ListPage);
        return true;
    }
    // Editors are stored, required fields checked and the row posted, in that order; any failure
    // returns false and leaves the record page open.
    if (!storeRecord() || !ZorunluAlanKontrol())
        return false;
    if (!m_main->post())
        return false; // reported by the dataset; the record page stays open
    return leaveSavedRecord(m_startPage == RecordPage);
}

bool CodeTableForm::Vazgec()
{
    if (isEditing())
        m_main->cancel();
    // A screen opened straight on the record page closes on cancel instead of showing the list.
    if (m_startPage == RecordPage)
        closeScreen(QDialog::Rejected);
    else
        RecordShow(ListPage);
    return true;
}

bool CodeTableForm::ASil()
{
    ensureReady();
    // Deleting works only from the list page, with the remove right and a non-empty list.
    if (!m_rights.remove || currentPage() != ListPage || mainIsEmpty())
        return false;
    return deleteChosenRows(true);
}

bool CodeTableForm::ACogalt()
{
    ensureReady();
    return !mainIsEmpty() && duplicateCurrentRow(false);
}

bool CodeTableForm::ASec()
{
    ensureReady();
    if (!m_rights.select)
        return false;
    syncCurrentFromGrid();
    // When chooseCurrentRow takes the row, the command is done; otherwise a non-empty list opens
    // the record page of the current row.
    if (chooseCurrentRow())
        return true;
    if (mainIsEmpty())
        return false;
    RecordShow(RecordPage);
    return true;
}

void CodeTableForm::ADetay()
{
    if (!m_rights.detail)
        return;
    syncCurrentFromGrid();
    RecordShow(DetailPage);
}

QString CodeTableForm::historyFilter() const
{
    return recordHistoryFilter(QStringLiteral("="));
}

// ---- design commands ----------------------------------------------------------------------------

// ---- opener interface ---------------------------------------------------------------------------

bool CodeTableForm::reopenMain()
{
    // The first call goes through ensureReady, which opens the list itself; later calls close the
    // list and list again.
    if (!m_ready) {
        ensureReady();
        return m_main->isOpen();
    }
    m_main->close();
    RefreshList();
    return m_main->isOpen();
}

// ---- keyboard and closing -----------------------------------------------------------------------

bool CodeTableForm::allowClose()
{
    // The browser keeps what was typed: a pending edit is saved as the window goes.
    queryClose();
    // Closing is never refused, even when the pending edit could not be saved.
    return true;
}

void CodeTableForm::screenKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape cancels an edit first. With no edit, it closes the screen from the list page or
        // from a screen started on the record page, and otherwise goes back to the list.
        if (isEditing())
            Vazgec();
        else if (currentPage() == ListPage || m_startPage == RecordPage)
            closeScreen(QDialog::Rejected);
        else
            RecordShow(ListPage);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CodeTableForm::queryClose()
{
    if (!isEditing())
        return;
    // On the record page, editor values that cannot be stored cause the edit to be dropped.
    if (currentPage() == RecordPage && !storeRecord()) {
        m_main->cancel();
        return;
    }
    // An unmodified row is cancelled silently; a modified row missing a required field shows the
    // required-field message and is then cancelled.
    if (!m_main->modified() || !ZorunluAlanKontrol()) {
        m_main->cancel();
        return;
    }
    // A failed post is reported with the dataset's error and the edit is then cancelled, so the
    // window closes without the row.
    if (!m_main->post()) {
        services().ShowError(m_main->lastError() + u8(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
        m_main->cancel();
    }
}

} // namespace personel
