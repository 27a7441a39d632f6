/*
 * Presents a TDDSet as a Qt table model whose columns are the dataset's fields followed by extra
 * columns computed per row. The constructor turns the dataset's reset, insert, remove and change
 * signals into the matching model notifications, so attached views follow the dataset. Headers
 * come from setLabels, else the schema catalogue, else the field name. DisplayRole formats
 * doubles, dates and flags, while EditRole gives the raw value.
 */
#include "DDSetModel.h"

#include "LookupSource.h"
#include "TableForm.h"
#include "core/Money.h"
#include "services/DDSet.h"
#include "services/SchemaCatalogue.h"

#include <QDateTime>

namespace personel {

DDSetModel::DDSetModel(TDDSet& dataset, QObject* parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    // Each about-to signal opens a begin call that its paired signal closes.
    connect(&m_ds, &TDDSet::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&m_ds, &TDDSet::rowsReset, this, [this] { endResetModel(); });
    connect(&m_ds, &TDDSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&m_ds, &TDDSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(&m_ds, &TDDSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&m_ds, &TDDSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(&m_ds, &TDDSet::rowChanged, this, [this](int row) {
        // Rows out of range are ignored, as in a closed dataset that has no rows.
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DDSetModel::setLabels(const QHash<QString, QString>& labels)
{
    m_labels.clear();
    for (auto it = labels.begin(); it != labels.end(); ++it)
        m_labels.insert(it.key().toUpper(), it.value());
    // Skipped when there are no columns, where the range would end at -1.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString DDSetModel::label(const QString& field) const
{
    if (const auto it = m_labels.constFind(field.toUpper()); it != m_labels.constEnd())
        return *it;
    const QString caption = catalogueCaption(field);
    return caption.isEmpty() ? field : caption;
}

QString DDSetModel::catalogueCaption(const QString& field) const
{
    const QString table =
        m_ds.eTableName.isEmpty() ? tableOfStatement(m_ds.sql()) : m_ds.eTableName.section(u' ', 0, 0);
    return table.isEmpty() ? QString() : SchemaCatalogue::instance().columnCaption(table, field);
}

void DDSetModel::addExtraColumn(const ExtraColumn& column)
{
    // A full reset, since the column count changes.
    beginResetModel();
    m_extras.append(column);
    endResetModel();
}

const DDSetModel::ExtraColumn* DDSetModel::extraColumn(int column) const
{
    // With 5 fields and 2 extras, column 6 gives extra 1 and column 7 gives nullptr. A closed
    // dataset counts as 0 fields.
    const int i = column - (m_ds.isOpen() ? m_ds.fieldCount() : 0);
    return i >= 0 && i < m_extras.size() ? &m_extras[i] : nullptr;
}

QString DDSetModel::cellText(int row, int column) const
{
    // Extra cells go through data() so doubles get the same amount formatting as on screen.
    if (extraColumn(column))
        return data(index(row, column), Qt::DisplayRole).toString();
    return m_ds.shownText(row, column);
}

int DDSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.rowCount();
}

int DDSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.fieldCount() + int(m_extras.size());
}

QVariant DDSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (const ExtraColumn* extra = extraColumn(index.column())) {
        QVariant v;
        // A look-up takes precedence over a value function; a missing key field gives an empty
        // cell.
        if (extra->lookup) {
            const int key = m_ds.fieldIndex(extra->keyField);
            v = key < 0 ? QVariant() : QVariant(extra->lookup->nameOf(m_ds.value(index.row(), key)));
        } else if (extra->value) {
            v = extra->value(m_ds, index.row());
        }
        if (role == Qt::DisplayRole)
            return v.metaType().id() == QMetaType::Double ? QVariant(formatAmountTr(v.toDouble())) : v;
        if (role == Qt::EditRole)
            return v;
        if (role == Qt::TextAlignmentRole && v.metaType().id() == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // A password column is never shown, edited in place or sorted by what it holds.
    const QVariant v = m_ds.shownValue(index.row(), index.column());
    if (role == Qt::DisplayRole) {
        // Flags become the yes/no words only when a yes word is set and the value is not null.
        if (!m_yes.isEmpty() && !v.isNull() && m_ds.field(index.column()).type == TDDSet::FieldType::Flag)
            return v.toInt() != 0 || v.toBool() ? m_yes : m_no;
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::QDate ||
            v.metaType().id() == QMetaType::QDateTime)
            return TDDSet::valueText(v);
        return v;
    }
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::TextAlignmentRole && m_ds.field(index.column()).isNumeric())
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DDSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    if (const ExtraColumn* extra = extraColumn(section))
        return extra->caption;
    return label(m_ds.field(section).name);
}

} // namespace personel
