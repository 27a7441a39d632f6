/*
 * Holds CodeTableForm's design commands: saving the grid's column layout, choosing the shown
 * columns, opening the rights screen and rereading the definition file. FormTasariminiKaydet and
 * KolonSec both write a column section with codetable::storeColumns and then call AlanlariOku.
 * AlanlariOku reads the whole definition again and rebuilds labels, search boxes, the record page
 * and group tabs. applyColumns lays out the list and detail grids from the definition, and it also
 * runs whenever the list model resets.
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

QList<codetable::Column> CodeTableForm::gridColumns(QTableView* grid, int minimumWidth) const
{
    const auto* model = static_cast<const DDSetModel*>(grid->model());
    const TDDSet& ds = model->dataset();
    QList<codetable::Column> out;
    QHeaderView* header = grid->horizontalHeader();
    // Walking visual positions stores the columns in the order the user sees them, not in the
    // dataset's field order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // A column narrowed to the minimum width or less counts as removed: with minimum 10, a
        // list column dragged to 8 pixels is left out of the stored section.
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
    // The system password is asked for only when this setting is "1"; a refused password saves
    // nothing.
    if (s.settings().ReadSetting(QStringLiteral("Genel"), u8("Form Tasarımını Kaydet Şifreli"),
                                 QStringLiteral("0")) == QStringLiteral("1") &&
        !m_app.users.AskSystemPassword())
        return;
    // The detail grid uses a minimum of 20 and the list grid 10; on the record page nothing is
    // stored, but the definition is still read again.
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
    // Definition fields that the dataset has start on the chosen side in definition order; fields
    // that the definition lists but the dataset lacks appear on neither side.
    for (const codetable::Column& c : m_definition.columns) {
        captions.insert(c.field, c.caption);
        if (m_main->fieldIndex(c.field) >= 0)
            chosen->addItem(c.field);
    }
    for (const TDDSet::Field& f : m_main->fields())
        if (!captions.contains(f.name))
            available->addItem(f.name);
    auto* buttons = new QVBoxLayout;
    // Selected items move in the order selectedItems gives them and are appended at the end of the
    // other list.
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
    // With a 439-pixel grid and three chosen columns, share is (439 - 39) / 3 = 133, and the
    // widths are 133, 133 and 439 - 266 - 45 = 128; any width under 20 is raised to 20, and the
    // max of 1 keeps an empty choice from dividing by zero.
    const int share = (m_grid->width() - 39) / c;
    QList<codetable::Column> columns;
    for (int i = 0; i < chosen->count(); ++i) {
        const QString field = chosen->item(i)->text();
        const int width = i < chosen->count() - 1 ? share : m_grid->width() - share * (c - 1) - 45;
        // A field that came from the definition keeps its caption; a newly added field is
        // captioned with its own name.
        columns << codetable::Column{field, captions.value(field, field), std::max(width, 20)};
    }
    codetable::storeColumns(services(), definitionName(), QStringLiteral("Alanlar"), columns);
    AlanlariOku();
}

void CodeTableForm::YetkiTanimlari()
{
    // Needs the TFYetkiT screen to be registered and the system password to be given.
    if (!m_app.screens.contains(QStringLiteral("TFYetkiT")) || !m_app.users.AskSystemPassword())
        return;
    QWidget* w = m_app.screens.create(QStringLiteral("TFYetkiT"), m_app, nullptr);
    if (!w)
        return;
    // A screen that is an OpenableScreen is filtered to the FORM rows for this caption and for the
    // caption followed by " Menu"; any other kind opens unfiltered.
    if (auto* screen = dynamic_cast<OpenableScreen*>(w))
        screen->setMainFilter(QStringLiteral("(FORM=") + Dialect::quoteText(m_caption) +
                              QStringLiteral(" OR FORM=") +
                              Dialect::quoteText(m_caption + QStringLiteral(" Menu")) + u')');
    runInDialog(w, w->windowTitle());
}

void CodeTableForm::AlanlariOku()
{
    Services& s = services();
    QHash<QString, QString> typed;
    // Search text typed so far is kept under each box's object name, and it is put back below into
    // rebuilt boxes that come up empty.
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
    // Detail captions are taken as they stand, even when they only repeat the field name.
    for (const codetable::Column& c : m_definition.detailColumns)
        detailLabels.insert(c.field, c.caption);
    m_detailModel->setLabels(detailLabels);
    // An unopened list is opened here so the columns, search boxes and record page built below
    // have fields to work from.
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
        // An unopened dataset or an empty column list leaves the header exactly as it was.
        if (!ds.isOpen() || columns.isEmpty())
            return;
        QHeaderView* header = grid->horizontalHeader();
        // Every section is hidden first; those named in the definition are then shown again, moved
        // to successive visual positions and sized. With definition KOD, AD over fields AD, KOD,
        // X, KOD goes to position 0, AD to 1, and X stays hidden.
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

} // namespace personel
