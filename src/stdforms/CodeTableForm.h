#pragma once

#include "CodeTableDefinition.h"
#include "ListRecordForm.h"
#include "services/CodeTableSearch.h"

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
class CodeTableForm : public ListRecordForm
{
    Q_OBJECT
public:
    enum class Variant { Ado, Dao };

    explicit CodeTableForm(AppContext& app, Variant variant = Variant::Ado, QWidget* parent = nullptr);
    ~CodeTableForm() override;

    // ---- declaration ----
    // A table name, or a SELECT whose column list, table, condition and order are taken apart.
    void setTable(const QString& tableOrSelect);
    void addColumn(const QString& field, const QString& caption, int width = 100);
    void addRequired(const QString& field, const QString& caption);
    Variant variant() const { return m_variant; }
    // The definition file is named after the first 8 characters of this; the generic screen
    // ("FGeneric") takes its caption.
    QString definitionName() const;

    // ---- parts ----
    QLineEdit* searchBox(const QString& field) const;
    QWidget* searchRow() const { return m_searchRow; }
    QLineEdit* findBox() const { return m_find; }
    QLabel* findLabel() const { return m_findLabel; }
    QPushButton* findButton() const { return m_findButton; }
    QLabel* countLabel() const { return m_count; }
    QCheckBox* dateFilterBox() const { return m_dateCheck; }
    QDateEdit* datePicker() const { return m_datePicker; }
    QMenu* functionsMenu() const { return m_functions; }
    QAction* function(const QString& caption) const;
    const codetable::Definition& definition() const { return m_definition; }
    QString sortField() const { return m_sortField; }
    int listSize() const { return m_listSize; }

    // ---- OpenableScreen ----
    bool reopenMain() override;

    // ---- operations ----
    // Reads the definition, opens the list and applies the rights; once, at the latest when shown.
    void ensureReady() override;
    void RecordNoShow() override;
    virtual void PCChange(int page);
    void RefreshList() override;
    void AlanlariOku();
    // The first empty required field, reported; false then.
    bool ZorunluAlanKontrol();
    void RecordShow(int page = RecordPage) override;
    bool Bul(const QString& text);
    bool ASil() override;
    bool AEkle() override;
    bool AKaydet() override;
    bool Vazgec();
    bool ACogalt() override;
    bool ASec() override;
    void ADetay() override;
    // The browser's own names of the shared commands.
    bool KayitSil() { return ASil(); }
    bool Ekle() { return AEkle(); }
    bool Yenile() { return AYenile(); }
    bool Kaydet() { return AKaydet(); }
    bool Cogalt() { return ACogalt(); }
    bool Sec() { return ASec(); }
    void Detay() { ADetay(); }
    void KayitGecmisi() { AKayitGecmisi(); }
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
    QString historyFilter() const override;
    // Posts a pending edit before the screen goes; never keeps it open.
    void queryClose();

Q_SIGNALS:
    void functionTriggered(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    void screenKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool allowClose() override;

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
    QString pageTitle(int page) const override;
    SearchColumn searchColumn(int column) const;
    QString dateCondition() const;
    void stepDate(QLineEdit* box, int days);
    QList<codetable::Column> gridColumns(QTableView* grid, int minimumWidth) const;

    Variant m_variant;
    QLabel* m_count = nullptr;
    QWidget* m_searchRow = nullptr;
    QList<QLineEdit*> m_searchBoxes;
    QLineEdit* m_find = nullptr;
    QLabel* m_findLabel = nullptr;
    QPushButton* m_findButton = nullptr;
    QCheckBox* m_dateCheck = nullptr;
    QDateEdit* m_datePicker = nullptr;
    QHBoxLayout* m_recordButtons = nullptr;
    QHBoxLayout* m_findRow = nullptr;
    QMenu* m_functions = nullptr;
    QList<codetable::Column> m_designed;
    codetable::Entries m_designedRequired;
    codetable::Definition m_definition;
    QString m_sortField;
    int m_listSize = 1000;
};

} // namespace personel
