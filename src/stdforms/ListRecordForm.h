#pragma once

#include "FieldBinder.h"
#include "GridExport.h"
#include "services/Users.h"
#include "stdforms/ScreenRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QFormLayout;
class QLabel;
class QPrinter;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolBar;

namespace personel {

class AppContext;
class DDSetModel;
class Services;
class TDDSet;

// What every list-and-record screen shares, whatever designs it: a list page over the main record
// dataset, a record page of field editors and a detail page; the command table, the user's rights,
// the window it runs in and the rules for showing, editing, saving, deleting, duplicating and choosing
// a row. The standard data-entry form and the code-table browser derive from it and add how they are
// designed (the FORMLAR row or the definition file), how the list is filtered and what their pages show.
class ListRecordForm : public QWidget, public OpenableScreen
{
    Q_OBJECT
public:
    enum Page { ListPage = 0, RecordPage = 1, DetailPage = 2 };
    static constexpr int SelectResult = 99;

    ListRecordForm(AppContext& app, QWidget* parent);
    ~ListRecordForm() override;

    // ---- declaration ----
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // The name the screen takes when shown, whatever its opener's registry called it.
    void setPreparedName(const QString& name) { m_preparedName = name; }
    void setSelectionMode(bool on) { m_selectionMode = on; }
    bool selectionMode() const { return m_selectionMode; }

    // ---- parts ----
    TDDSet& main() const { return *m_main; }
    TDDSet& detail() const { return *m_detail; }
    QTableView* grid() const { return m_grid; }
    QStackedWidget* pages() const { return m_pages; }
    QAction* command(const QString& name) const { return m_commands.value(name); }
    QLabel* titleLabel() const { return m_title; }
    QTabBar* groupTabs() const { return m_tabs; }
    FieldBinder* binder(const QString& field) const;
    const Users::ScreenRights& rights() const { return m_rights; }
    int currentPage() const;
    QString selectedKey() const { return m_selectedKey; }

    // What a column holds, as the list's filters and searches tell values apart.
    enum class ValueKind { Text, Integer, Flag, Float, Date, Other };
    static ValueKind valueKind(int fieldType);

    // ---- OpenableScreen ----
    bool isRecordForm() const override { return true; }
    void setStartPage(int page) override { m_startPage = page; }
    void setRunsModally(bool modal) override { m_modal = modal; }
    QString mainFilter() const override;
    void setMainFilter(const QString& filter) override;
    bool mainIsEmpty() const override;

    void startNewRecord() override { AEkle(); }
    void editCurrent() override { AYenile(); }

    // Reads the design, opens the list and applies the rights; once, at the latest when shown.
    virtual void ensureReady() = 0;
    virtual void RefreshList() = 0;
    virtual void RecordNoShow() = 0;
    virtual void RecordShow(int page) = 0;

    // The commands every list-and-record screen has, by the standard form's names; each design adds
    // its own rules. Their actions, Ctrl+Insert and "save and new" are wired here.
    virtual bool AEkle() = 0;
    bool AYenile();
    virtual bool ASil() = 0;
    virtual bool ASec() = 0;
    virtual bool ACogalt() = 0;
    virtual void ADetay() = 0;
    virtual bool AKaydet() = 0;
    void AKayitGecmisi();
    // The record history's filter for the current row.
    virtual QString historyFilter() const = 0;

Q_SIGNALS:
    void pageChanged(int page);

protected:
    Services& services() const;
    // Marks the screen ready, once: it takes its prepared name, and its window title as its caption when
    // it has none. False on every later call.
    bool startReady();

    // The skeleton both designs fill: a tool bar, three stacked pages (the list page's own widgets
    // come from the caller), the record page's editors in a scroll area, the detail grid, a status line.
    struct Frame
    {
        QWidget* listPage = nullptr;
        QWidget* recordPage = nullptr; // holds the scroll area; buttons may follow it
    };
    Frame buildFrame(QLayout* layout);
    // A grid of rows: whole-row selection, no editing in place, no row headers.
    void setUpGrid(QTableView* grid, DDSetModel* model);
    // Creates the command actions by name and caption.
    QAction* makeCommand(const QString& name, const QString& caption);
    void onCommand(const char* name, std::function<void()> run);
    // Connects the shared commands above; `saveAndNew` names the design's "save and new" command.
    void wireSharedCommands(const char* saveAndNew);
    // The tool bar's commands, text beside a small icon (a command whose icon the theme lacks keeps its
    // text).
    template <std::size_t N> void fillToolBar(const char* const (&names)[N]) { fillToolBar(names, N); }
    void fillToolBar(const char* const* names, std::size_t count);

    // The user's rights on this screen's caption, applied to the commands that need them; the two
    // designs name their "save and new" command and the right their list command needs differently.
    void applyCommandRights(const char* saveAndNew, bool Users::ScreenRights::*listRight);

    bool isEditing() const;
    void syncCurrentFromGrid();
    // The rows the user chose in the grid; the current row too when `withCurrent` or nothing is chosen.
    QList<int> chosenRows(bool withCurrent);
    // Loads the current row into the editors, which are editable only while editing (identities never).
    void loadRecord();
    // Writes the editors into the row being edited; a refused value is reported, false then.
    bool storeRecord();

    // The shared handling of the commands; each design adds its own checks and messages around them.
    // Appends a new row and shows it on the record page.
    bool appendRow();
    bool deleteChosenRows(bool withCurrent);
    bool duplicateCurrentRow(bool ets);
    // In selection mode the current row's key is chosen and the screen closes; otherwise false.
    bool chooseCurrentRow();
    // The record history of the current row: `KAYITNO` and `TABLOADI`, spaced as the design writes them.
    QString recordHistoryFilter(const QString& equals) const;
    void showRecordHistory(const QString& filter);
    // Shows a screen in a modal dialog over this one; returns its result.
    int runInDialog(QWidget* screen, const QString& title);
    // Prints a list with its title; false and a message when it has no rows.
    bool printTable(QPrinter& printer, const gridexport::Table& table, const QString& title,
                    const QString& emptyMessage);

    // The window the screen runs in (a dialog or a sub-window), watched for closing and Escape.
    QWidget* container() const;
    // True when the screen has just been placed into a new window.
    bool watchContainer();
    void closeScreen(int result);
    // Asks or saves before the window goes; false keeps it open.
    virtual bool allowClose() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ctrl+Delete swallowed, Ctrl+Insert saves and starts a new row, Home and End on the list go to the
    // first and last row; the rest goes to the design's own keys.
    void keyPressEvent(QKeyEvent* event) final;
    virtual void screenKey(QKeyEvent* event) = 0;
    // A saved record: the other screens hear that its table changed; the screen closes with its key when it
    // was opened for one record, else the list shows.
    bool leaveSavedRecord(bool close);
    // The first column of the current row, the house's key; empty without rows.
    QString currentKey() const;
    // The page's title and counter, then pageChanged.
    void finishPage(int page);
    virtual QString pageTitle(int page) const = 0;

    AppContext& m_app;
    std::unique_ptr<TDDSet> m_main;
    std::unique_ptr<TDDSet> m_detail;
    DDSetModel* m_model = nullptr;
    DDSetModel* m_detailModel = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTableView* m_grid = nullptr;
    QTableView* m_detailGrid = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_recordPage = nullptr;
    QFormLayout* m_recordLayout = nullptr;
    QHash<QString, QAction*> m_commands;
    std::vector<std::unique_ptr<FieldBinder>> m_binders;
    Users::ScreenRights m_rights;
    QPointer<QWidget> m_filteredWindow;
    QString m_caption;
    QString m_preparedName;
    QString m_selectedKey;
    QString m_tabCondition;
    int m_startPage = ListPage;
    bool m_modal = true;
    bool m_selectionMode = false;
    bool m_ready = false;
    bool m_closing = false;
};

} // namespace personel
