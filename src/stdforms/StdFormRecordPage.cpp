/*
 * Builds the record page of the standard form, the editor side that shows one row. The declaration
 * calls (beginPage, beginGroup, addField, addWidget) only append items tagged with the current
 * page, group and column count, and the editor setters fill a table keyed by field name; nothing
 * is built yet. buildRecordPage runs once on an open dataset and either lays the fields out as a
 * plain label/editor form or hands over to buildGroupedRecordPage for tabs, group boxes and flowed
 * columns. Both paths create one FieldBinder per editor. applyLabels later renames labels and
 * commands from the stored design.
 */
#include "StdForm.h"

#include "DDSetModel.h"
#include "GridExport.h"
#include "LogForm.h"
#include "LookupSource.h"
#include "RecordEditors.h"
#include "core/Errors.h"
#include "core/Utf8.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"
#include "stdforms/CommandIcons.h"
#include "stdforms/DialogSupport.h"
#include "stdforms/ScreenSize.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace personel {

void StdForm::addField(const QString& field, const QString& label)
{
    // Field names are stored upper-cased, here and in every setter below; the item carries the
    // page, group and column count in force at the time of the call.
    m_declaredFields << field.toUpper();
    m_items.append({m_currentPage, m_currentGroup, m_currentGroupColumns, field.toUpper(), nullptr});
    if (!label.isEmpty())
        setFieldLabel(field, label);
}

void StdForm::beginPage(const QString& title)
{
    // A new page starts outside any group with one column, so a group title or a column count
    // never carries over from the previous page.
    m_currentPage = title;
    m_currentGroup.clear();
    m_currentGroupColumns = 1;
}

void StdForm::beginGroup(const QString& title, int columns)
{
    m_currentGroup = title;
    // Column counts below 1 are raised to 1; each column takes two grid columns, one for the label
    // and one for the editor.
    m_currentGroupColumns = std::max(1, columns);
}

void StdForm::addWidget(QWidget* widget)
{
    // A widget item has an empty field name, and the grouped layout spreads it across the whole
    // width of its group.
    m_items.append({m_currentPage, m_currentGroup, m_currentGroupColumns, QString(), widget});
}

void StdForm::bindEditor(const QString& field, QWidget* editor)
{
    // Bound editors are widgets the screen made itself; buildRecordPage gives each one a
    // FieldBinder before any generated editor, but they get no place in the generated layout.
    m_boundEditors.append({field.toUpper(), editor});
}

void StdForm::setChoices(const QString& field, const QStringList& values)
{
    // Each field holds one entry, so a later setter for the same field replaces the earlier
    // choice.
    m_editorChoices.insert(field.toUpper(), {EditorKind::Choice, values, nullptr});
}

void StdForm::setLookup(const QString& field, LookupSource& source)
{
    m_editorChoices.insert(field.toUpper(), {EditorKind::Lookup, {}, &source});
}

void StdForm::setLookupLabel(const QString& field, LookupSource& source)
{
    m_editorChoices.insert(field.toUpper(), {EditorKind::LookupLabel, {}, &source});
}

void StdForm::setMoney(const QString& field)
{
    m_editorChoices.insert(field.toUpper(), {EditorKind::Money, {}, nullptr});
}

void StdForm::addCalculatedColumn(const QString& name, const QString& caption,
                                  std::function<QVariant(const TDDSet&, int)> value)
{
    // Calculated columns exist only in the list model; the function receives the dataset and a row
    // index.
    m_model->addExtraColumn({name.toUpper(), caption, std::move(value), nullptr, {}});
}

void StdForm::addLookupColumn(const QString& keyField, const QString& caption, LookupSource& source)
{
    // The column is named after the source's name field and is keyed by the upper-cased key field
    // of the row.
    m_model->addExtraColumn({source.nameField(), caption, {}, &source, keyField.toUpper()});
}

QWidget* StdForm::createEditor(const QString& field, QWidget* parent)
{
    // A field with no entry gets a default-constructed choice, which reaches the fallback below
    // unless its kind makes an editor.
    const EditorChoice editorChoice = m_editorChoices.value(field);
    QWidget* editor = nullptr;
    switch (editorChoice.kind) {
    case EditorKind::Choice:
        editor = new ChoiceBox(editorChoice.choices, parent);
        break;
    case EditorKind::Lookup:
        if (editorChoice.lookup)
            editor = new LookupBox(*editorChoice.lookup, parent);
        break;
    case EditorKind::LookupLabel:
        if (editorChoice.lookup)
            editor = new LookupLabel(*editorChoice.lookup, parent);
        break;
    case EditorKind::Money:
        editor = new MoneyEdit(parent);
        break;
    case EditorKind::Plain:
        break;
    }
    // Plain fields, and lookup kinds whose source pointer is null, get the binder's own editor for
    // the field, and that editor keeps its own naming.
    if (!editor)
        return FieldBinder::createEditor(*m_main, field, parent);
    // Custom editors are named "ed" plus the field, e.g. "edADI" for the field ADI.
    editor->setObjectName(QStringLiteral("ed") + field);
    return editor;
}

void StdForm::setFieldLabel(const QString& field, const QString& label)
{
    m_labels.insert(field.toUpper(), label);
    m_model->setLabels(m_labels);
}

QString StdForm::fieldLabel(const QString& field) const
{
    // Precedence: a label set by the screen, then the schema catalogue's caption, then the
    // upper-cased field name itself; e.g. an uncaptioned field "adi" shows "ADI".
    if (const auto it = m_labels.constFind(field.toUpper()); it != m_labels.constEnd())
        return *it;
    const QString caption = m_model->catalogueCaption(field);
    return caption.isEmpty() ? field.toUpper() : caption;
}

void StdForm::buildRecordPage()
{
    // Builds only once: existing binders mean the page is already built, and a closed dataset has
    // no fields to list. Both cases return early, so a later call can retry.
    if (!m_binders.empty() || !m_main->isOpen())
        return;
    for (const auto& [field, editor] : m_boundEditors) {
        m_binders.push_back(std::make_unique<FieldBinder>(field, editor));
        m_binders.back()->setLabel(fieldLabel(field));
    }
    // Any widget, page title or group title switches to the grouped layout; only bare addField
    // calls keep the plain form.
    const bool grouped = std::any_of(m_items.begin(), m_items.end(), [](const RecordItem& item) {
        return item.widget || !item.page.isEmpty() || !item.group.isEmpty();
    });
    if (grouped) {
        buildGroupedRecordPage();
        return;
    }
    QStringList fields = m_declaredFields;
    // With no declared fields, every field of the dataset gets an editor, in the dataset's order.
    if (fields.isEmpty())
        for (const TDDSet::Field& f : m_main->fields())
            fields << f.name;
    for (const QString& field : fields) {
        QWidget* editor = createEditor(field, m_recordPage);
        auto* label = new QLabel(fieldLabel(field), m_recordPage);
        // The "lbl" + field object name is how applyLabels finds this label to rename it from the
        // design.
        label->setObjectName(QStringLiteral("lbl") + field);
        label->setBuddy(editor);
        m_recordLayout->addRow(label, editor);
        m_binders.push_back(std::make_unique<FieldBinder>(field, editor));
        m_binders.back()->setLabel(fieldLabel(field));
    }
}

void StdForm::buildGroupedRecordPage()
{
    // Pages in declaration order, each with its groups in declaration order.
    QStringList pages;
    for (const RecordItem& item : m_items)
        if (!pages.contains(item.page))
            pages << item.page;
    QTabWidget* tabs = nullptr;
    // Tabs appear only when there are several pages or the single page has a title; a lone
    // untitled page is added straight to the record layout.
    if (pages.size() > 1 || !pages.value(0).isEmpty()) {
        tabs = new QTabWidget(m_recordPage);
        tabs->setObjectName(QStringLiteral("PCKayit"));
        m_recordLayout->addRow(tabs);
    }
    QList<QWidget*> focusOrder;
    for (const QString& pageTitle : pages) {
        QWidget* page = m_recordPage;
        auto* pageLayout = new QVBoxLayout;
        if (tabs) {
            page = new QWidget;
            page->setObjectName(QStringLiteral("tab") + pageTitle);
            page->setLayout(pageLayout);
            tabs->addTab(page, pageTitle);
        } else {
            m_recordLayout->addRow(pageLayout);
        }
        QStringList groupTitles;
        for (const RecordItem& item : m_items)
            if (item.page == pageTitle && !groupTitles.contains(item.group))
                groupTitles << item.group;

        struct Built
        {
            QWidget* holder;
            QList<QWidget*> focus;
            int rows;
            bool wide;
        };
        QList<Built> built;
        for (const QString& groupTitle : groupTitles) {
            QWidget* holder;
            // Untitled groups get a bare widget instead of a frame. Titled ones are named "grp"
            // plus the title without spaces, e.g. "Kimlik Bilgileri" becomes "grpKimlikBilgileri".
            if (groupTitle.isEmpty()) {
                holder = new QWidget(page);
            } else {
                auto* box = new QGroupBox(groupTitle, page);
                box->setObjectName(QStringLiteral("grp") + QString(groupTitle).remove(u' '));
                holder = box;
            }
            auto* form = new QGridLayout(holder);
            Built b{holder, {}, 0, false};
            int row = 0;
            int col = 0;
            int columns = 1;
            for (const RecordItem& item : m_items) {
                if (item.page != pageTitle || item.group != groupTitle)
                    continue;
                columns = item.groupColumns;
                if (item.widget) {
                    // A half-filled row is closed first, so the widget starts a fresh row and
                    // spans columns * 2 grid columns.
                    if (col > 0) {
                        ++row;
                        col = 0;
                    }
                    item.widget->setParent(holder);
                    form->addWidget(item.widget, row++, 0, 1, columns * 2);
                    b.focus << item.widget;
                    b.wide = true;
                    continue;
                }
                QWidget* editor = createEditor(item.field, holder);
                auto* label = new QLabel(fieldLabel(item.field), holder);
                label->setObjectName(QStringLiteral("lbl") + item.field);
                label->setBuddy(editor);
                // The label goes at col * 2 and the editor at col * 2 + 1; with 2 columns, fields
                // A, B and C land in row 0 at grid columns 0-1 and 2-3, then in row 1 at 0-1.
                form->addWidget(label, row, col * 2);
                form->addWidget(editor, row, col * 2 + 1);
                b.focus << editor;
                m_binders.push_back(std::make_unique<FieldBinder>(item.field, editor));
                m_binders.back()->setLabel(fieldLabel(item.field));
                if (++col >= columns) {
                    col = 0;
                    ++row;
                }
            }
            // Only the editor columns stretch, so labels keep their natural width.
            for (int c = 0; c < columns; ++c)
                form->setColumnStretch(c * 2 + 1, 1);
            // Editors keep their height in a group taller than its neighbour; the rest stays empty below.
            form->setRowStretch(col > 0 ? row + 1 : row, 1);
            // A half row counts as a row: with 2 columns and three fields the loop ends at row 1,
            // col 1, giving 2 rows.
            b.rows = col > 0 ? row + 1 : row;
            // Groups holding a spanning widget or having more than one column are wide, and each
            // takes a full row of the page.
            b.wide = b.wide || columns > 1;
            built << b;
        }

        // Narrow groups flow into side-by-side columns, each into the one that is shortest so far, so
        // the page stays compact; a wide group takes a row of its own.
        QList<Built> flow;
        auto placeFlow = [&] {
            if (flow.isEmpty())
                return;
            // The row has at most m_groupsPerRow columns, and fewer when fewer narrow groups are
            // waiting.
            const int count = std::min<int>(m_groupsPerRow, int(flow.size()));
            auto* row = new QHBoxLayout;
            QList<QVBoxLayout*> columns;
            QList<int> heights(count, 0);
            QList<QList<QWidget*>> focusByColumn(count);
            for (int c = 0; c < count; ++c) {
                columns << new QVBoxLayout;
                row->addLayout(columns.last(), 1);
            }
            for (const Built& b : flow) {
                // Each group joins the shortest column. With two columns and groups of 3, 1 and 2
                // rows, the heights go [5,0], then [5,3], then [5,7] as the third group joins
                // column 1.
                const int c = int(std::min_element(heights.begin(), heights.end()) - heights.begin());
                columns[c]->addWidget(b.holder);
                heights[c] += b.rows + 2; // the caption and margins count about two rows
                focusByColumn[c] << b.focus;
            }
            for (QVBoxLayout* column : columns)
                column->addStretch(1);
            for (const QList<QWidget*>& f : focusByColumn)
                focusOrder << f;
            pageLayout->addLayout(row);
            flow.clear();
        };
        for (const Built& b : built) {
            if (!b.wide) {
                flow << b;
                continue;
            }
            // A wide group first flushes the narrow groups waiting before it, so declaration order
            // is kept between flowed rows and wide groups.
            placeFlow();
            pageLayout->addWidget(b.holder);
            focusOrder << b.focus;
        }
        placeFlow();
        pageLayout->addStretch(1);
    }
    // Tab order: the layout's reading order, editors inside a screen's own widget in theirs.
    QList<QWidget*> chain;
    for (QWidget* w : focusOrder) {
        // A widget joins the chain if it takes focus at all, then each of its descendants that
        // accepts Tab focus, so composite widgets keep their inner order.
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w;
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus)
                chain << child;
    }
    // Linking neighbours pairwise sets the whole order; with fewer than two widgets nothing
    // changes.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void StdForm::applyLabels()
{
    // Design labels are keyed by object name: a QLabel child with that name comes first, otherwise
    // a command action with that key; keys that match neither are ignored.
    for (auto it = m_design.etiketler.begin(); it != m_design.etiketler.end(); ++it) {
        if (auto* label = findChild<QLabel*>(it.key()))
            label->setText(it.value());
        else if (auto* a = m_commands.value(it.key()))
            a->setText(it.value());
    }
}

} // namespace personel
