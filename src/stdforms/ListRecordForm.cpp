/*
 * Base for screens that stack a list page, a record page and a detail page over a main dataset and
 * a detail dataset. buildFrame creates the pages, models and status label. Commands are created by
 * name with makeCommand, connected with onCommand and wireSharedCommands, placed with fillToolBar
 * and enabled by applyCommandRights. FieldBinders carry values between the main dataset's current
 * row and the record page: loadRecord fills the editors and storeRecord writes them back while
 * editing. Before each row action, syncCurrentFromGrid copies the grid's current row to the
 * dataset. When the screen sits inside another window, an event filter on that window lets the
 * screen refuse closing and handle Escape.
 */
#include "ListRecordForm.h"

#include "DDSetModel.h"
#include "LogForm.h"
#include "StdFormLogic.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Dialect.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/DialogSupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace personel {

ListRecordForm::ListRecordForm(AppContext& app, QWidget* parent)
    : QWidget(parent), m_app(app), m_main(std::make_unique<TDDSet>(app.services())),
      m_detail(std::make_unique<TDDSet>(app.services()))
{
    m_main->setObjectName(QStringLiteral("tDBG"));
    m_detail->setObjectName(QStringLiteral("TDBD"));
}

ListRecordForm::~ListRecordForm()
{
    // Stops the container from sending events to a form that is being destroyed.
    if (m_filteredWindow)
        m_filteredWindow->removeEventFilter(this);
    // The views go before the datasets they show.
    delete m_grid;
    delete m_detailGrid;
    m_grid = m_detailGrid = nullptr;
    // The models go here, while the datasets held by unique_ptr members are destroyed only after
    // this body, so no model outlives its dataset.
    delete m_model;
    delete m_detailModel;
}

Services& ListRecordForm::services() const
{
    return m_app.services();
}

bool ListRecordForm::startReady()
{
    // Returns true only on the first call, so the setup guarded by it runs once.
    if (m_ready)
        return false;
    m_ready = true;
    if (!m_preparedName.isEmpty())
        setObjectName(m_preparedName);
    // With no caption set, the current window title becomes the caption.
    if (m_caption.isEmpty())
        setCaption(windowTitle());
    return true;
}

void ListRecordForm::setCaption(const QString& caption)
{
    m_caption = caption;
    setWindowTitle(caption);
}

FieldBinder* ListRecordForm::binder(const QString& field) const
{
    // The match ignores case and returns the first binder found.
    for (const auto& b : m_binders)
        if (b->field().compare(field, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

int ListRecordForm::currentPage() const
{
    return m_pages->currentIndex();
}

QString ListRecordForm::mainFilter() const
{
    return m_main->eFilter;
}

void ListRecordForm::setMainFilter(const QString& filter)
{
    m_main->eFilter = filter;
}

bool ListRecordForm::mainIsEmpty() const
{
    // A closed dataset counts as empty.
    return !m_main->isOpen() || m_main->isEmpty();
}

// ---- building -----------------------------------------------------------------------------------

ListRecordForm::Frame ListRecordForm::buildFrame(QLayout* layout)
{
    Frame frame;
    // The pages are added in list, record, detail order, and currentPage returns the index in that
    // order.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PC"));
    layout->addWidget(m_pages);
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->setStretchFactor(m_pages, 1);

    frame.listPage = new QWidget;
    frame.listPage->setObjectName(QStringLiteral("TSG"));
    m_pages->addWidget(frame.listPage);
    m_model = new DDSetModel(*m_main, this);

    frame.recordPage = new QWidget;
    frame.recordPage->setObjectName(QStringLiteral("TSR"));
    auto* recordLayout = new QVBoxLayout(frame.recordPage);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    // The record editors sit in a scroll area, so a long form scrolls instead of stretching the
    // window.
    auto* scroll = new QScrollArea(frame.recordPage);
    scroll->setWidgetResizable(true);
    m_recordPage = new QWidget;
    m_recordLayout = new QFormLayout(m_recordPage);
    scroll->setWidget(m_recordPage);
    recordLayout->addWidget(scroll, 1);
    m_pages->addWidget(frame.recordPage);

    auto* detailPage = new QWidget;
    detailPage->setObjectName(QStringLiteral("TSD"));
    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailGrid = new QTableView(detailPage);
    m_detailGrid->setObjectName(QStringLiteral("DBD"));
    m_detailModel = new DDSetModel(*m_detail, this);
    m_detailGrid->setModel(m_detailModel);
    m_detailGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailLayout->addWidget(m_detailGrid);
    m_pages->addWidget(detailPage);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("SBar"));
    layout->addWidget(m_status);
    return frame;
}

void ListRecordForm::setUpGrid(QTableView* grid, DDSetModel* model)
{
    grid->setObjectName(QStringLiteral("DBG"));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets chosenRows act on several rows at once.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited in place; changes go through the record page.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    // Search and filter rows line up with the columns only without row headers.
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    // Actions added to the grid become its right-click menu.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QAction* ListRecordForm::makeCommand(const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    setCommandIcon(a);
    // Commands are looked up by this name later. Looking up a name that was never registered gives
    // a null action.
    m_commands.insert(name, a);
    return a;
}

void ListRecordForm::onCommand(const char* name, std::function<void()> run)
{
    connect(m_commands.value(QString::fromLatin1(name)), &QAction::triggered, this, std::move(run));
}

void ListRecordForm::wireSharedCommands(const char* saveAndNew)
{
    onCommand("AEkle", [this] { AEkle(); });
    onCommand("AYenile", [this] { AYenile(); });
    onCommand("ASil", [this] { ASil(); });
    onCommand("ASec", [this] { ASec(); });
    onCommand("ACogalt", [this] { ACogalt(); });
    onCommand("ADetay", [this] { ADetay(); });
    onCommand("AKayitGecmisi", [this] { AKayitGecmisi(); });
    // Save-and-new starts a new row only when the save succeeded.
    onCommand(saveAndNew, [this] {
        if (AKaydet())
            AEkle();
    });
}

void ListRecordForm::fillToolBar(const char* const* names, std::size_t count)
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    for (std::size_t i = 0; i < count; ++i)
        m_toolBar->addAction(m_commands.value(QString::fromLatin1(names[i])));
}

void ListRecordForm::applyCommandRights(const char* saveAndNew, bool Users::ScreenRights::*listRight)
{
    Users& users = m_app.users;
    // Rights are reset first, so when rights checking is off the default-constructed ScreenRights
    // decide every command.
    m_rights = Users::ScreenRights{};
    if (users.rightsOn())
        m_rights = users.ApplyRights(services().session().rightsCode, m_caption);
    using R = Users::ScreenRights;
    // Save-and-new follows the add right and record history follows the select right. AListele
    // uses whichever member the caller passes.
    const std::pair<const char*, bool R::*> map[] = {
        {"AEkle", &R::add},     {saveAndNew, &R::add},         {"AYenile", &R::edit},
        {"ASil", &R::remove},   {"ASec", &R::select},          {"ACogalt", &R::duplicate},
        {"ADetay", &R::detail}, {"AKayitGecmisi", &R::select}, {"AListele", listRight}};
    for (const auto& [name, right] : map)
        if (QAction* a = m_commands.value(QString::fromLatin1(name)))
            a->setEnabled(m_rights.*right);
}

// ---- rows ---------------------------------------------------------------------------------------

ListRecordForm::ValueKind ListRecordForm::valueKind(int fieldType)
{
    using T = TDDSet::FieldType;
    // Blob, Other and any number outside FieldType all give ValueKind::Other.
    switch (T(fieldType)) {
    case T::Text:
    case T::FixedText:
    case T::Memo:
        return ValueKind::Text;
    case T::Identity:
    case T::Integer:
    case T::SmallInt:
    case T::LargeInt:
        return ValueKind::Integer;
    case T::Flag:
        return ValueKind::Flag;
    case T::Float:
        return ValueKind::Float;
    case T::DateTime:
        return ValueKind::Date;
    case T::Blob:
    case T::Other:
        break;
    }
    return ValueKind::Other;
}

bool ListRecordForm::isEditing() const
{
    return m_main->state() == TDDSet::State::Edit || m_main->state() == TDDSet::State::Insert;
}

void ListRecordForm::syncCurrentFromGrid()
{
    const QModelIndex index = m_grid->currentIndex();
    // The dataset is moved only when the grid points at a different row.
    if (index.isValid() && m_main->isOpen() && index.row() != m_main->currentRow())
        m_main->moveTo(index.row());
}

QList<int> ListRecordForm::chosenRows(bool withCurrent)
{
    QList<int> rows;
    // Selected rows come first, in selection order. With nothing selected and withCurrent false,
    // the current row is used, or row 0 when there is no current row (-1 gives [0]).
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    if (withCurrent && !rows.contains(m_main->currentRow()))
        rows << m_main->currentRow();
    if (rows.isEmpty())
        rows << std::max(0, m_main->currentRow());
    return rows;
}

void ListRecordForm::loadRecord()
{
    for (const auto& b : m_binders) {
        b->load(*m_main);
        const int column = m_main->fieldIndex(b->field());
        // All editors are read-only outside Edit and Insert, and identity columns stay read-only
        // even then.
        const bool identity = column >= 0 && m_main->field(column).type == TDDSet::FieldType::Identity;
        b->setReadOnly(!isEditing() || identity);
    }
}

bool ListRecordForm::storeRecord()
{
    // Outside edit mode there is nothing to store, which counts as success.
    if (!isEditing())
        return true;
    try {
        // The first field that does not fit stops the loop. Fields stored before it stay written
        // to the row, and the user sees the error message.
        for (const auto& b : m_binders)
            b->store(*m_main);
    } catch (const AppError& e) {
        services().ShowError(e.message());
        return false;
    }
    return true;
}

bool ListRecordForm::appendRow()
{
    // When append fails, the page stays as it was.
    if (!m_main->append())
        return false;
    RecordShow(RecordPage);
    return true;
}

bool ListRecordForm::AYenile()
{
    ensureReady();
    // Without the edit right the command returns false without a message.
    if (!m_rights.edit)
        return false;
    syncCurrentFromGrid();
    if (mainIsEmpty()) {
        services().ShowError(QString::fromUtf8("Kayıt Yok!"));
        return false;
    }
    // Edit is attempted only when modification is allowed. The record page is shown either way,
    // and the result tells whether the row entered edit state.
    const bool editing = m_main->eAllowedUpdateKinds.testFlag(TDDSet::ukModify) && m_main->edit();
    RecordShow(RecordPage);
    return editing;
}

bool ListRecordForm::deleteChosenRows(bool withCurrent)
{
    // Without the delete kind the call returns false without a message.
    if (!m_main->eAllowedUpdateKinds.testFlag(TDDSet::ukDelete))
        return false;
    if (withCurrent)
        syncCurrentFromGrid();
    if (!stdform::deleteRows(services(), *m_main, chosenRows(withCurrent)))
        return false;
    // tableChanged carries the table name, so other screens showing that table can refresh.
    Q_EMIT m_app.events.tableChanged(m_main->TableNameFind());
    RecordNoShow();
    return true;
}

bool ListRecordForm::duplicateCurrentRow(bool ets)
{
    ensureReady();
    if (!m_rights.duplicate)
        return false;
    syncCurrentFromGrid();
    if (!stdform::CloneRecord(*m_main, ets))
        return false;
    RecordShow(RecordPage);
    return true;
}

bool ListRecordForm::chooseCurrentRow()
{
    if (!m_selectionMode)
        return false;
    // In selection mode the chosen key is the text of the first field, and the screen closes with
    // SelectResult.
    m_selectedKey = currentKey();
    closeScreen(SelectResult);
    return true;
}

QString ListRecordForm::currentKey() const
{
    // The key is the text of the first field, or empty when there is no row.
    return mainIsEmpty() ? QString() : m_main->fieldText(m_main->field(0).name);
}

bool ListRecordForm::leaveSavedRecord(bool close)
{
    // tableChanged is sent before the screen either closes or returns to the list.
    Q_EMIT m_app.events.tableChanged(m_main->TableNameFind());
    if (close) {
        m_selectedKey = currentKey();
        closeScreen(QDialog::Accepted);
        return true;
    }
    RecordShow(ListPage);
    return true;
}

void ListRecordForm::finishPage(int page)
{
    m_title->setText(pageTitle(page));
    RecordNoShow();
    Q_EMIT pageChanged(page);
}

void ListRecordForm::AKayitGecmisi()
{
    syncCurrentFromGrid();
    showRecordHistory(historyFilter());
}

QString ListRecordForm::recordHistoryFilter(const QString& equals) const
{
    // "1=0" lets the history screen open with no rows when there is no current record.
    if (mainIsEmpty() || m_main->currentRow() < 0)
        return QStringLiteral("1=0");
    // With equals " = " this gives "KAYITNO = '<first field>' AND TABLOADI = '<table>'". Both
    // values are quoted, and `equals` is inserted as given.
    return QStringLiteral("KAYITNO") + equals + Dialect::quoteText(m_main->fieldText(m_main->field(0).name)) +
           QStringLiteral(" AND TABLOADI") + equals + Dialect::quoteText(m_main->TableNameFind());
}

void ListRecordForm::showRecordHistory(const QString& filter)
{
    // The log screen has no parent of its own. Adding it to the dialog's layout makes the dialog
    // its parent, so it is destroyed with the dialog.
    auto* log = new LogForm(m_app, filter);
    runInDialog(log, log->caption());
}

int ListRecordForm::runInDialog(QWidget* screen, const QString& title)
{
    // The dialog lives on the stack and exec blocks, so the screen inside it is gone when this
    // method returns.
    QDialog dialog(this);
    dialog.setWindowTitle(title);
    auto* l = new QVBoxLayout(&dialog);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(screen);
    dialog.resize(900, 500);
    return dialog.exec();
}

bool ListRecordForm::printTable(QPrinter& printer, const gridexport::Table& table, const QString& title,
                                const QString& emptyMessage)
{
    // An empty table shows the message and prints no pages.
    if (table.rows.isEmpty()) {
        services().ShowInfo(emptyMessage);
        return false;
    }
    QTextDocument document;
    document.setHtml(gridexport::printableHtml(table, title));
    document.print(&printer);
    return true;
}

// ---- the window ---------------------------------------------------------------------------------

QWidget* ListRecordForm::container() const
{
    // screenContainer takes a non-const pointer, hence the cast.
    return screenContainer(const_cast<ListRecordForm*>(this));
}

bool ListRecordForm::watchContainer()
{
    QWidget* w = container();
    // Returns false when there is no container, the form is its own window, or the container is
    // already watched.
    if (!w || w == this || m_filteredWindow == w)
        return false;
    // Only one container is filtered at a time.
    if (m_filteredWindow)
        m_filteredWindow->removeEventFilter(this);
    m_filteredWindow = w;
    w->installEventFilter(this);
    return true;
}

void ListRecordForm::closeScreen(int result)
{
    // m_closing lets the close event raised by closeScreenContainer pass the filter without asking
    // allowClose.
    m_closing = true;
    closeScreenContainer(this, result);
    m_closing = false;
}

bool ListRecordForm::eventFilter(QObject* watched, QEvent* event)
{
    // A close the user starts on the container asks allowClose, and a refusal ignores the event so
    // the window stays open.
    if (watched == m_filteredWindow && event->type() == QEvent::Close && !m_closing && !allowClose()) {
        event->ignore();
        return true;
    }
    if (watched == m_filteredWindow && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The dialog around the screen would close on Escape; the screen decides.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListRecordForm::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Ctrl+Delete is swallowed here so it never reaches screenKey.
    if (event->key() == Qt::Key_Delete && ctrl)
        return;
    // Ctrl+Insert on the record page works like save-and-new: a new row starts only after a
    // successful save.
    if (event->key() == Qt::Key_Insert && ctrl && currentPage() == RecordPage) {
        if (AKaydet())
            AEkle();
        return;
    }
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && currentPage() == ListPage &&
        m_main->isOpen()) {
        // Home and End move the dataset to its first or last row and select that row in the grid.
        event->key() == Qt::Key_Home ? m_main->first() : m_main->last();
        m_grid->selectRow(m_main->currentRow());
        return;
    }
    // Every other key goes to the screen's own key handling.
    screenKey(event);
}

} // namespace personel
