#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QToolBar;
class QWidget;

namespace personel {

class AppContext;
class ScreenRegistry;
class StdForm;
class Services;
class TDDSet;
class Transaction;

// A bar for a screen's own commands, under the standard tool bar.
QToolBar* addCommandBar(StdForm& form);
QAction* addCommand(QToolBar* bar, const QString& name, const QString& caption, std::function<void()> run);

// Only the first `count` columns of the list are shown; the others serve the record page.
void showListColumns(StdForm& form, int count);
// The code of a USER row in capitals; an empty code stops the save with `emptyMessage`.
void requireCode(TDDSet& ds, Services& services, const QString& emptyMessage);

// Deleting a row of USER asks first and takes the code's rights rows (USERD) along, in the
// transaction of the delete itself.
class UserDeleteHooks : public QObject
{
public:
    UserDeleteHooks(Services& services, TDDSet& users, QObject* parent);
    ~UserDeleteHooks() override;

private:
    Services& m_services;
    std::unique_ptr<Transaction> m_deleting;
};

// The user, group and shift-user screens and the two rights editors.
void registerUserScreens(ScreenRegistry& registry);

// Opens a registered screen modally over `parent`. mode 1 edits the record that `filter` finds (a new
// one when it finds none); 0 shows the list, filtered when a filter is given. Returns the result.
int openScreenModal(AppContext& app, QWidget* parent, const QString& className, int mode,
                    const QString& filter = {});

} // namespace personel
