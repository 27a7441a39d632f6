#pragma once

#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace personel {

class AppContext;
class StdForm;

// Pieces every registry screen uses beside the standard form's own.

// A bar for a screen's own commands, under the standard tool bar.
QToolBar* addCommandBar(StdForm& form);
QAction* addCommand(QToolBar* bar, const QString& name, const QString& caption, std::function<void()> run);

// Only the first `count` columns of the list are shown; the others serve the record page.
void showListColumns(StdForm& form, int count);

// Opens a registered screen modally over `parent`. mode 1 edits the record that `filter` finds (a new
// one when it finds none); 0 shows the list, filtered when a filter is given. Returns the result.
int openScreenModal(AppContext& app, QWidget* parent, const QString& className, int mode,
                    const QString& filter = {});

} // namespace personel
