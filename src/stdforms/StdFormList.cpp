/*
 * Drives the list page: it builds the filter row above the grid, turns its cells, the date bar and
 * the group tab into SQL, refreshes the main dataset, sorts on the server, and exports or prints
 * the grid. Each filter cell holds its column name in Qt::UserRole and its filter kind in
 * UserRole+1. gridFilterSql reads those back, and userFilterSql joins its result with the date
 * range and m_tabCondition. RefreshList adds m_fixedFilter to make eFilterUser and reopens only
 * when the filter or row limit changed, which is why sortByColumn closes the dataset first. The
 * model's extra columns follow the dataset's fields, and listTable adds them to exports.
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

gridfilter::ColumnKind StdForm::kindOf(int column) const
{
    using K = gridfilter::ColumnKind;
    // Text, Integer, Flag, Float, Date, Other: yes/no columns filter as numbers.
    static const K kinds[] = {K::Text, K::Integer, K::Integer, K::Float, K::Date, K::Other};
    // The filter kind is picked by the position of the field's value kind in the table above, so
    // the table has to follow the order of the values valueKind returns.
    return kinds[int(valueKind(int(m_main->field(column).type)))];
}

void StdForm::rebuildFilterRow()
{
    // A closed dataset has no columns to describe, so the row keeps whatever it had.
    if (!m_main->isOpen())
        return;
    const int columns = m_model->columnCount();
    // Columns after the dataset's fields belong to the model's extra columns and carry their own
    // names.
    auto nameOf = [this](int c) {
        const DDSetModel::ExtraColumn* extra = m_model->extraColumn(c);
        return extra ? extra->name : m_main->field(c).name;
    };
    // The row is kept only when the column count matches and every cell's stored name matches its
    // column, for example the same six columns after a reopen.
    bool same = m_filterRow->columnCount() == columns;
    for (int c = 0; same && c < columns; ++c) {
        QTableWidgetItem* item = m_filterRow->item(0, c);
        same = item && item->data(Qt::UserRole).toString() == nameOf(c);
    }
    // A reopen with the same columns keeps the typed cells (and the cell whose change caused it).
    if (same)
        return;
    // m_fillingFilter is true only while the cells are being replaced.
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
            // Enabled but not editable, so nothing can be typed into a computed column's cell.
            item->setFlags(Qt::ItemIsEnabled);
        }
        m_filterRow->setItem(0, c, item);
        // Each cell takes the width of its grid column, so the filter row lines up with the grid.
        m_filterRow->setColumnWidth(c, m_grid->columnWidth(c));
    }
    m_fillingFilter = false;
}

void StdForm::setColumnFilter(const QString& field, const QString& typed)
{
    for (int c = 0; c < m_filterRow->columnCount(); ++c) {
        QTableWidgetItem* item = m_filterRow->item(0, c);
        // Names are compared without regard to case; a field with no cell raises AppError instead
        // of being ignored.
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
        // Computed columns never add a condition for the server.
        if (extra && !extra->lookup)
            continue;
        gridfilter::Criterion criterion;
        const auto kind = gridfilter::ColumnKind(item->data(Qt::UserRole + 1).toInt());
        // A cell that parseCell does not accept adds no condition.
        if (!gridfilter::parseCell(item->data(Qt::UserRole).toString(), kind, item->text(), criterion))
            continue;
        if (!extra) {
            group.items << criterion;
            continue;
        }
        // A look-up column's criterion is turned into SQL on its own and passed to the look-up,
        // which gives back a condition on this table's key field.
        gridfilter::Group byName;
        byName.items << criterion;
        const QString nameCondition = gridfilter::toSql(byName, dialect).trimmed();
        if (!nameCondition.isEmpty())
            lookups << extra->lookup->keyCondition(extra->keyField, nameCondition);
    }
    // The dataset's own conditions come first, and each look-up condition is appended with AND; a
    // filter set only on a look-up column gives just that look-up's condition.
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
    // The date range applies only when the design names a date field and both ends hold a value;
    // if either end is empty the range is dropped entirely.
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
    // Unsaved edits are posted first; if the post fails the refresh stops and the edits stay in
    // place.
    if (isEditing() && hasChanges()) {
        if (!m_main->post()) {
            s.ShowError(u8("Kayıt yapılamadı : ") + m_main->lastError());
            return;
        }
    }
    const QString userFilter = userFilterSql();
    // The fixed filter is put in parentheses before the user's filter is added with AND, so an OR
    // inside it stays grouped; for example, "A=1 OR A=2" with "B=3" gives "(A=1 OR A=2) AND B=3".
    QString filterUser = m_fixedFilter.trimmed();
    if (!userFilter.isEmpty())
        filterUser = filterUser.isEmpty()
                         ? userFilter
                         : QStringLiteral("(") + filterUser + QStringLiteral(") AND ") + userFilter;
    // The design's row limit applies only while the user has filtered nothing; with maxKayit 1000
    // and no filter eTop is "1000", and any filter removes the limit.
    const QString top =
        userFilter.isEmpty() && m_design.maxKayit > 0 ? QString::number(m_design.maxKayit) : QString();
    try {
        // The dataset is reopened only on a real change, so a refresh with unchanged settings does
        // not query the server again.
        if (filterUser != m_main->eFilterUser || top != m_main->eTop) {
            m_main->eFilterUser = filterUser;
            m_main->eTop = top;
            if (m_main->isOpen())
                Reopen(*m_main);
        }
        // A closed dataset, for example after sortByColumn, is opened here with the current
        // filter, limit and order.
        if (!m_main->isOpen())
            m_main->open();
        // The names of look-up columns are read once for each showing of the list.
        for (const DDSetModel::ExtraColumn& extra : m_model->extraColumns())
            if (extra.lookup)
                extra.lookup->reload();
    } catch (const AppError& e) {
        s.ShowError(e.message());
        // After a failed open, AddMissingColumns is tried; if it fails too, its error is shown
        // separately.
        try {
            AddMissingColumns(*m_main);
        } catch (const AppError& again) {
            s.ShowError(again.message());
        }
    }
    // Runs in every case, after a failed open as well.
    RecordNoShow();
}

gridexport::Table StdForm::listTable() const
{
    // The detail page exports the detail dataset under its raw field names; any other page exports
    // the main dataset under the user's labels.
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
    // Without the report right nothing happens.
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
    // The written file is opened one second later, and never when running on Qt's offscreen
    // platform.
    if (!path.isEmpty() && QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QTimer::singleShot(1000, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    return path;
}

void StdForm::sortByColumn(int column)
{
    // Only dataset columns sort; indexes of computed columns or out of range are ignored.
    if (!m_main->isOpen() || column < 0 || column >= m_main->fieldCount())
        return;
    const QString name = m_main->field(column).name;
    bool descending = false;
    // A second call on the column that is already first reverses its direction; any other column
    // starts ascending, and the sort list is replaced with that single column.
    if (!m_sort.isEmpty() && m_sort.first().first == name)
        descending = !m_sort.first().second;
    m_sort = {{name, descending}};
    m_main->eOrder = gridfilter::orderText(m_sort);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column,
                                                 descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Closing makes RefreshList open the dataset again with the new order, even when the filter is
    // unchanged.
    m_main->close();
    RefreshList();
}

void StdForm::buildGroupTabs()
{
    if (m_design.tabAlan.isEmpty())
        return;
    // Signals are blocked while the tabs are added, so filling them does not set off a refresh;
    // the handler is connected only afterwards.
    const QSignalBlocker block(m_tabs);
    for (const QString& caption : stdform::groupTabCaptions(services(), m_design))
        m_tabs->addTab(caption);
    if (m_design.tabGenislik > 0)
        m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(m_design.tabGenislik));
    m_tabs->show();
    // Each tab change rebuilds m_tabCondition from the caption and refreshes; the first tab, "&0
    // HEPSI", gives an empty condition.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_tabCondition = stdform::groupTabCondition(m_tabs->tabText(index), m_design.tabAlan,
                                                    m_main->connection().dialect());
        RefreshList();
    });
}

void StdForm::showDateBar()
{
    // The date bar is hidden on the record page and on designs with no date field.
    const bool show = !m_design.tarihAlani.isEmpty() && currentPage() != RecordPage;
    for (QAction* a : m_dateActions)
        a->setVisible(show);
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
        // daysInMonth gives the month's last day, so in a leap year a February range ends on the
        // 29th.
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

} // namespace personel
