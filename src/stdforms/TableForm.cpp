/*
 * Opens any table or SELECT statement in a bare standard form for picking a record, and derives
 * the table name and list title from the statement text. createTableForm sets the dataset up with
 * either the SQL or the table name, starts on the list page in selection mode, and fits the grid
 * columns again after each model reset.
 */
#include "TableForm.h"

#include "services/DDSet.h"
#include "services/Dialect.h"
#include "services/SchemaCatalogue.h"

#include <QHeaderView>
#include <QTableView>

namespace personel {

QString tableOfStatement(const QString& tableOrSelect)
{
    const QString text = tableOrSelect.trimmed();
    // A plain name keeps its first word, e.g. "DEPARTMAN D" gives "DEPARTMAN". A query gives the
    // word after its first "FROM ", e.g. "SELECT KOD FROM DEPARTMAN WHERE ..." gives "DEPARTMAN".
    // A query without FROM gives an empty name.
    if (!isQueryStatement(text))
        return text.section(u' ', 0, 0);
    const qsizetype from = text.indexOf(QStringLiteral("FROM "), 0, Qt::CaseInsensitive);
    return from < 0 ? QString() : text.mid(from + 5).trimmed().section(u' ', 0, 0);
}

QString listCaption(const QString& tableOrSelect)
{
    const QString table = tableOfStatement(tableOrSelect);
    const QString caption = SchemaCatalogue::instance().tableCaption(table);
    return (caption.isEmpty() ? table : caption) + QStringLiteral(" Listesi");
}

StdForm* createTableForm(AppContext& app, const QString& tableOrSelect, const QString& filter,
                         const QString& caption, QWidget* parent)
{
    auto* form = new StdForm(app, parent);
    const QString table = tableOfStatement(tableOrSelect);
    form->setObjectName(QStringLiteral("TF") + table);
    form->setPreparedName(QStringLiteral("F") + table);
    if (isQueryStatement(tableOrSelect.trimmed())) {
        form->main().setSql(tableOrSelect.trimmed());
        form->main().eNotClrCT = true;
    } else {
        form->main().eTableName = table;
    }
    form->main().eFilter = filter;
    form->setCaption(caption.isEmpty() ? listCaption(table) : caption);
    form->setSelectionMode(true);
    form->setStartPage(StdForm::ListPage);
    QObject::connect(form->grid()->model(), &QAbstractItemModel::modelReset, form, [form] {
        // With fewer than 10 columns they stretch to fill the grid, and with 10 or more they keep
        // interactive widths; this is checked on every reset because the statement decides the
        // columns.
        const bool fit = form->grid()->model()->columnCount() < 10;
        form->grid()->horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch
                                                                   : QHeaderView::Interactive);
    });
    return form;
}

} // namespace personel
