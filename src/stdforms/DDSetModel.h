#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>

namespace personel {

class LookupSource;
class TDDSet;

// The list grid's view of a record dataset: the rows of its statement, nothing more.
class DDSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DDSetModel(TDDSet& dataset, QObject* parent = nullptr);

    TDDSet& dataset() const { return m_ds; }
    // Yes/no columns shown as these words instead of their numbers; empty texts: as stored.
    void setFlagTexts(const QString& yes, const QString& no)
    {
        m_yes = yes;
        m_no = no;
    }
    // Column captions by field name; fields without one show the catalogue's caption of the
    // dataset's table, or else their name.
    void setLabels(const QHash<QString, QString>& labels);
    QString label(const QString& field) const;
    // The catalogue's caption of a field of the dataset's table; empty when it declares none.
    QString catalogueCaption(const QString& field) const;

    // Columns after the dataset's own, computed here per row and never part of the statement: a
    // calculated value, or the name a look-up gives for a key column (read by one query per open of
    // the look-up, not one per row).
    struct ExtraColumn
    {
        QString name;
        QString caption;
        std::function<QVariant(const TDDSet&, int row)> value;
        QPointer<LookupSource> lookup;
        QString keyField;
    };
    void addExtraColumn(const ExtraColumn& column);
    const QList<ExtraColumn>& extraColumns() const { return m_extras; }
    // The extra column of a grid column, or nullptr for a column of the dataset.
    const ExtraColumn* extraColumn(int column) const;
    // The value a grid cell shows, as text (exports and prints use it).
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TDDSet& m_ds;
    QHash<QString, QString> m_labels;
    QList<ExtraColumn> m_extras;
    QString m_yes;
    QString m_no;
};

} // namespace personel
