/*
 * Works out how big a screen's window opens and where. Columns are fitted to their contents up to
 * a cap, and a grid is measured for its visible columns and a bounded number of rows. A screen
 * needs its current page's size plus whatever surrounds its page stack. The window is then bounded
 * by the room its owner offers and centred there.
 */
#include "ScreenSize.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace personel::screensize {

namespace {

int fittedWidth(QTableView* grid, int column)
{
    // The table view hides the item view's public measure of a column's rows.
    const int rows = static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column);
    const int content = std::max(grid->horizontalHeader()->sectionSizeHint(column), rows);
    // The wider of caption and row contents, plus 8, is capped. A caption needing 60 and rows
    // needing 300 give 280.
    return std::min(content + 8, kMaxColumnWidth);
}

} // namespace

void fitColumns(QTableView* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, fittedWidth(grid, c));
}

QSize gridSize(QTableView* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    // Room for a vertical scroll bar is added only when there are more rows than the grid opens
    // with.
    int width = frame + (rows > kMaxRows ? scrollBar : 0);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            width += header->sectionResizeMode(c) == QHeaderView::Interactive ? header->sectionSize(c)
                                                                              : fittedWidth(grid, c);
    // With 3 rows the grid still reserves 10 row heights; with 50 rows it reserves 20.
    const int shown = std::clamp(rows, kMinRows, kMaxRows);
    const int height =
        frame + header->sizeHint().height() + shown * grid->verticalHeader()->defaultSectionSize();
    return {width, height};
}

QSize contentSize(QWidget* screen, QStackedWidget* pages, QTableView* grid)
{
    QWidget* page = pages->currentWidget();
    const QSize pagesHint = pages->sizeHint();
    QSize wanted = page ? page->sizeHint() : pagesHint;
    // On a grid page the grid's own hint is swapped for gridSize, keeping the page's other parts.
    // The width is never less than the grid's.
    if (page && page->isAncestorOf(grid)) {
        const QSize g = gridSize(grid);
        wanted = {std::max(wanted.width() - grid->sizeHint().width() + g.width(), g.width()),
                  wanted.height() - grid->sizeHint().height() + g.height()};
    } else if (auto* scroll = qobject_cast<QScrollArea*>(page); scroll && scroll->widget()) {
        const int extra = 2 * scroll->frameWidth() +
                          scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        wanted = scroll->widget()->sizeHint() + QSize(extra, extra);
    }
    const QSize screenHint = screen->sizeHint();
    const QMargins m = screen->layout() ? screen->layout()->contentsMargins() : QMargins();
    // The height keeps everything outside the page stack and swaps the stack's hint for the
    // current page's need.
    return {std::max(screenHint.width(), wanted.width() + m.left() + m.right()),
            screenHint.height() - pagesHint.height() + wanted.height()};
}

QRect room(QWidget* window)
{
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A subwindow's room is its MDI viewport in the area's own coordinates. An owner's visible MDI
    // area is mapped to global coordinates instead.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->rect();
    if (owner) {
        if (auto* area = owner->findChild<QMdiArea*>(); area && area->isVisible())
            return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
        return owner->geometry();
    }
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

void place(QWidget* window, QSize size)
{
    const QRect area = room(window);
    // Room for the frame of a window of its own: title bar and borders.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize border = window->isWindow() ? QSize(8, titleBar + 8) : QSize();
    // The frame's border is taken off the room before bounding. 320 by 240 stays the floor even
    // when the room is smaller.
    const QSize fitted = size.boundedTo(area.size() - border).expandedTo(QSize(320, 240));
    window->resize(fitted);
    // A dialog centres itself over the main window when shown; another window is put in the middle.
    if (window->isWindow() && !qobject_cast<QDialog*>(window))
        window->move(area.x() + std::max(0, (area.width() - fitted.width() - border.width()) / 2),
                     area.y() + std::max(0, (area.height() - fitted.height() - border.height()) / 2));
}

} // namespace personel::screensize
