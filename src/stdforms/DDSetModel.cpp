#include "DDSetModel.h"

#include "TableForm.h"
#include "services/DDSet.h"
#include "services/SchemaCatalogue.h"

#include <QDateTime>

namespace personel {

DDSetModel::DDSetModel(TDDSet& dataset, QObject* parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    connect(&m_ds, &TDDSet::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&m_ds, &TDDSet::rowsReset, this, [this] { endResetModel(); });
    connect(&m_ds, &TDDSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&m_ds, &TDDSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(&m_ds, &TDDSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&m_ds, &TDDSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(&m_ds, &TDDSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DDSetModel::setLabels(const QHash<QString, QString>& labels)
{
    m_labels.clear();
    for (auto it = labels.begin(); it != labels.end(); ++it)
        m_labels.insert(it.key().toUpper(), it.value());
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

int DDSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.rowCount();
}

int DDSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.fieldCount();
}

QVariant DDSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // A password column is never shown, edited in place or sorted by what it holds.
    const QVariant v = m_ds.shownValue(index.row(), index.column());
    if (role == Qt::DisplayRole) {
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
    return label(m_ds.field(section).name);
}

} // namespace personel
