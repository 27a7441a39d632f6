/*
 * Shows a dataset's rights columns in a table view as check boxes and turns a right over when its
 * cell gets a plain left click. The delegate reads each check state straight from the dataset. The
 * event filter on the viewport catches the press, asks the optional `allowed` hook, and passes
 * each affected row to `toggle`. `toggle` and `setRights` both write through `store`, which edits
 * the row, posts it, and cancels the edit when posting fails.
 */
#include "RightsGrid.h"

#include "services/DDSet.h"
#include "services/UserAdmin.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace personel {

namespace {

// Both 1 and -1 count as granted. Any other value, null included (toInt gives 0), counts as not
// granted.
bool granted(const QVariant& v)
{
    return v.toInt() == 1 || v.toInt() == -1;
}

// Draws the rights columns as check boxes instead of 0 and 1.
class CheckDelegate : public QStyledItemDelegate
{
public:
    CheckDelegate(const RightsGrid& grid, TDDSet& ds, QObject* parent)
        : QStyledItemDelegate(parent), m_grid(grid), m_ds(ds)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_grid.isRightColumn(index.column()))
            return;
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        // The value is looked up by the view's row and column, so the model's columns must match
        // the dataset's field indexes.
        option->checkState = granted(m_ds.value(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
        // Without the text, the 0 or 1 would be drawn next to the box.
        option->text.clear();
        option->displayAlignment = Qt::AlignCenter;
    }

private:
    const RightsGrid& m_grid;
    TDDSet& m_ds;
};

} // namespace

RightsGrid::RightsGrid(QTableView* grid, TDDSet& dataset, bool wholeSelection, QObject* parent)
    : QObject(parent), m_grid(grid), m_ds(dataset), m_wholeSelection(wholeSelection)
{
    m_grid->setItemDelegate(new CheckDelegate(*this, m_ds, m_grid));
    // Mouse presses on cells reach the viewport, not the view, so the filter has to sit there.
    m_grid->viewport()->installEventFilter(this);
}

bool RightsGrid::isRightColumn(int column) const
{
    // False whenever the dataset is closed or the column is out of range. The name is compared
    // case-insensitively.
    return m_ds.isOpen() && column >= 0 && column < m_ds.fieldCount() &&
           UserAdmin::rightColumns().contains(m_ds.field(column).name, Qt::CaseInsensitive);
}

// The new value is worked out from the current granted state and written as 1 or 0. For example,
// toggling a stored -1 reads as granted, so 0 is written. The result is false for an out-of-range
// row, a failed edit or a failed post.
bool RightsGrid::store(int row, const QList<int>& columns, const std::function<bool(bool)>& value)
{
    if (row < 0 || row >= m_ds.rowCount())
        return false;
    m_ds.moveTo(row);
    if (!m_ds.edit())
        return false;
    for (int c : columns)
        m_ds.setFieldValue(c, value(granted(m_ds.fieldValue(c))) ? 1 : 0);
    if (!m_ds.post()) {
        // Without the cancel, the dataset would be left in edit state after a failed post.
        m_ds.cancel();
        return false;
    }
    return true;
}

bool RightsGrid::toggle(int row, int column)
{
    return isRightColumn(column) && store(row, {column}, [](bool was) { return !was; });
}

bool RightsGrid::setRights(int row, bool on)
{
    if (!m_ds.isOpen())
        return false;
    QList<int> columns;
    // Right names the dataset lacks are skipped. If none are found, the row is still edited and
    // posted unchanged.
    for (const QString& name : UserAdmin::rightColumns())
        if (const int c = m_ds.fieldIndex(name); c >= 0)
            columns << c;
    return store(row, columns, [on](bool) { return on; });
}

bool RightsGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid->viewport() || event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
    // Other buttons, modified clicks, clicks outside a cell, non-right columns and a refusal from
    // `allowed` all fall through, so the view's own selection handling still works.
    if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier || !index.isValid() ||
        !isRightColumn(index.column()) || (allowed && !allowed()))
        return QObject::eventFilter(watched, event);
    QList<int> rows;
    if (m_wholeSelection && m_grid->selectionModel()->isRowSelected(index.row(), {}))
        for (const QModelIndex& selected : m_grid->selectionModel()->selectedRows())
            rows << selected.row();
    // A single selected row, or a click outside the selection, changes only the clicked row.
    if (rows.size() < 2)
        rows = {index.row()};
    // A row that fails to save does not stop the remaining rows.
    for (int row : rows)
        toggle(row, index.column());
    // The delegate reads the dataset directly, so the viewport must be repainted to show the new
    // states.
    m_grid->viewport()->update();
    // The selection stays as it was, so the same rows can be turned again.
    return true;
}

} // namespace personel
