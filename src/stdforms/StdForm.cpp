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

const char* const kToolBarCommands[] = {"AEkle",    "AYenile", "ASil",          "ASec",  "ACogalt",
                                        "AFilitre", "AKaydet", "btnKaydetYeni", "Kapat", "ADetay"};

} // namespace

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

QString StdForm::formName() const
{
    if (!m_preparedName.isEmpty())
        return m_preparedName;
    const QString n = objectName();
    return n.startsWith(u'T') ? n.mid(1) : n;
}

void StdForm::addField(const QString& field, const QString& label)
{
    m_declaredFields << field.toUpper();
    m_items.append({m_currentPage, m_currentGroup, m_currentGroupColumns, field.toUpper(), nullptr});
    if (!label.isEmpty())
        setFieldLabel(field, label);
}

void StdForm::beginPage(const QString& title)
{
    m_currentPage = title;
    m_currentGroup.clear();
    m_currentGroupColumns = 1;
}

void StdForm::beginGroup(const QString& title, int columns)
{
    m_currentGroup = title;
    m_currentGroupColumns = std::max(1, columns);
}

void StdForm::addWidget(QWidget* widget)
{
    m_items.append({m_currentPage, m_currentGroup, m_currentGroupColumns, QString(), widget});
}

void StdForm::bindEditor(const QString& field, QWidget* editor)
{
    m_boundEditors.append({field.toUpper(), editor});
}

void StdForm::setChoices(const QString& field, const QStringList& values)
{
    m_editorSpecs.insert(field.toUpper(), {EditorKind::Choice, values, nullptr});
}

void StdForm::setLookup(const QString& field, LookupSource& source)
{
    m_editorSpecs.insert(field.toUpper(), {EditorKind::Lookup, {}, &source});
}

void StdForm::setLookupLabel(const QString& field, LookupSource& source)
{
    m_editorSpecs.insert(field.toUpper(), {EditorKind::LookupLabel, {}, &source});
}

void StdForm::setMoney(const QString& field)
{
    m_editorSpecs.insert(field.toUpper(), {EditorKind::Money, {}, nullptr});
}

void StdForm::addCalculatedColumn(const QString& name, const QString& caption,
                                  std::function<QVariant(const TDDSet&, int)> value)
{
    m_model->addExtraColumn({name.toUpper(), caption, std::move(value), nullptr, {}});
}

void StdForm::addLookupColumn(const QString& keyField, const QString& caption, LookupSource& source)
{
    m_model->addExtraColumn({source.nameField(), caption, {}, &source, keyField.toUpper()});
}

QWidget* StdForm::createEditor(const QString& field, QWidget* parent)
{
    const EditorSpec spec = m_editorSpecs.value(field);
    QWidget* editor = nullptr;
    switch (spec.kind) {
    case EditorKind::Choice:
        editor = new ChoiceBox(spec.choices, parent);
        break;
    case EditorKind::Lookup:
        if (spec.lookup)
            editor = new LookupBox(*spec.lookup, parent);
        break;
    case EditorKind::LookupLabel:
        if (spec.lookup)
            editor = new LookupLabel(*spec.lookup, parent);
        break;
    case EditorKind::Money:
        editor = new MoneyEdit(parent);
        break;
    case EditorKind::Plain:
        break;
    }
    if (!editor)
        return FieldBinder::createEditor(*m_main, field, parent);
    editor->setObjectName(QStringLiteral("ed") + field);
    return editor;
}

void StdForm::setFieldLabel(const QString& field, const QString& label)
{
    m_labels.insert(field.toUpper(), label);
    m_model->setLabels(m_labels);
}

QString StdForm::fieldLabel(const QString& field) const
{
    if (const auto it = m_labels.constFind(field.toUpper()); it != m_labels.constEnd())
        return *it;
    const QString caption = m_model->catalogueCaption(field);
    return caption.isEmpty() ? field.toUpper() : caption;
}

void StdForm::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PStdT"));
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
    for (QAction* a : m_dateActions)
        a->setVisible(false);

    const Frame frame = buildFrame(layout);

    // List page: a filter row over the grid, one cell per column.
    QWidget* listPage = frame.listPage;
    listPage->setWindowTitle(QStringLiteral("Liste"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_filterRow = new QTableWidget(1, 0, listPage);
    m_filterRow->setObjectName(QStringLiteral("DBGFilter"));
    m_filterRow->verticalHeader()->setVisible(false);
    m_filterRow->horizontalHeader()->setVisible(false);
    m_filterRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (index < m_filterRow->columnCount())
            m_filterRow->setColumnWidth(index, size);
    });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_filterRow->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &StdForm::sortByColumn);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_selectionMode)
            ASec();
        else if (command(QStringLiteral("AYenile"))->isEnabled())
            AYenile();
    });
    connect(m_filterRow, &QTableWidget::itemChanged, this, [this] {
        if (!m_fillingFilter)
            RefreshList();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { rebuildFilterRow(); });

    connect(m_main.get(), &TDDSet::stateChanged, this, [this] { updateStatus(); });
    connect(m_main.get(), &TDDSet::currentChanged, this, [this] { RecordNoShow(); });
}

void StdForm::buildCommands()
{
    for (const CommandDef& c : kCommands)
        makeCommand(QString::fromLatin1(c.name), u8(c.caption));
    auto on = [this](const char* name, std::function<void()> run) { onCommand(name, std::move(run)); };
    wireSharedCommands("btnKaydetYeni");
    on("AGor", [this] { AGor(); });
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
    try {
        m_design = stdform::ReadFormValues(s, formName(), defaults);
    } catch (const AppError& e) {
        s.ShowError(e.message());
        m_design.maxKayit = 1000;
        m_design.lBaslik = m_design.kBaslik = m_design.dBaslik = m_caption;
    }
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

void StdForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureReady();
    watchContainer();
    QWidget* w = container();
    if (w && m_sizedWindow != w)
        sizeWindow(w);
}

void StdForm::sizeWindow(QWidget* w)
{
    m_sizedWindow = w;
    if (m_design.wState == 2) {
        w->showMaximized();
        return;
    }
    // Sizes above 100 are the user's; an opener's explicit size and a maximised window stay.
    const bool stored = m_design.width > 100 || m_design.height > 100;
    if (!stored && (w->testAttribute(Qt::WA_Resized) || w->isMaximized())) {
        m_placedSize = w->size();
        return;
    }
    if (!QFile::exists(stdform::layoutFilePath(services(), formName())))
        screensize::fitColumns(m_grid);
    QSize content = screensize::contentSize(this, m_pages, m_grid);
    if (w != this && w->layout()) {
        const QMargins m = w->layout()->contentsMargins();
        content += QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    if (stored)
        w->resize(m_design.width > 100 ? m_design.width : content.width(),
                  m_design.height > 100 ? m_design.height : content.height());
    else
        screensize::place(w, content);
    m_placedSize = w->size();
}

void StdForm::keepUserSize()
{
    QWidget* w = m_sizedWindow;
    if (!w || !m_placedSize.isValid() || w->isMaximized() || w->size() == m_placedSize)
        return;
    m_placedSize = w->size();
    m_design.width = w->width();
    m_design.height = w->height();
    try {
        stdform::storeWindowSize(services(), formName(), w->width(), w->height());
    } catch (const AppError& e) {
        services().ShowError(e.message());
    }
}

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

void StdForm::buildRecordPage()
{
    if (!m_binders.empty() || !m_main->isOpen())
        return;
    for (const auto& [field, editor] : m_boundEditors) {
        m_binders.push_back(std::make_unique<FieldBinder>(field, editor));
        m_binders.back()->setLabel(fieldLabel(field));
    }
    const bool grouped = std::any_of(m_items.begin(), m_items.end(), [](const RecordItem& item) {
        return item.widget || !item.page.isEmpty() || !item.group.isEmpty();
    });
    if (grouped) {
        buildGroupedRecordPage();
        return;
    }
    QStringList fields = m_declaredFields;
    if (fields.isEmpty())
        for (const TDDSet::Field& f : m_main->fields())
            fields << f.name;
    for (const QString& field : fields) {
        QWidget* editor = createEditor(field, m_recordPage);
        auto* label = new QLabel(fieldLabel(field), m_recordPage);
        label->setObjectName(QStringLiteral("lbl") + field);
        label->setBuddy(editor);
        m_recordLayout->addRow(label, editor);
        m_binders.push_back(std::make_unique<FieldBinder>(field, editor));
        m_binders.back()->setLabel(fieldLabel(field));
    }
}

void StdForm::buildGroupedRecordPage()
{
    // Pages in declaration order, each with its groups in declaration order.
    QStringList pages;
    for (const RecordItem& item : m_items)
        if (!pages.contains(item.page))
            pages << item.page;
    QTabWidget* tabs = nullptr;
    if (pages.size() > 1 || !pages.value(0).isEmpty()) {
        tabs = new QTabWidget(m_recordPage);
        tabs->setObjectName(QStringLiteral("PCKayit"));
        m_recordLayout->addRow(tabs);
    }
    QList<QWidget*> focusOrder;
    for (const QString& pageTitle : pages) {
        QWidget* page = m_recordPage;
        auto* pageLayout = new QVBoxLayout;
        if (tabs) {
            page = new QWidget;
            page->setObjectName(QStringLiteral("tab") + pageTitle);
            page->setLayout(pageLayout);
            tabs->addTab(page, pageTitle);
        } else {
            m_recordLayout->addRow(pageLayout);
        }
        QStringList groupTitles;
        for (const RecordItem& item : m_items)
            if (item.page == pageTitle && !groupTitles.contains(item.group))
                groupTitles << item.group;

        struct Built
        {
            QWidget* holder;
            QList<QWidget*> focus;
            int rows;
            bool wide;
        };
        QList<Built> built;
        for (const QString& groupTitle : groupTitles) {
            QWidget* holder;
            if (groupTitle.isEmpty()) {
                holder = new QWidget(page);
            } else {
                auto* box = new QGroupBox(groupTitle, page);
                box->setObjectName(QStringLiteral("grp") + QString(groupTitle).remove(u' '));
                holder = box;
            }
            auto* form = new QGridLayout(holder);
            Built b{holder, {}, 0, false};
            int row = 0;
            int col = 0;
            int columns = 1;
            for (const RecordItem& item : m_items) {
                if (item.page != pageTitle || item.group != groupTitle)
                    continue;
                columns = item.groupColumns;
                if (item.widget) {
                    if (col > 0) {
                        ++row;
                        col = 0;
                    }
                    item.widget->setParent(holder);
                    form->addWidget(item.widget, row++, 0, 1, columns * 2);
                    b.focus << item.widget;
                    b.wide = true;
                    continue;
                }
                QWidget* editor = createEditor(item.field, holder);
                auto* label = new QLabel(fieldLabel(item.field), holder);
                label->setObjectName(QStringLiteral("lbl") + item.field);
                label->setBuddy(editor);
                form->addWidget(label, row, col * 2);
                form->addWidget(editor, row, col * 2 + 1);
                b.focus << editor;
                m_binders.push_back(std::make_unique<FieldBinder>(item.field, editor));
                m_binders.back()->setLabel(fieldLabel(item.field));
                if (++col >= columns) {
                    col = 0;
                    ++row;
                }
            }
            for (int c = 0; c < columns; ++c)
                form->setColumnStretch(c * 2 + 1, 1);
            // Editors keep their height in a group taller than its neighbour; the rest stays empty below.
            form->setRowStretch(col > 0 ? row + 1 : row, 1);
            b.rows = col > 0 ? row + 1 : row;
            b.wide = b.wide || columns > 1;
            built << b;
        }

        // Narrow groups flow into side-by-side columns, each into the one that is shortest so far, so
        // the page stays compact; a wide group takes a row of its own.
        QList<Built> flow;
        auto placeFlow = [&] {
            if (flow.isEmpty())
                return;
            const int count = std::min<int>(m_groupsPerRow, int(flow.size()));
            auto* row = new QHBoxLayout;
            QList<QVBoxLayout*> columns;
            QList<int> heights(count, 0);
            QList<QList<QWidget*>> focusByColumn(count);
            for (int c = 0; c < count; ++c) {
                columns << new QVBoxLayout;
                row->addLayout(columns.last(), 1);
            }
            for (const Built& b : flow) {
                const int c = int(std::min_element(heights.begin(), heights.end()) - heights.begin());
                columns[c]->addWidget(b.holder);
                heights[c] += b.rows + 2; // the caption and margins count about two rows
                focusByColumn[c] << b.focus;
            }
            for (QVBoxLayout* column : columns)
                column->addStretch(1);
            for (const QList<QWidget*>& f : focusByColumn)
                focusOrder << f;
            pageLayout->addLayout(row);
            flow.clear();
        };
        for (const Built& b : built) {
            if (!b.wide) {
                flow << b;
                continue;
            }
            placeFlow();
            pageLayout->addWidget(b.holder);
            focusOrder << b.focus;
        }
        placeFlow();
        pageLayout->addStretch(1);
    }
    // Tab order: the layout's reading order, editors inside a screen's own widget in theirs.
    QList<QWidget*> chain;
    for (QWidget* w : focusOrder) {
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w;
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus)
                chain << child;
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void StdForm::applyLabels()
{
    for (auto it = m_design.etiketler.begin(); it != m_design.etiketler.end(); ++it) {
        if (auto* label = findChild<QLabel*>(it.key()))
            label->setText(it.value());
        else if (auto* a = m_commands.value(it.key()))
            a->setText(it.value());
    }
}

void StdForm::applyRights()
{
    applyCommandRights("btnKaydetYeni", &Users::ScreenRights::report);
}

void StdForm::setDatePreset(int tag)
{
    const QDate today = services().clock().today();
    switch (tag) {
    case 1:
        m_date1->setValue(today);
        m_date2->setValue(today);
        break;
    case 2:
        m_date1->setValue(QDate(today.year(), today.month(), 1));
        m_date2->setValue(QDate(today.year(), today.month(), today.daysInMonth()));
        break;
    case 3:
        m_date1->setValue(QDate(today.year(), 1, 1));
        m_date2->setValue(QDate(today.year(), 12, 31));
        break;
    default:
        m_date1->clear();
        m_date2->clear();
    }
}

void StdForm::buildGroupTabs()
{
    if (m_design.tabAlan.isEmpty())
        return;
    const QSignalBlocker block(m_tabs);
    for (const QString& caption : stdform::groupTabCaptions(services(), m_design))
        m_tabs->addTab(caption);
    if (m_design.tabGenislik > 0)
        m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(m_design.tabGenislik));
    m_tabs->show();
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_tabCondition = stdform::groupTabCondition(m_tabs->tabText(index), m_design.tabAlan,
                                                    m_main->connection().dialect());
        RefreshList();
    });
}

void StdForm::showDateBar()
{
    const bool show = !m_design.tarihAlani.isEmpty() && currentPage() != RecordPage;
    for (QAction* a : m_dateActions)
        a->setVisible(show);
}

void StdForm::RecordShow(int page)
{
    if (page == RecordPage && !m_recordPageDeclared)
        page = ListPage;
    m_pages->setCurrentIndex(page);
    if (page == RecordPage)
        loadRecord();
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
    if (currentPage() == RecordPage && !storeRecord())
        return true;
    return m_main->modified();
}

gridfilter::ColumnKind StdForm::kindOf(int column) const
{
    using K = gridfilter::ColumnKind;
    // Text, Integer, Flag, Float, Date, Other: yes/no columns filter as numbers.
    static const K kinds[] = {K::Text, K::Integer, K::Integer, K::Float, K::Date, K::Other};
    return kinds[int(valueKind(int(m_main->field(column).type)))];
}

void StdForm::rebuildFilterRow()
{
    if (!m_main->isOpen())
        return;
    const int columns = m_model->columnCount();
    auto nameOf = [this](int c) {
        const DDSetModel::ExtraColumn* extra = m_model->extraColumn(c);
        return extra ? extra->name : m_main->field(c).name;
    };
    bool same = m_filterRow->columnCount() == columns;
    for (int c = 0; same && c < columns; ++c) {
        QTableWidgetItem* item = m_filterRow->item(0, c);
        same = item && item->data(Qt::UserRole).toString() == nameOf(c);
    }
    // A reopen with the same columns keeps the typed cells (and the cell whose change caused it).
    if (same)
        return;
    m_fillingFilter = true;
    m_filterRow->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        auto* item = new QTableWidgetItem;
        item->setData(Qt::UserRole, nameOf(c));
        const DDSetModel::ExtraColumn* extra = m_model->extraColumn(c);
        if (!extra) {
            item->setData(Qt::UserRole + 1, int(kindOf(c)));
        } else if (extra->lookup) {
            item->setData(Qt::UserRole + 1, int(gridfilter::ColumnKind::Text));
        } else {
            // Calculated on this side: nothing to ask the server for.
            item->setData(Qt::UserRole + 1, int(gridfilter::ColumnKind::Other));
            item->setFlags(Qt::ItemIsEnabled);
        }
        m_filterRow->setItem(0, c, item);
        m_filterRow->setColumnWidth(c, m_grid->columnWidth(c));
    }
    m_fillingFilter = false;
}

void StdForm::setColumnFilter(const QString& field, const QString& typed)
{
    for (int c = 0; c < m_filterRow->columnCount(); ++c) {
        QTableWidgetItem* item = m_filterRow->item(0, c);
        if (item && item->data(Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) == 0) {
            item->setText(typed); // the change refreshes the list
            return;
        }
    }
    throw AppError(QStringLiteral("No such column: ") + field);
}

QString StdForm::gridFilterSql() const
{
    const Dialect& dialect = m_main->connection().dialect();
    gridfilter::Group group;
    QStringList lookups;
    for (int c = 0; c < m_filterRow->columnCount(); ++c) {
        QTableWidgetItem* item = m_filterRow->item(0, c);
        if (!item)
            continue;
        const DDSetModel::ExtraColumn* extra = m_model->extraColumn(c);
        if (extra && !extra->lookup)
            continue;
        gridfilter::Criterion criterion;
        const auto kind = gridfilter::ColumnKind(item->data(Qt::UserRole + 1).toInt());
        if (!gridfilter::parseCell(item->data(Qt::UserRole).toString(), kind, item->text(), criterion))
            continue;
        if (!extra) {
            group.items << criterion;
            continue;
        }
        gridfilter::Group byName;
        byName.items << criterion;
        const QString nameCondition = gridfilter::toSql(byName, dialect).trimmed();
        if (!nameCondition.isEmpty())
            lookups << extra->lookup->keyCondition(extra->keyField, nameCondition);
    }
    QString sql = gridfilter::toSql(group, dialect).trimmed();
    for (const QString& condition : lookups)
        sql = sql.isEmpty() ? condition : sql + QStringLiteral(" AND ") + condition;
    return sql;
}

QString StdForm::userFilterSql() const
{
    QStringList parts;
    if (const QString grid = gridFilterSql(); !grid.isEmpty())
        parts << grid;
    if (!m_design.tarihAlani.isEmpty() && m_date1->value().isValid() && m_date2->value().isValid()) {
        const Dialect& d = m_main->connection().dialect();
        parts << QStringLiteral("(") + d.name(m_design.tarihAlani) + QStringLiteral(" BETWEEN ") +
                     d.dateLiteral(m_date1->value()) + QStringLiteral(" AND ") +
                     d.dateLiteral(m_date2->value()) + u')';
    }
    if (!m_tabCondition.isEmpty())
        parts << m_tabCondition;
    return parts.join(QStringLiteral(" AND "));
}

void StdForm::RefreshList()
{
    Services& s = services();
    if (isEditing() && hasChanges()) {
        if (!m_main->post()) {
            s.ShowError(u8("Kayıt yapılamadı : ") + m_main->lastError());
            return;
        }
    }
    const QString userFilter = userFilterSql();
    QString filterUser = m_fixedFilter.trimmed();
    if (!userFilter.isEmpty())
        filterUser = filterUser.isEmpty()
                         ? userFilter
                         : QStringLiteral("(") + filterUser + QStringLiteral(") AND ") + userFilter;
    const QString top =
        userFilter.isEmpty() && m_design.maxKayit > 0 ? QString::number(m_design.maxKayit) : QString();
    try {
        if (filterUser != m_main->eFilterUser || top != m_main->eTop) {
            m_main->eFilterUser = filterUser;
            m_main->eTop = top;
            if (m_main->isOpen())
                Reopen(*m_main);
        }
        if (!m_main->isOpen())
            m_main->open();
        // The names of look-up columns are read once for each showing of the list.
        for (const DDSetModel::ExtraColumn& extra : m_model->extraColumns())
            if (extra.lookup)
                extra.lookup->reload();
    } catch (const AppError& e) {
        s.ShowError(e.message());
        try {
            AddMissingColumns(*m_main);
        } catch (const AppError& again) {
            s.ShowError(again.message());
        }
    }
    RecordNoShow();
}

bool StdForm::reopenMain()
{
    if (!m_ready) {
        ensureReady();
        return m_main->isOpen();
    }
    try {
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
    if (isVisible()) {
        const QString missing = stdform::firstMissingRequired(*m_main, m_design.zorunluAlan);
        if (!missing.isEmpty()) {
            s.ShowError(stdform::requiredMessage(fieldLabel(missing)));
            return false;
        }
    }
    if (isEditing() && !m_main->post())
        return false;
    Q_EMIT m_app.events.tableChanged(m_main->TableNameFind());
    AfterSave();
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
    return chooseCurrentRow() || AGor();
}

QString StdForm::historyFilter() const
{
    return recordHistoryFilter(QStringLiteral(" = "));
}

int StdForm::AYetkiler()
{
    if (!m_app.users.AskSystemPassword())
        return 0;
    QWidget* w = m_app.screens.create(QStringLiteral("TFYetkiTDev"), m_app, nullptr);
    auto* editor = dynamic_cast<OpenableScreen*>(w);
    if (!editor) {
        delete w;
        return 0;
    }
    // The caption travels as quoted literals: captions may hold apostrophes.
    editor->setMainFilter(UserAdmin::captionFilter(m_caption));
    return runInDialog(w, w->windowTitle());
}

void StdForm::AShowSQL()
{
    const bool detailOpen = m_detail->isOpen();
    QString text = m_main->sql() + QLatin1Char('\n');
    text += (detailOpen ? QStringLiteral("Detay : (Acık) ") : QStringLiteral("Detay : (Kapalı) ")) +
            m_detail->sql() + QLatin1Char('\n');
    text += QStringLiteral("Record : (Kapalı) ") + QLatin1Char('\n');
    text += QStringLiteral("DB: ") + services().db().displayName();
    services().ShowInfo(text);
}

void StdForm::AFormTasKaydet()
{
    Services& s = services();
    try {
        if (s.settings().ReadSetting(QStringLiteral("Genel"), u8("Form Tasarımını Kaydet Şifreli"),
                                     QStringLiteral("0")) == QStringLiteral("1"))
            m_app.users.requireAdministrator();
        QSettings file(stdform::layoutFilePath(s, formName()), QSettings::IniFormat);
        file.setValue(QStringLiteral("DBG/State"), m_grid->horizontalHeader()->saveState().toBase64());
        file.setValue(QStringLiteral("DBD/State"), m_detailGrid->horizontalHeader()->saveState().toBase64());
        file.sync();
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

void StdForm::AlanlariOku()
{
    const QString path = stdform::layoutFilePath(services(), formName());
    if (!QFile::exists(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    const QByteArray grid = QByteArray::fromBase64(file.value(QStringLiteral("DBG/State")).toByteArray());
    if (!grid.isEmpty())
        m_grid->horizontalHeader()->restoreState(grid);
    const QByteArray detail = QByteArray::fromBase64(file.value(QStringLiteral("DBD/State")).toByteArray());
    if (!detail.isEmpty())
        m_detailGrid->horizontalHeader()->restoreState(detail);
}

void StdForm::AKolonTasSifirla()
{
    QFile::remove(stdform::layoutFilePath(services(), formName()));
    QHeaderView* header = m_grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        header->moveSection(header->visualIndex(i), i);
        header->showSection(i);
        header->resizeSection(i, header->defaultSectionSize());
    }
    AlanlariOku();
}

void StdForm::AFormSil()
{
    Services& s = services();
    if (!s.AskConfirm(u8("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?")))
        return;
    try {
        stdform::deleteDesign(s, formName());
        if (s.AskConfirm(u8("Kolon Tasarımları da Silinsin mi ?")))
            QFile::remove(stdform::layoutFilePath(s, formName()));
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
    s.ShowInfo(u8("Lütfen Formu Kapatıp Tekrar Açınız"));
}

void StdForm::btnFormBoyutlariniKaydet()
{
    Services& s = services();
    if (!s.AskConfirm(u8("Form Boyutları Değiştirilecektir; Emin misiniz ?")))
        return;
    try {
        QWidget* w = container() ? container() : this;
        stdform::storeWindowSize(s, formName(), w->width(), w->height());
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

void StdForm::AZorunlu()
{
    Services& s = services();
    if (s.session().level < 5) {
        s.ShowInfo(u8("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
        return;
    }
    if (!m_main->isOpen())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(u8("Zorunlu Alanları Seç"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    const QStringList current = m_design.zorunluAlan.split(u',', Qt::SkipEmptyParts);
    for (const TDDSet::Field& f : m_main->fields()) {
        auto* item = new QListWidgetItem(fieldLabel(f.name), list);
        item->setData(Qt::UserRole, f.name);
        item->setCheckState(current.contains(f.name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    if (!execOkCancel(dialog, layout))
        return;
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->data(Qt::UserRole).toString();
    try {
        m_design.zorunluAlan = stdform::storeRequiredFields(s, formName(), chosen);
    } catch (const AppError& e) {
        s.ShowError(e.message());
    }
}

gridexport::Table StdForm::listTable() const
{
    const bool detail = currentPage() == DetailPage;
    TDDSet& ds = detail ? *m_detail : *m_main;
    QStringList headers;
    for (int c = 0; c < ds.fieldCount(); ++c)
        headers << (detail ? ds.field(c).name : fieldLabel(ds.field(c).name));
    gridexport::Table table = gridexport::fromDataset(ds, headers);
    if (detail || !ds.isOpen())
        return table;
    // The computed columns go with the list as the user sees them.
    for (int c = ds.fieldCount(); c < m_model->columnCount(); ++c) {
        const DDSetModel::ExtraColumn* extra = m_model->extraColumn(c);
        table.fields << extra->name;
        table.headers << extra->caption;
        for (int r = 0; r < table.rows.size(); ++r)
            table.rows[r] << m_model->cellText(r, c);
    }
    return table;
}

bool StdForm::printList(QPrinter& printer)
{
    return printTable(printer, listTable(), m_caption, u8("Gönderilecek Kayıt Yok ! "));
}

void StdForm::AListele()
{
    if (!m_rights.report)
        return;
    gridexport::printPreview(this, [this](QPrinter& p) { printList(p); });
}

QString StdForm::exportList(int format)
{
    QString path;
    try {
        path = gridexport::exportTable(services(), listTable(), m_caption, gridexport::Format(format));
    } catch (const AppError& e) {
        services().ShowError(e.message());
        return {};
    }
    if (!path.isEmpty() && QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QTimer::singleShot(1000, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    return path;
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
        const int master = m_main->isOpen() ? m_main->fieldIndex(m_design.masterKey) : -1;
        if (master < 0 || m_main->currentRow() < 0) {
            m_detail->eFilter = QStringLiteral("1=0");
        } else {
            const QVariant v = m_main->fieldValue(master);
            const QString literal = m_main->field(master).isNumeric() && !v.isNull()
                                        ? Dialect::numberLiteral(v.toDouble())
                                        : Dialect::quoteText(v.toString());
            m_detail->eFilter = m_design.detayKey + QStringLiteral(" = ") + literal;
        }
    }
    RecordShow(DetailPage);
}

void StdForm::sortByColumn(int column)
{
    if (!m_main->isOpen() || column < 0 || column >= m_main->fieldCount())
        return;
    const QString name = m_main->field(column).name;
    bool descending = false;
    if (!m_sort.isEmpty() && m_sort.first().first == name)
        descending = !m_sort.first().second;
    m_sort = {{name, descending}};
    m_main->eOrder = gridfilter::orderText(m_sort);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column,
                                                 descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_main->close();
    RefreshList();
}

} // namespace personel
