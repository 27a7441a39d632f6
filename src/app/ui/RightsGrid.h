#pragma once

#include <QObject>
#include <functional>

class QTableView;

namespace personel {

class Services;
class TDDSet;

// The nine rights of USERD rows as check boxes in a list grid: a click on a right's cell turns it
// over and saves the row at once. With `wholeSelection` a click inside a selection of several rows
// turns that column over in every selected row.
class RightsGrid : public QObject
{
    Q_OBJECT
public:
    RightsGrid(QTableView* grid, TDDSet& dataset, bool wholeSelection, QObject* parent);

    // Whether the user may change rights here; checked at every click.
    std::function<bool()> allowed;

    // Turns one right of a row over (or sets it); false when the row could not be saved.
    bool toggle(int row, int column);
    bool setRights(int row, bool granted);
    bool isRightColumn(int column) const;
    void setWholeSelection(bool on) { m_wholeSelection = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool store(int row, const QList<int>& columns, const std::function<bool(bool)>& value);

    QTableView* m_grid;
    TDDSet& m_ds;
    bool m_wholeSelection;
};

} // namespace personel
