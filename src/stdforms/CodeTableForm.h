#pragma once

#include "GridExport.h"

#include "CodeTableDefinition.h"
#include "FieldBinder.h"
#include "services/CodeTableSearch.h"
#include "services/Users.h"
#include "stdforms/ScreenRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QDateEdit;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolBar;

class QPrinter;

namespace personel {

class AppContext;
class DDSetModel;
class Services;
class TDDSet;

// The code-table browser (`TFStdAdo`, and its twin `TFStdDao` as a variant): one table on a plain
// grid with the standard form's pages and commands. Columns, titles, required fields, group tabs
// and the date filter come from the screen's field definition file; a row of search boxes above
// the columns filters the list, a click on a column title sorts it.
//
// A derived screen declares itself in its constructor:
//     setObjectName("TFXxx"); setCaption("Xxx");
//     main().eTableName = "XXX"; main().eOrder = "ADI";
//     addColumn("ADI", "Adı", 120);   // the grid as designed: the definition file's first content
// and connects its "Fonksiyonlar" menu items by caption (functionTriggered).
class CodeTableForm : public QWidget, public OpenableScreen
{
    Q_OBJECT
public:
    enum class Variant { Ado, Dao };
    enum Page { ListPage = 0, RecordPage = 1, DetailPage = 2 };
    static constexpr int SelectResult = 99;

    explicit CodeTableForm(AppContext& app, Variant variant = Variant::Ado, QWidget* parent = nullptr);
    ~CodeTableForm() override;

    // ---- declaration ----
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // The component name the screen takes when shown, whatever its registry entry called it.
    void setPreparedName(const QString& name) { m_preparedName = name; }
    // A table name, or a SELECT whose column list, table, condition and order are taken apart.
    void setTable(const QString& tableOrSelect);
    void addColumn(const QString& field, const QString& caption, int width = 100);
    void addRequired(const QString& field, const QString& caption);
    void setSelectionMode(bool on) { m_selectionMode = on; }
    bool selectionMode() const { return m_selectionMode; }
    Variant variant() const { return m_variant; }
    // The definition file is named after the first 8 characters of this; the generic screen
    // ("FGeneric") takes its caption.
    QString definitionName() const;

    // ---- parts ----
    TDDSet& main() const { return *m_main; }
    TDDSet& detail() const { return *m_detail; }
    QTableView* grid() const { return m_grid; }
    QStackedWidget* pages() const { return m_pages; }
    QLineEdit* searchBox(const QString& field) const;
    QWidget* searchRow() const { return m_searchRow; }
    QLineEdit* findBox() const { return m_find; }
    QLabel* findLabel() const { return m_findLabel; }
    QPushButton* findButton() const { return m_findButton; }
    QLabel* countLabel() const { return m_count; }
    QLabel* titleLabel() const { return m_title; }
    QTabBar* groupTabs() const { return m_tabs; }
    QCheckBox* dateFilterBox() const { return m_dateCheck; }
    QDateEdit* datePicker() const { return m_datePicker; }
    QAction* command(const QString& name) const { return m_commands.value(name); }
    QMenu* functionsMenu() const { return m_functions; }
    QAction* function(const QString& caption) const;
    FieldBinder* binder(const QString& field) const;
    const codetable::Definition& definition() const { return m_definition; }
    const Users::ScreenRights& rights() const { return m_rights; }
    int currentPage() const;
    QString selectedKey() const { return m_selectedKey; }
    QString sortField() const { return m_sortField; }
    int listSize() const { return m_listSize; }

    // ---- OpenableScreen ----
    bool isRecordForm() const override { return true; }
    void setStartPage(int page) override { m_startPage = page; }
    void setRunsModally(bool modal) override { m_modal = modal; }
    QString mainFilter() const override;
    void setMainFilter(const QString& filter) override;
    bool reopenMain() override;
    bool mainIsEmpty() const override;
    void startNewRecord() override { Ekle(); }
    void editCurrent() override { Yenile(); }

    // ---- operations ----
    // Reads the definition, opens the list and applies the rights; once, at the latest when shown.
    void ensureReady();
    virtual void RecordNoShow();
    virtual void PCChange(int page);
    virtual void RefreshList();
    void AlanlariOku();
    // The first empty required field, reported; false then.
    bool ZorunluAlanKontrol();
    void RecordShow(int page = RecordPage);
    bool Bul(const QString& text);
    bool KayitSil();
    bool Ekle();
    bool Yenile();
    bool Kaydet();
    bool Vazgec();
    bool Cogalt();
    bool Sec();
    void Detay();
    void KayitGecmisi();
    void FormTasariminiKaydet();
    void KolonSec();
    void YetkiTanimlari();
    // The list as the grid shows it: its visible columns, their captions, the shown texts.
    gridexport::Table visibleList() const;
    // "&Listele": asks, then prints the list with its title; false when nothing was printed.
    bool printList(QPrinter& printer);
    void Listele();
    // Empties every search box and refreshes.
    void clearSearch();
    // A title click: marks the column as the sort column, or unmarks it when it was marked.
    void sortByColumn(int column);
    // Types into a search box and presses Enter.
    void search(const QString& field, const QString& text);
    // The search conditions of the boxes as they stand, in column order.
    QStringList searchConditions() const;
    // The record history's filter for the current row.
    QString historyFilter() const;
    // Posts a pending edit before the screen goes; never keeps it open.
    void queryClose();

Q_SIGNALS:
    void pageChanged(int page);
    void functionTriggered(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_app;
    Services& services() const;

private:
    void buildUi();
    void buildCommands();
    void openList(const QString& sql);
    void applyColumns();
    void buildSearchBoxes();
    void placeSearchBoxes();
    void buildRecordPage();
    void buildGroupTabs();
    void buildFunctions();
    void applyDateFilter();
    void applyRights();
    void updateTitle();
    void syncCurrentFromGrid();
    bool isEditing() const;
    bool storeRecord();
    void closeScreen(int result);
    QWidget* container() const;
    SearchColumn searchColumn(int column) const;
    QString dateCondition() const;
    void stepDate(QLineEdit* box, int days);
    QList<codetable::Column> gridColumns(QTableView* grid, int minimumWidth) const;

    Variant m_variant;
    std::unique_ptr<TDDSet> m_main;
    std::unique_ptr<TDDSet> m_detail;
    DDSetModel* m_model = nullptr;
    DDSetModel* m_detailModel = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_status = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_searchRow = nullptr;
    QList<QLineEdit*> m_searchBoxes;
    QTableView* m_grid = nullptr;
    QTableView* m_detailGrid = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_find = nullptr;
    QLabel* m_findLabel = nullptr;
    QPushButton* m_findButton = nullptr;
    QCheckBox* m_dateCheck = nullptr;
    QDateEdit* m_datePicker = nullptr;
    QWidget* m_recordPage = nullptr;
    QFormLayout* m_recordLayout = nullptr;
    QHBoxLayout* m_recordButtons = nullptr;
    QHBoxLayout* m_findRow = nullptr;
    QMenu* m_functions = nullptr;
    QHash<QString, QAction*> m_commands;
    std::vector<std::unique_ptr<FieldBinder>> m_binders;
    QList<codetable::Column> m_designed;
    codetable::Entries m_designedRequired;
    codetable::Definition m_definition;
    Users::ScreenRights m_rights;
    QPointer<QWidget> m_filteredWindow;
    QString m_caption;
    QString m_preparedName;
    QString m_sortField;
    QString m_tabCondition;
    QString m_selectedKey;
    int m_listSize = 1000;
    int m_startPage = ListPage;
    bool m_modal = true;
    bool m_selectionMode = false;
    bool m_ready = false;
};

} // namespace personel
