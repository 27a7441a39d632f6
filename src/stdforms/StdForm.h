#pragma once

#include "GridFilter.h"
#include "ListRecordForm.h"
#include "StdFormLogic.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFormLayout;
class QLabel;
class QPrinter;
class QStackedWidget;
class QTableView;
class QTabBar;
class QTableWidget;
class QToolBar;

namespace personel {

class AppContext;
class DDSetModel;
class LookupSource;
class TDDSet;

// The standard data-entry form `TFStdDev`: a list page over the main record dataset with column
// filters and server-side sorting, a record page with field editors, and a detail page; its design
// comes from FORMLAR, its commands follow the user's rights.
//
// A derived screen declares itself in its constructor:
//     setObjectName("TFXxx"); setCaption("Xxx Listesi");
//     main().eTableName = "XXX";
//     addField("ADI", "Adı"); addField("TARIH", "Tarih");
//     main().beforePost = [](TDDSet& ds) { ...; return true; };
// and may override RefreshList / AfterSave.
class StdForm : public ListRecordForm
{
    Q_OBJECT
public:
    explicit StdForm(AppContext& app, QWidget* parent = nullptr);
    ~StdForm() override;

    // ---- declaration ----
    void setCaption(const QString& caption);
    // The FORMLAR key; defaults to the object name without its leading "T".
    QString formName() const;
    // A record-page editor for a column; the label also captions the grid column.
    void addField(const QString& field, const QString& label = {});
    // The record page in tabs and group boxes: the fields declared after beginPage go on a tab of that
    // title, those after beginGroup into a group box on it, laid out in `columns` label/editor pairs.
    // Group boxes stand `groupsPerRow` side by side. Tab order follows the layout.
    void beginPage(const QString& title);
    void beginGroup(const QString& title, int columns = 1);
    void setGroupsPerRow(int groups) { m_groupsPerRow = groups; }
    // A widget of the screen's own (buttons, a grid of editors) placed in the current group, full width.
    void addWidget(QWidget* widget);
    // An editor the screen made itself, bound to a column like the declared ones.
    void bindEditor(const QString& field, QWidget* editor);
    // Editor kinds of declared fields: a fixed choice list stored as the text shown; a combo storing a
    // key and showing the look-up's name; a read-only label with that name; money ("1.500,5").
    void setChoices(const QString& field, const QStringList& values);
    void setLookup(const QString& field, LookupSource& source);
    void setLookupLabel(const QString& field, LookupSource& source);
    void setMoney(const QString& field);
    // List columns computed per row after the dataset's own: shown and exported, never sorted or
    // filtered on the server; a look-up column is filtered by name through the look-up's table.
    void addCalculatedColumn(const QString& name, const QString& caption,
                             std::function<QVariant(const TDDSet&, int row)> value);
    void addLookupColumn(const QString& keyField, const QString& caption, LookupSource& source);
    void setFieldLabel(const QString& field, const QString& label);
    QString fieldLabel(const QString& field) const;
    // A condition of the screen itself, kept beside the grid's filter on every refresh.
    void setFixedFilter(const QString& condition) { m_fixedFilter = condition; }
    void setRecordPageInUse(bool on) { m_recordPageDeclared = on; }
    // Preset of the date bar: 1 today, 2 the current month, 3 the current year, else empty.
    void setDatePreset(int tag);

    // ---- parts ----
    QTableWidget* filterRow() const { return m_filterRow; }
    QLabel* counterLabel() const { return m_counter; }
    QLabel* statusLabel() const { return m_status; }
    NullableDateEdit* firstDate() const { return m_date1; }
    NullableDateEdit* lastDate() const { return m_date2; }
    const FormDesign& design() const { return m_design; }
    QFormLayout* recordLayout() const { return m_recordLayout; }
    // The grid filter as one SQL condition (empty when no column is filtered).
    QString gridFilterSql() const;
    // Grid filter, date range and group tab joined: what the user chose to see.
    QString userFilterSql() const;

    // ---- OpenableScreen ----
    bool reopenMain() override;

    // ---- operations ----
    // Reads the design, applies rights and opens the list; runs once, at the latest when shown.
    void ensureReady() override;
    void RefreshList() override;
    virtual void AfterSave() {}
    bool AEkle() override;
    bool AGor();
    bool AKaydet() override;
    bool Kapat();
    bool ASil() override;
    bool ACogalt() override;
    bool ASec() override;
    // The rights editor of this screen's caption, after the system password; returns its result.
    int AYetkiler();
    void AShowSQL();
    // Writes the grid of the current page to the user folder; returns the path (empty: nothing).
    QString exportList(int format);
    // The grid of the current page as exports and prints write it, computed columns included.
    gridexport::Table listTable() const;
    // Prints the grid of the current page as a list; false when there was nothing to print.
    bool printList(QPrinter& printer);
    void AListele();
    void ADetay() override;
    void AFormTasKaydet();
    void AKolonTasSifirla();
    void AlanlariOku();
    void AFormSil();
    void btnFormBoyutlariniKaydet();
    void AZorunlu();
    void RecordShow(int page) override;
    void RecordNoShow() override;
    // Sorts on the server by the grid column; a second call on the same column turns it around.
    void sortByColumn(int column);
    // Sets a column's filter cell as if typed.
    void setColumnFilter(const QString& field, const QString& typed);
    // Asks before leaving an unsaved record; false keeps the screen open.
    bool queryClose();
    QString historyFilter() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void screenKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool allowClose() override;

private:
    void buildUi();
    void buildCommands();
    void buildRecordPage();
    void rebuildFilterRow();
    void applyRights();
    void applyLabels();
    bool hasChanges();
    void updateStatus();
    QString pageTitle(int page) const override;
    // Opens the window holding the screen at the user's size, else fitted to the content.
    void sizeWindow(QWidget* window);
    // Stores the size the user gave the window, when it differs from the one it opened with.
    void keepUserSize();
    void buildGroupTabs();
    void showDateBar();
    gridfilter::ColumnKind kindOf(int column) const;

    QTableWidget* m_filterRow = nullptr;
    QLabel* m_counter = nullptr;
    NullableDateEdit* m_date1 = nullptr;
    NullableDateEdit* m_date2 = nullptr;
    QList<QAction*> m_dateActions;
    QStringList m_declaredFields;
    struct RecordItem
    {
        QString page;
        QString group;
        int groupColumns = 1;
        QString field;             // a declared field, or
        QWidget* widget = nullptr; // a widget of the screen
    };
    QList<RecordItem> m_items;
    QString m_currentPage;
    QString m_currentGroup;
    int m_currentGroupColumns = 1;
    int m_groupsPerRow = 2;
    enum class EditorKind { Plain, Choice, Lookup, LookupLabel, Money };
    struct EditorChoice
    {
        EditorKind kind = EditorKind::Plain;
        QStringList choices;
        QPointer<LookupSource> lookup;
    };
    QHash<QString, EditorChoice> m_editorChoices;
    QList<QPair<QString, QWidget*>> m_boundEditors;
    QWidget* createEditor(const QString& field, QWidget* parent);
    void buildGroupedRecordPage();
    QHash<QString, QString> m_labels;
    QString m_fixedFilter;
    QList<QPair<QString, bool>> m_sort;
    FormDesign m_design;
    QPointer<QWidget> m_sizedWindow;
    QSize m_placedSize;
    bool m_recordPageDeclared = true;
    bool m_fillingFilter = false;
};

} // namespace personel
