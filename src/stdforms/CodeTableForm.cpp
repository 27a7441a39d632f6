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

struct CommandDef
{
    const char* name;
    const char* ado;
    const char* dao; // nullptr: as in the first variant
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

const char* const kToolBar[] = {"AEkle",    "AYenile", "ASil",   "ASec",     "ACogalt",
                                "AListele", "AYazdir", "ADetay", "AFilitre", "Kapat"};
const char* const kPopup[] = {"AKayitGecmisi",     "AListeDizayn", "AKayitYazDizayn", "ADetayListeDizayn",
                              "ADetayKayitDizayn", "AOtoDizayn",   "AKolonSec",       "ATasarimAc",
                              "ATasarimKaydet",    "ALanguage",    "ATumunuSec",      "AAktifParametreler",
                              "ATelefon",          "AHesap",       "AYetkiler",       "ARaporTasarim"};

SearchColumn::Kind searchKind(TDDSet::FieldType type)
{
    using K = SearchColumn::Kind;
    // Text, Integer, Flag, Float, Date, Other: a search box takes anything else as text.
    static const K kinds[] = {K::Text, K::Integer, K::Boolean, K::Float, K::Date, K::Text};
    return kinds[int(ListRecordForm::valueKind(int(type)))];
}

const char* const kColumnProperty = "column";
const char* const kDateBoxProperty = "dateBox";

} // namespace

CodeTableForm::CodeTableForm(AppContext& app, Variant variant, QWidget* parent)
    : ListRecordForm(app, parent), m_variant(variant)
{
    setObjectName(variant == Variant::Ado ? QStringLiteral("TFStdAdo") : QStringLiteral("TFStdDao"));
    // The browser composes the statement itself; a close must not forget it.
    m_main->eNotClrCT = true;
    buildUi();
    buildCommands();
}

CodeTableForm::~CodeTableForm() = default;

// ---- declaration --------------------------------------------------------------------------------

void CodeTableForm::setTable(const QString& tableOrSelect)
{
    const QString text = tableOrSelect.trimmed();
    static const QRegularExpression select(
        QStringLiteral(R"(^SELECT\s+(DISTINCT\s+)?(.+?)\s+FROM\s+(\S+)(?:\s+WHERE\s+(.+?))?)"
                       R"((?:\s+ORDER\s+BY\s+(.+))?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = select.match(text);
    if (!m.hasMatch()) {
        m_main->eTableName = text.section(u' ', 0, 0);
        return;
    }
    m_main->eDistinct = !m.captured(1).isEmpty();
    m_main->eColumns = m.captured(2).trimmed() == QStringLiteral("*") ? QString() : m.captured(2).trimmed();
    m_main->eTableName = m.captured(3);
    m_main->eFilter = m.captured(4).trimmed();
    m_main->eOrder = m.captured(5).trimmed();
}

void CodeTableForm::addColumn(const QString& field, const QString& caption, int width)
{
    m_designed << codetable::Column{field.toUpper(), caption, width};
}

void CodeTableForm::addRequired(const QString& field, const QString& caption)
{
    m_designedRequired << qMakePair(field.toUpper(), caption);
}

QString CodeTableForm::definitionName() const
{
    const QString name = m_preparedName.isEmpty() ? objectName() : m_preparedName;
    return name == QStringLiteral("FGeneric") ? m_caption : name;
}

QLineEdit* CodeTableForm::searchBox(const QString& field) const
{
    for (QLineEdit* box : m_searchBoxes)
        if (box->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

QAction* CodeTableForm::function(const QString& caption) const
{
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
        if (m_selectionMode)
            Sec();
        else
            Yenile();
    });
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
        if (m_variant == Variant::Ado)
            if (QLineEdit* box = searchBox(m_definition.dateField))
                box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        RefreshList();
    });

    // Record page: an editor per list column, the record's buttons below them.
    m_recordButtons = new QHBoxLayout;
    m_recordButtons->addStretch(1);
    static_cast<QVBoxLayout*>(frame.recordPage->layout())->addLayout(m_recordButtons);
    m_detailModel->setFlagTexts(QStringLiteral("Evet"), QString::fromUtf8("Hayır"));
    connect(m_main.get(), &TDDSet::currentChanged, this, [this] { RecordNoShow(); });
    connect(m_main.get(), &TDDSet::rowsReset, this, [this] { RecordNoShow(); });
}

void CodeTableForm::buildCommands()
{
    for (const CommandDef& c : kCommands) {
        QAction* a =
            makeCommand(QString::fromLatin1(c.name), u8(m_variant == Variant::Dao && c.dao ? c.dao : c.ado));
        a->setEnabled(c.enabled);
        a->setProperty("designed", c.enabled);
    }
    auto on = [this](const char* name, std::function<void()> run) { onCommand(name, std::move(run)); };
    wireSharedCommands("BitBtn10");
    on("AFilitre", [this] { RefreshList(); });
    on("AListele", [this] { Listele(); });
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
        if (m_app.users.AskSystemPassword() && QGuiApplication::platformName() != QStringLiteral("offscreen"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(codetable::filePath(services(), definitionName())));
    });
    on("ATasarimKaydet", [this] { FormTasariminiKaydet(); });
    on("ATumunuSec", [this] {
        syncCurrentFromGrid();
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
    codetable::installDefault(s, name);
    const bool existed = QFileInfo::exists(codetable::filePath(s, name));
    // Opening: the window state and the list size come first.
    codetable::readOpening(s, name, m_definition);
    m_listSize = m_definition.listSize;
    m_tabCondition.clear();
    if (!existed) {
        // The file is made from the grid as designed: the declared columns, or every field.
        RefreshList();
        QList<codetable::Column> columns = m_designed;
        if (columns.isEmpty() && m_main->isOpen())
            screensize::fitColumns(m_grid);
        if (columns.isEmpty() && m_main->isOpen())
            for (int c = 0; c < m_main->fieldCount(); ++c)
                columns << codetable::Column{m_main->field(c).name, m_model->label(m_main->field(c).name),
                                             m_grid->columnWidth(c)};
        codetable::create(s, name, columns, m_designedRequired);
        codetable::readOpening(s, name, m_definition);
    }
    AlanlariOku();
    RefreshList();
    const bool hasDetail = m_detail->isOpen() || !m_detail->eTableName.isEmpty();
    m_commands.value(QStringLiteral("ADetay"))->setVisible(hasDetail);
    buildFunctions();
    applyRights();
    RecordShow(m_startPage);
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

void CodeTableForm::AlanlariOku()
{
    Services& s = services();
    QHash<QString, QString> typed;
    for (QLineEdit* box : m_searchBoxes)
        typed.insert(box->objectName(), box->text());
    m_definition = codetable::read(s, definitionName(), m_caption, m_listSize);
    QHash<QString, QString> labels;
    // A caption that only repeats the name leaves the catalogue's caption in place.
    for (const codetable::Column& c : m_definition.columns)
        if (c.caption != c.field)
            labels.insert(c.field, c.caption);
    m_model->setLabels(labels);
    QHash<QString, QString> detailLabels;
    for (const codetable::Column& c : m_definition.detailColumns)
        detailLabels.insert(c.field, c.caption);
    m_detailModel->setLabels(detailLabels);
    if (!m_main->isOpen())
        RefreshList();
    applyColumns();
    buildSearchBoxes();
    for (QLineEdit* box : m_searchBoxes)
        if (typed.contains(box->objectName()) && box->text().isEmpty())
            box->setText(typed.value(box->objectName()));
    buildRecordPage();
    buildGroupTabs();
    applyDateFilter();
    m_title->setText(pageTitle(currentPage()));
}

void CodeTableForm::applyColumns()
{
    auto apply = [](QTableView* grid, const TDDSet& ds, const QList<codetable::Column>& columns) {
        if (!ds.isOpen() || columns.isEmpty())
            return;
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            header->setSectionHidden(c, true);
        int visual = 0;
        for (const codetable::Column& column : columns) {
            const int logical = ds.fieldIndex(column.field);
            if (logical < 0 || logical >= header->count())
                continue;
            header->setSectionHidden(logical, false);
            header->moveSection(header->visualIndex(logical), visual++);
            header->resizeSection(logical, column.width);
        }
    };
    apply(m_grid, *m_main, m_definition.columns);
    apply(m_detailGrid, *m_detail, m_definition.detailColumns);
}

void CodeTableForm::buildSearchBoxes()
{
    qDeleteAll(m_searchBoxes);
    m_searchBoxes.clear();
    if (!m_main->isOpen())
        return;
    QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const TDDSet::Field& field = m_main->field(logical);
        auto* box = new QLineEdit(m_searchRow);
        box->setObjectName(field.name);
        box->setProperty(kColumnProperty, logical);
        box->setToolTip(u8("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ") + field.name);
        box->setEnabled(field.type != TDDSet::FieldType::Blob && field.type != TDDSet::FieldType::Other);
        box->setProperty(kDateBoxProperty,
                         field.type == TDDSet::FieldType::DateTime && header->sectionSize(logical) > 55);
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this] { RefreshList(); });
        box->show();
        m_searchBoxes << box;
    }
    placeSearchBoxes();
}

void CodeTableForm::placeSearchBoxes()
{
    QHeaderView* header = m_grid->horizontalHeader();
    const int offset = m_grid->frameWidth();
    for (QLineEdit* box : m_searchBoxes) {
        const int logical = box->property(kColumnProperty).toInt();
        const int x = offset + header->sectionViewportPosition(logical);
        box->setGeometry(x, 0, header->sectionSize(logical), m_searchRow->height());
        box->setVisible(!header->isSectionHidden(logical));
    }
    if (m_variant == Variant::Ado && m_datePicker->parentWidget() == m_searchRow)
        if (QLineEdit* box = searchBox(m_definition.dateField))
            m_datePicker->setGeometry(box->geometry());
}

void CodeTableForm::buildRecordPage()
{
    if (isEditing() || !m_main->isOpen())
        return;
    while (m_recordLayout->rowCount() > 0)
        m_recordLayout->removeRow(0);
    m_binders.clear();
    QList<codetable::Column> columns = m_definition.columns;
    if (columns.isEmpty())
        for (const TDDSet::Field& f : m_main->fields())
            columns << codetable::Column{f.name, f.name, 100};
    for (const codetable::Column& c : columns) {
        if (m_main->fieldIndex(c.field) < 0)
            continue;
        QWidget* editor = FieldBinder::createEditor(*m_main, c.field, m_recordPage);
        auto* label = new QLabel(m_model->label(c.field), m_recordPage);
        label->setObjectName(QStringLiteral("lbl") + c.field);
        label->setBuddy(editor);
        m_recordLayout->addRow(label, editor);
        m_binders.push_back(std::make_unique<FieldBinder>(c.field, editor));
    }
}

void CodeTableForm::buildGroupTabs()
{
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->setVisible(!m_definition.tabField.isEmpty());
    if (m_definition.tabField.isEmpty())
        return;
    for (const QString& caption : codetable::groupTabs(services(), m_definition))
        m_tabs->addTab(caption);
    m_tabs->setExpanding(false);
    if (m_definition.tabWidth >= 2)
        m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(m_definition.tabWidth));
}

void CodeTableForm::buildFunctions()
{
    m_functions->clear();
    for (const auto& [caption, hint] : m_definition.functions) {
        QAction* a = m_functions->addAction(caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, [this, caption] { Q_EMIT functionTriggered(caption); });
    }
    m_functions->setToolTipsVisible(true);
    m_functions->menuAction()->setVisible(!m_functions->isEmpty());
}

void CodeTableForm::applyDateFilter()
{
    const bool active = m_definition.dateFilter && m_main->fieldIndex(m_definition.dateField) >= 0;
    m_dateCheck->setVisible(active);
    if (!active) {
        m_datePicker->hide();
        return;
    }
    const QDate today = services().clock().today();
    if (m_variant == Variant::Dao) {
        // The list opens on today's rows; the condition is built while the box is ticked.
        if (!m_dateCheck->property("shown").toBool()) {
            const QSignalBlocker b1(m_dateCheck), b2(m_datePicker);
            m_dateCheck->setProperty("shown", true);
            m_dateCheck->setChecked(true);
            m_datePicker->setDate(today);
        }
        m_datePicker->show();
        return;
    }
    QLineEdit* box = searchBox(m_definition.dateField);
    if (!box)
        return;
    if (!m_dateCheck->property("shown").toBool()) {
        const QSignalBlocker block(m_dateCheck);
        m_dateCheck->setProperty("shown", true);
        m_dateCheck->setChecked(true);
    }
    if (m_datePicker->parentWidget() != m_searchRow)
        m_datePicker->setParent(m_searchRow);
    const QSignalBlocker block(m_datePicker);
    if (m_dateCheck->isChecked()) {
        QDate date = QDate::fromString(box->text(), QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            date = today;
        box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        m_datePicker->setDate(date);
        m_datePicker->setGeometry(box->geometry());
        m_datePicker->show();
        m_datePicker->raise();
    } else {
        box->clear();
        m_datePicker->hide();
    }
}

void CodeTableForm::applyRights()
{
    applyCommandRights("BitBtn10", &Users::ScreenRights::print);
    const QList<QAction*> items = m_functions->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setEnabled(m_rights.menuItemEnabled(i));
}

// ---- the list -----------------------------------------------------------------------------------

SearchColumn CodeTableForm::searchColumn(int column) const
{
    const TDDSet::Field& field = m_main->field(column);
    SearchColumn c;
    c.field = field.name;
    c.kind = searchKind(field.type);
    c.dateHasTime = m_variant == Variant::Ado && m_definition.dateHasTime &&
                    field.name.compare(m_definition.dateField, Qt::CaseInsensitive) == 0;
    return c;
}

QStringList CodeTableForm::searchConditions() const
{
    QStringList out;
    if (!m_main->isOpen())
        return out;
    const Dialect& d = m_main->connection().dialect();
    for (QLineEdit* box : m_searchBoxes) {
        if (!box->isEnabled() || box->text().trimmed().isEmpty())
            continue;
        const QString condition =
            searchCondition(searchColumn(box->property(kColumnProperty).toInt()), box->text(), d);
        if (!condition.isEmpty())
            out << condition;
    }
    return out;
}

QString CodeTableForm::dateCondition() const
{
    if (m_variant != Variant::Dao || !m_dateCheck->isVisible() || !m_dateCheck->isChecked())
        return {};
    const Dialect& d = m_main->connection().dialect();
    return QStringLiteral(" ") + d.name(m_definition.dateField) + QStringLiteral(" = ") +
           d.dateLiteral(m_datePicker->date());
}

void CodeTableForm::RefreshList()
{
    Services& s = services();
    if (isEditing() && currentPage() != RecordPage && m_main->modified() && !m_main->post()) {
        s.ShowError(u8("Kayıt yapılamadı : ") + m_main->lastError());
        return;
    }
    if (isEditing())
        return; // the record page owns the row until it is saved or given up
    CodeTableQuery q;
    q.table = m_main->eTableName;
    q.columns = m_main->eColumns;
    q.distinct = m_variant == Variant::Ado && m_main->eDistinct;
    q.filter = m_main->eFilter;
    q.conditions = searchConditions();
    if (!m_tabCondition.isEmpty())
        q.conditions << m_tabCondition;
    if (const QString date = dateCondition(); !date.isEmpty())
        q.conditions << date;
    q.sortColumn = m_sortField;
    q.order = m_main->eOrder;
    q.listSize = m_listSize;
    const QString sql = buildCodeTableStatement(q, m_main->connection().dialect());
    m_main->eTop = q.conditions.isEmpty() ? QString::number(m_listSize) : QString();
    s.ShowStatus(sql);
    m_status->setText(sql);
    if (sql != m_main->sql() || !m_main->isOpen())
        openList(sql);
    RecordNoShow();
}

void CodeTableForm::openList(const QString& sql)
{
    Services& s = services();
    auto attempt = [&] {
        m_main->close();
        m_main->setSql(sql);
        m_main->open();
    };
    try {
        attempt();
        return;
    } catch (const AppError& e) {
        const QString error = e.message();
        if (error.contains(u8("Bağlantı ")) ||
            error.contains(QStringLiteral("CONNECTION"), Qt::CaseInsensitive)) {
            s.ShowStatus(u8("Bağlantı Açılıp Kapatıldı"));
            try {
                attempt();
                return;
            } catch (const AppError& again) {
                s.ShowError(again.message());
                return;
            }
        }
        if (!s.AskConfirm(u8("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?") + u'\n' +
                          u8("Hata Mesajı") + QStringLiteral(" : ") + error))
            return;
    }
    try {
        AddMissingColumns(*m_main);
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

void CodeTableForm::RecordNoShow()
{
    if (!m_main->isOpen()) {
        m_count->clear();
        return;
    }
    const int n = m_main->rowCount();
    const bool cut = !m_main->eTop.isEmpty() && n == m_listSize;
    if (cut)
        m_count->setText(u8("İlk ") + QString::number(n) +
                         u8(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    else if (services().session().turkish())
        m_count->setText(QStringLiteral("Toplam : ") + QString::number(n) + u8(" Kayıt"));
    else
        m_count->setText(QStringLiteral("Total : ") + QString::number(n) + QStringLiteral(" Records"));
    const int row = m_main->currentRow();
    if (row >= 0 && row < m_model->rowCount() && m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, m_grid->horizontalHeader()->logicalIndex(0)));
}

void CodeTableForm::clearSearch()
{
    for (QLineEdit* box : m_searchBoxes)
        box->clear();
    if (m_variant == Variant::Ado && m_dateCheck->isChecked()) {
        const QSignalBlocker block(m_dateCheck);
        m_dateCheck->setChecked(false);
        m_datePicker->hide();
    }
    RefreshList();
}

void CodeTableForm::search(const QString& field, const QString& text)
{
    QLineEdit* box = searchBox(field);
    if (!box)
        throw AppError(QStringLiteral("No such column: ") + field);
    box->setText(text);
    RefreshList();
}

void CodeTableForm::sortByColumn(int column)
{
    if (!m_main->isOpen() || column < 0 || column >= m_main->fieldCount())
        return;
    const QString name = m_main->field(column).name;
    QHeaderView* header = m_grid->horizontalHeader();
    if (m_sortField == name) {
        m_sortField.clear();
        header->setSortIndicatorShown(false);
    } else {
        m_sortField = name;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, Qt::AscendingOrder);
    }
    RefreshList();
}

bool CodeTableForm::Bul(const QString& text)
{
    if (!m_main->isOpen() || text.isEmpty() || m_definition.columns.isEmpty())
        return false;
    const int column = m_main->fieldIndex(m_definition.columns.first().field);
    if (column < 0)
        return false;
    if (m_main->field(column).type == TDDSet::FieldType::DateTime) {
        const bool whole =
            (text.size() == 10 && QDate::fromString(text, QStringLiteral("dd.MM.yyyy")).isValid()) ||
            (text.size() == 5 &&
             QDate::fromString(text + QStringLiteral(".2000"), QStringLiteral("dd.MM.yyyy")).isValid());
        if (!whole) {
            services().ShowInfo(u8("Tarihi Lütfen Tam Giriniz !"));
            return false;
        }
    }
    const QString wanted = trUpper(text);
    for (int row = 0; row < m_main->rowCount(); ++row) {
        if (trUpper(m_main->shownText(row, column)).startsWith(wanted)) {
            m_main->moveTo(row);
            m_grid->selectRow(row);
            return true;
        }
    }
    return false;
}

// ---- pages and records --------------------------------------------------------------------------

void CodeTableForm::RecordShow(int page)
{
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
        try {
            m_detail->open();
            applyColumns();
        } catch (const AppError& e) {
            services().ShowError(e.message());
        }
    } else if (page == ListPage) {
        m_find->setFocus();
    }
    for (const char* name : {"BtnKaydet", "BtnVazgec", "BitBtn10"})
        m_commands.value(QString::fromLatin1(name))->setEnabled(page == RecordPage && isEditing());
    finishPage(page);
}

QString CodeTableForm::pageTitle(int page) const
{
    if (page == RecordPage)
        return m_definition.recordTitle;
    if (page == DetailPage)
        return stdform::fillTitleTokens(m_definition.detailTitle, *m_main);
    return m_definition.listTitle.isEmpty() ? m_caption : m_definition.listTitle;
}

bool CodeTableForm::AEkle()
{
    ensureReady();
    if (!m_rights.add || !m_main->isOpen() || !m_main->eAllowedUpdateKinds.testFlag(TDDSet::ukInsert))
        return false;
    if (isEditing())
        m_main->cancel();
    return appendRow();
}

bool CodeTableForm::ZorunluAlanKontrol()
{
    const QString missing = stdform::firstMissingRequired(*m_main, m_definition.requiredList());
    if (missing.isEmpty())
        return true;
    services().ShowError(missing +
                         u8(" Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    return false;
}

bool CodeTableForm::AKaydet()
{
    if (!isEditing()) {
        RecordShow(ListPage);
        return true;
    }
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
    if (m_startPage == RecordPage)
        closeScreen(QDialog::Rejected);
    else
        RecordShow(ListPage);
    return true;
}

bool CodeTableForm::ASil()
{
    ensureReady();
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

QList<codetable::Column> CodeTableForm::gridColumns(QTableView* grid, int minimumWidth) const
{
    const auto* model = static_cast<const DDSetModel*>(grid->model());
    const TDDSet& ds = model->dataset();
    QList<codetable::Column> out;
    QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || header->sectionSize(logical) <= minimumWidth ||
            logical >= ds.fieldCount())
            continue;
        const QString field = ds.field(logical).name;
        out << codetable::Column{field, model->label(field), header->sectionSize(logical)};
    }
    return out;
}

void CodeTableForm::FormTasariminiKaydet()
{
    Services& s = services();
    if (s.settings().ReadSetting(QStringLiteral("Genel"), u8("Form Tasarımını Kaydet Şifreli"),
                                 QStringLiteral("0")) == QStringLiteral("1") &&
        !m_app.users.AskSystemPassword())
        return;
    if (currentPage() == DetailPage)
        codetable::storeColumns(s, definitionName(), QStringLiteral("Detay Alanlar"),
                                gridColumns(m_detailGrid, 20));
    else if (currentPage() == ListPage)
        codetable::storeColumns(s, definitionName(), QStringLiteral("Alanlar"), gridColumns(m_grid, 10));
    AlanlariOku();
}

void CodeTableForm::KolonSec()
{
    if (!m_main->isOpen() || !m_app.users.AskSystemPassword())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Kolon Dizayn"));
    dialog.setObjectName(QStringLiteral("FKolonDizayn"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* lists = new QHBoxLayout;
    auto* available = new QListWidget(&dialog);
    available->setObjectName(QStringLiteral("LBAlanlar"));
    auto* chosen = new QListWidget(&dialog);
    chosen->setObjectName(QStringLiteral("LBSecilenler"));
    QHash<QString, QString> captions;
    for (const codetable::Column& c : m_definition.columns) {
        captions.insert(c.field, c.caption);
        if (m_main->fieldIndex(c.field) >= 0)
            chosen->addItem(c.field);
    }
    for (const TDDSet::Field& f : m_main->fields())
        if (!captions.contains(f.name))
            available->addItem(f.name);
    auto* buttons = new QVBoxLayout;
    auto move = [](QListWidget* from, QListWidget* to) {
        for (QListWidgetItem* item : from->selectedItems())
            to->addItem(from->takeItem(from->row(item)));
    };
    auto* add = new QPushButton(QStringLiteral(">"), &dialog);
    add->setObjectName(QStringLiteral("BSag"));
    auto* remove = new QPushButton(QStringLiteral("<"), &dialog);
    remove->setObjectName(QStringLiteral("BSol"));
    connect(add, &QPushButton::clicked, &dialog, [=] { move(available, chosen); });
    connect(remove, &QPushButton::clicked, &dialog, [=] { move(chosen, available); });
    available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    lists->addWidget(available);
    lists->addLayout(buttons);
    lists->addWidget(chosen);
    layout->addLayout(lists);
    if (!execOkCancel(dialog, layout))
        return;
    // Equal shares of the grid width; the last column takes what is left.
    const int c = std::max(1, chosen->count());
    const int share = (m_grid->width() - 39) / c;
    QList<codetable::Column> columns;
    for (int i = 0; i < chosen->count(); ++i) {
        const QString field = chosen->item(i)->text();
        const int width = i < chosen->count() - 1 ? share : m_grid->width() - share * (c - 1) - 45;
        columns << codetable::Column{field, captions.value(field, field), std::max(width, 20)};
    }
    codetable::storeColumns(services(), definitionName(), QStringLiteral("Alanlar"), columns);
    AlanlariOku();
}

void CodeTableForm::YetkiTanimlari()
{
    if (!m_app.screens.contains(QStringLiteral("TFYetkiT")) || !m_app.users.AskSystemPassword())
        return;
    QWidget* w = m_app.screens.create(QStringLiteral("TFYetkiT"), m_app, nullptr);
    if (!w)
        return;
    if (auto* screen = dynamic_cast<OpenableScreen*>(w))
        screen->setMainFilter(QStringLiteral("(FORM=") + Dialect::quoteText(m_caption) +
                              QStringLiteral(" OR FORM=") +
                              Dialect::quoteText(m_caption + QStringLiteral(" Menu")) + u')');
    runInDialog(w, w->windowTitle());
}

// ---- opener interface ---------------------------------------------------------------------------

bool CodeTableForm::reopenMain()
{
    if (!m_ready) {
        ensureReady();
        return m_main->isOpen();
    }
    m_main->close();
    RefreshList();
    return m_main->isOpen();
}

// ---- keyboard and closing -----------------------------------------------------------------------

void CodeTableForm::stepDate(QLineEdit* box, int days)
{
    QDate date = QDate::fromString(box->text(), QStringLiteral("dd.MM.yyyy"));
    date = date.isValid() ? date.addDays(days) : services().clock().today();
    box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

bool CodeTableForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_searchRow || m_searchBoxes.contains(qobject_cast<QLineEdit*>(watched)))) {
        clearSearch();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->property(kDateBoxProperty).toBool() &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            stepDate(box, key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (watched == m_find && m_main->isOpen()) {
            switch (key->key()) {
            case Qt::Key_Home:
                m_main->first();
                return true;
            case Qt::Key_End:
                m_main->last();
                return true;
            case Qt::Key_Up:
                m_main->prior();
                return true;
            case Qt::Key_Down:
                m_main->next();
                return true;
            default:
                break;
            }
        }
    }
    return ListRecordForm::eventFilter(watched, event);
}

bool CodeTableForm::allowClose()
{
    // The browser keeps what was typed: a pending edit is saved as the window goes.
    queryClose();
    return true;
}

void CodeTableForm::screenKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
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
    if (currentPage() == RecordPage && !storeRecord()) {
        m_main->cancel();
        return;
    }
    if (!m_main->modified() || !ZorunluAlanKontrol()) {
        m_main->cancel();
        return;
    }
    if (!m_main->post()) {
        services().ShowError(m_main->lastError() + u8(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
        m_main->cancel();
    }
}

} // namespace personel

namespace personel {

gridexport::Table CodeTableForm::visibleList() const
{
    gridexport::Table table;
    const QAbstractItemModel* model = m_grid->model();
    QList<int> shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        shown << c;
        table.headers << model->headerData(c, Qt::Horizontal).toString();
        table.fields << m_main->field(c).name;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c : shown)
            row << model->index(r, c).data().toString();
        table.rows << row;
    }
    return table;
}

bool CodeTableForm::printList(QPrinter& printer)
{
    return printTable(printer, visibleList(),
                      m_definition.listTitle.isEmpty() ? m_caption : m_definition.listTitle,
                      QString::fromUtf8("Yazdırılacak Kayıt Yok ! "));
}

void CodeTableForm::Listele()
{
    if (!m_commands.value(QStringLiteral("AListele"))->isEnabled())
        return;
    if (m_main->isEmpty()) {
        services().ShowInfo(QString::fromUtf8("Yazdırılacak Kayıt Yok ! "));
        return;
    }
    const QString title = m_definition.listTitle.isEmpty() ? m_caption : m_definition.listTitle;
    if (!services().AskConfirm(title + QString::fromUtf8(" Yazdırılacaktır. Emin misiniz ? ")))
        return;
    gridexport::printPreview(this, [this](QPrinter& p) { printList(p); });
}

} // namespace personel
