/*
 * Helpers that registry screens use on a standard form, or to open another screen. They add a
 * text-only command bar under the form's tool bar and wire named actions to callbacks. They also
 * trim the list to its leading columns after each model reset. The modal opener checks the list
 * right before it wraps the created screen in a dialog.
 */
#include "stdforms/ScreenHelpers.h"

#include "services/Services.h"
#include "stdforms/AppContext.h"
#include "stdforms/StdForm.h"

#include <QAction>
#include <QDialog>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace personel {

QToolBar* addCommandBar(StdForm& form)
{
    auto* bar = new QToolBar(&form);
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Index 1 puts the bar right under the form's tool bar. The cast assumes the form's layout is
    // a QVBoxLayout, as StdForm builds it.
    static_cast<QVBoxLayout*>(form.layout())->insertWidget(1, bar);
    return bar;
}

QAction* addCommand(QToolBar* bar, const QString& name, const QString& caption, std::function<void()> run)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    // The bar is the connection context, so the callback stops once the bar is destroyed.
    QObject::connect(a, &QAction::triggered, bar, std::move(run));
    return a;
}

void showListColumns(StdForm& form, int count)
{
    // This is reapplied on each reset of the grid's model. With count 3 and 8 model columns,
    // columns 3 to 7 are hidden in the grid and, where they exist, in the filter row.
    QObject::connect(form.grid()->model(), &QAbstractItemModel::modelReset, &form, [&form, count] {
        for (int c = count; c < form.grid()->model()->columnCount(); ++c) {
            form.grid()->setColumnHidden(c, true);
            if (c < form.filterRow()->columnCount())
                form.filterRow()->setColumnHidden(c, true);
        }
    });
}

int openScreenModal(AppContext& app, QWidget* parent, const QString& className, int mode,
                    const QString& filter)
{
    // The screen is created without a parent. Adding it to the dialog's layout reparents it, so
    // the dialog's destruction on return also destroys the screen.
    QWidget* w = app.screens.create(className, app, nullptr);
    if (!w)
        return 0;
    Services& s = app.services();
    // The list right is checked only while rights are on. A refusal shows a message, deletes the
    // unshown screen and returns 0.
    if (app.users.rightsOn() && !app.users.HasListRight(s.session().rightsCode, w->windowTitle())) {
        s.ShowInfo(s.session().rightsCode + QString::fromUtf8(" Kodlu Grup veya Kullanıcının ") +
                   w->windowTitle() + QString::fromUtf8(" Formunu Açma Yetkisi Yok"));
        delete w;
        return 0;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(w->windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    if (auto* screen = dynamic_cast<OpenableScreen*>(w)) {
        screen->setStartPage(mode == 1 ? 1 : 0);
        if (!filter.isEmpty())
            screen->setMainFilter(filter);
        if (mode == 1) {
            screen->reopenMain();
            if (screen->mainIsEmpty())
                screen->startNewRecord();
            else
                screen->editCurrent();
        }
    }
    return dialog.exec();
}

} // namespace personel
