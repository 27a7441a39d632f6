#pragma once

#include "services/ProgramSwitches.h"
#include "stdforms/ScreenRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace personel {

class AppContext;

// The main window: menus, tool bar, active company and period, status line and the window bar of
// the screens opened beside it.
class MainWindow : public QMainWindow, public ScreenOpener
{
    Q_OBJECT
public:
    explicit MainWindow(AppContext& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    // After a successful login: active period, switches, menus.
    void afterLogin();
    void ApplyActivePeriod();
    void RefreshStatusLine();

    // Screen openers. mode: 0 plain, -1 start with a new record, 1 open the record the filter finds.
    int OpenForm(const QString& className, int mode = 0, bool modal = true,
                 const QString& filter = {}) override;
    int OpenFormModal(const QString& className, int page = 0) override;
    int OpenTableForm(const QString& tableOrSelect, const QString& filter = {},
                      const QString& caption = {}) override;
    int OpenCodeTable(const QString& tableOrSelect, const QString& filter = {}) override;
    int OpenDataModuleTable(const QString& name);
    // OpenFormModal with what a generic screen is to show.
    int openModal(const QString& className, int page, const ScreenRequest& request);
    bool windowMode() const;

    // Commands reachable from menus and tests.
    bool openPayrolls();
    void openDepartments();
    void lockPayrolls();
    void unlockPayrolls();
    void seedCodeList(const QString& table);
    void repairPayrollCopies();
    void toggleSqlMonitor();
    void toggleActivePeriodEditing();

    QAction* action(const QString& caption) const { return m_actions.value(caption); }
    QMdiArea* windowBar() const { return m_area; }
    QPushButton* periodButton() const { return m_bdd; }
    QComboBox* monthBox() const { return m_month; }
    QComboBox* yearBox() const { return m_year; }
    QComboBox* companyBox() const { return m_company; }
    const ProgramSwitches& switches() const { return m_switches; }

    // Login screen, password change and database dialog: set by the program's start-up.
    std::function<bool()> loginHandler;
    std::function<void()> passwordChangeHandler;
    std::function<bool()> databaseDialogHandler;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // The payroll and monthly parameter screens of the country the switches choose.
    QString payrollScreen() const;
    QString parameterScreen() const;
    void buildToolBar();
    void buildTopPanel();
    void applyMenuSwitches();
    void fillCompanies();
    void showInWindowBar(QWidget* screen);
    bool checkOpenRight(const QString& caption, bool recordForm, int mode);
    QAction* addCommand(QMenu* menu, const QString& caption, std::function<void()> run, bool enabled,
                        const QKeySequence& key = {});

    AppContext& m_app;
    ProgramSwitches m_switches;
    QMdiArea* m_area = nullptr;
    QPlainTextEdit* m_sqlMonitor = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_statusLine = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_year = nullptr;
    QComboBox* m_company = nullptr;
    QPushButton* m_bdd = nullptr;
    QToolBar* m_toolBar = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
};

} // namespace personel
