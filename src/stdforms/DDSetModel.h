#pragma once

#include <QAbstractTableModel>
#include <QHash>

namespace personel {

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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TDDSet& m_ds;
    QHash<QString, QString> m_labels;
    QString m_yes;
    QString m_no;
};

} // namespace personel
