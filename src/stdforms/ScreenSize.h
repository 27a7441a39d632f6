#pragma once

#include <QRect>
#include <QSize>

class QStackedWidget;
class QTableView;
class QWidget;

namespace personel::screensize {

// The widest a grid column opens; wider texts are cut until the user widens the column.
constexpr int kMaxColumnWidth = 280;
// Rows a list opens with room for: at least the first, at most the second.
constexpr int kMinRows = 10;
constexpr int kMaxRows = 20;

// Each column as wide as its caption and the rows it shows, up to kMaxColumnWidth.
void fitColumns(QTableView* grid);
// What a grid needs to show its fitted columns and kMinRows to kMaxRows rows.
QSize gridSize(QTableView* grid);
// What a screen needs to show its current page: a grid page by gridSize, a scrolled page whole.
QSize contentSize(QWidget* screen, QStackedWidget* pages, QTableView* grid);
// Where a screen's window may open: the main window's screen area (its MDI area), else the desktop.
QRect room(QWidget* window);
// Gives the window (a dialog or the screen itself) this size of content, within the room, centred
// on it; a size wider or taller than the room fills it.
void place(QWidget* window, QSize size);

} // namespace personel::screensize
