/*
 * Builds and runs the code-table list query and keeps the search row under the grid in step with
 * the columns. buildSearchBoxes makes one line edit per visible grid column, each tagged with its
 * logical column, and placeSearchBoxes lines them up with the header sections. searchConditions
 * turns the box texts into conditions, which RefreshList joins with the tab condition, the Dao
 * date condition, the sort field and the list size into one statement; it reopens the dataset
 * through openList only when that statement changed. RecordNoShow then updates the count label and
 * the grid cursor, while visibleList and printList export what the grid shows.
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

// The array is indexed by valueKind's result, so its six entries must follow that enumeration's
// order.
SearchColumn::Kind searchKind(TDDSet::FieldType type)
{
    using K = SearchColumn::Kind;
    // Text, Integer, Flag, Float, Date, Other: a search box takes anything else as text.
    static const K kinds[] = {K::Text, K::Integer, K::Boolean, K::Float, K::Date, K::Text};
    return kinds[int(ListRecordForm::valueKind(int(type)))];
}

// Dynamic property names: "column" holds a box's logical grid column, and "dateBox" marks boxes
// where Up and Down step the date.
const char* const kColumnProperty = "column";
const char* const kDateBoxProperty = "dateBox";

} // namespace

void CodeTableForm::buildSearchBoxes()
{
    // The row is rebuilt from scratch, so a call while the dataset is closed leaves it with no
    // boxes at all.
    qDeleteAll(m_searchBoxes);
    m_searchBoxes.clear();
    if (!m_main->isOpen())
        return;
    QHeaderView* header = m_grid->horizontalHeader();
    // The header is walked in visual order so the boxes follow moved columns; hidden sections get
    // no box.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const TDDSet::Field& field = m_main->field(logical);
        auto* box = new QLineEdit(m_searchRow);
        box->setObjectName(field.name);
        box->setProperty(kColumnProperty, logical);
        box->setToolTip(u8("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ") + field.name);
        // Blob and Other columns get a disabled box, and searchConditions skips disabled boxes.
        box->setEnabled(field.type != TDDSet::FieldType::Blob && field.type != TDDSet::FieldType::Other);
        // Only DateTime columns wider than 55 take Up and Down stepping in eventFilter.
        box->setProperty(kDateBoxProperty,
                         field.type == TDDSet::FieldType::DateTime && header->sectionSize(logical) > 55);
        box->installEventFilter(this);
        // Enter in any one box refreshes with the texts of all boxes.
        connect(box, &QLineEdit::returnPressed, this, [this] { RefreshList(); });
        box->show();
        m_searchBoxes << box;
    }
    placeSearchBoxes();
}

void CodeTableForm::placeSearchBoxes()
{
    QHeaderView* header = m_grid->horizontalHeader();
    // sectionViewportPosition counts from the grid's viewport, which sits inside the frame, so the
    // frame width is added to line the boxes up with the search row.
    const int offset = m_grid->frameWidth();
    for (QLineEdit* box : m_searchBoxes) {
        const int logical = box->property(kColumnProperty).toInt();
        const int x = offset + header->sectionViewportPosition(logical);
        box->setGeometry(x, 0, header->sectionSize(logical), m_searchRow->height());
        box->setVisible(!header->isSectionHidden(logical));
    }
    // In the Ado variant the date picker lies exactly over the date field's search box.
    if (m_variant == Variant::Ado && m_datePicker->parentWidget() == m_searchRow)
        if (QLineEdit* box = searchBox(m_definition.dateField))
            m_datePicker->setGeometry(box->geometry());
}

void CodeTableForm::applyDateFilter()
{
    // The filter needs both the definition's flag and a date field present in the dataset;
    // otherwise the checkbox and picker are hidden.
    const bool active = m_definition.dateFilter && m_main->fieldIndex(m_definition.dateField) >= 0;
    m_dateCheck->setVisible(active);
    if (!active) {
        m_datePicker->hide();
        return;
    }
    const QDate today = services().clock().today();
    // In the Dao variant the picker stays in its own place, and dateCondition reads its date.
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
    // The picker is moved into the search row once, so its geometry uses the boxes' coordinates.
    if (m_datePicker->parentWidget() != m_searchRow)
        m_datePicker->setParent(m_searchRow);
    const QSignalBlocker block(m_datePicker);
    if (m_dateCheck->isChecked()) {
        // The box text is kept when it parses as dd.MM.yyyy; empty or malformed text becomes
        // today's date.
        QDate date = QDate::fromString(box->text(), QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            date = today;
        box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
        m_datePicker->setDate(date);
        m_datePicker->setGeometry(box->geometry());
        m_datePicker->show();
        m_datePicker->raise();
    } else {
        // Unticked, the box is emptied, so the date column adds no search condition.
        box->clear();
        m_datePicker->hide();
    }
}

SearchColumn CodeTableForm::searchColumn(int column) const
{
    const TDDSet::Field& field = m_main->field(column);
    SearchColumn c;
    c.field = field.name;
    c.kind = searchKind(field.type);
    // Only the Ado variant's configured date field, compared case-insensitively, carries the
    // definition's dateHasTime flag.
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
        // Disabled and blank boxes add nothing, and a condition that searchCondition returns empty
        // is dropped too.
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
    // Only the Dao variant with a visible, ticked checkbox filters here; Ado carries the date in
    // its search box instead. The result starts with a space.
    if (m_variant != Variant::Dao || !m_dateCheck->isVisible() || !m_dateCheck->isChecked())
        return {};
    const Dialect& d = m_main->connection().dialect();
    return QStringLiteral(" ") + d.name(m_definition.dateField) + QStringLiteral(" = ") +
           d.dateLiteral(m_datePicker->date());
}

void CodeTableForm::RefreshList()
{
    Services& s = services();
    // A pending edit made away from the record page is posted first; a failed post is reported and
    // stops the refresh.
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
    // RecordNoShow reads eTop to detect a cut list: with no conditions it holds the list size,
    // e.g. "1000", and any search, tab or date condition empties it.
    m_main->eTop = q.conditions.isEmpty() ? QString::number(m_listSize) : QString();
    s.ShowStatus(sql);
    m_status->setText(sql);
    // An unchanged statement on an open dataset is not run again.
    if (sql != m_main->sql() || !m_main->isOpen())
        openList(sql);
    RecordNoShow();
}

void CodeTableForm::openList(const QString& sql)
{
    Services& s = services();
    // Each attempt closes the dataset, sets the statement and opens it; a failure whose message
    // names a connection is retried exactly once.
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
        // Any other error asks the user; declining returns, and agreeing goes on to
        // AddMissingColumns.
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
    // The hint appears only when eTop is set and exactly m_listSize rows came back: 1000 rows
    // shows the "first 1000" text, 999 shows the total.
    const bool cut = !m_main->eTop.isEmpty() && n == m_listSize;
    if (cut)
        m_count->setText(u8("İlk ") + QString::number(n) +
                         u8(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    else if (services().session().turkish())
        m_count->setText(QStringLiteral("Toplam : ") + QString::number(n) + u8(" Kayıt"));
    else
        m_count->setText(QStringLiteral("Total : ") + QString::number(n) + QStringLiteral(" Records"));
    // The grid's current row follows the dataset's, placed in the column shown first.
    const int row = m_main->currentRow();
    if (row >= 0 && row < m_model->rowCount() && m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, m_grid->horizontalHeader()->logicalIndex(0)));
}

void CodeTableForm::clearSearch()
{
    for (QLineEdit* box : m_searchBoxes)
        box->clear();
    // The date box was emptied with the others, so the tick is removed without signals and the
    // picker hidden, leaving no date filter.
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
    // An unknown field throws instead of searching silently on nothing.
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
    // A second click on the sort column clears the sort, leaving only eOrder; a new column always
    // sorts ascending.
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
    // Only the definition's first column is searched.
    const int column = m_main->fieldIndex(m_definition.columns.first().field);
    if (column < 0)
        return false;
    // A date needs a whole day: ten characters as dd.MM.yyyy, or five as dd.MM checked with the
    // year 2000, which also accepts 29.02.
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
    // Matching is a prefix test on upper-cased shown texts, and the first matching row in row
    // order wins.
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

void CodeTableForm::stepDate(QLineEdit* box, int days)
{
    QDate date = QDate::fromString(box->text(), QStringLiteral("dd.MM.yyyy"));
    // Text that does not parse starts again at today instead of stepping.
    date = date.isValid() ? date.addDays(days) : services().clock().today();
    box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

bool CodeTableForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the row or on any box clears every search and refreshes, and the event is
    // consumed.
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
            // Up goes back one day, Down forward one day.
            stepDate(box, key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // In the find box these keys move the dataset cursor rather than the text cursor.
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

gridexport::Table CodeTableForm::visibleList() const
{
    gridexport::Table table;
    const QAbstractItemModel* model = m_grid->model();
    QList<int> shown;
    // Columns are taken in model order, not visual order, and model column c is taken as dataset
    // field c.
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
    // The definition's list title is used when set, the screen caption otherwise, and the message
    // is shown for an empty list.
    return printTable(printer, visibleList(),
                      m_definition.listTitle.isEmpty() ? m_caption : m_definition.listTitle,
                      QString::fromUtf8("Yazdırılacak Kayıt Yok ! "));
}

void CodeTableForm::Listele()
{
    // Nothing happens while the AListele command is disabled.
    if (!m_commands.value(QStringLiteral("AListele"))->isEnabled())
        return;
    if (m_main->isEmpty()) {
        services().ShowInfo(QString::fromUtf8("Yazdırılacak Kayıt Yok ! "));
        return;
    }
    const QString title = m_definition.listTitle.isEmpty() ? m_caption : m_definition.listTitle;
    if (!services().AskConfirm(title + QString::fromUtf8(" Yazdırılacaktır. Emin misiniz ? ")))
        return;
    // The preview repaints through printList, whose result is not used here.
    gridexport::printPreview(this, [this](QPrinter& p) { printList(p); });
}

} // namespace personel
