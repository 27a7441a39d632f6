#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace personel {

class Services;

// The rows a look-up offers, key and name, read from its table by one query and read again when its
// filter changes or its table is edited. Combos, labels and grid columns of any number of screens
// share one source. Table, columns and filter are written by the program, never typed.
class LookupSource : public QObject
{
    Q_OBJECT
public:
    struct Row
    {
        QVariant key;
        QString name;
    };

    LookupSource(Services& services, const QString& table, const QString& keyField, const QString& nameField,
                 QObject* parent = nullptr);

    const QString& table() const { return m_table; }
    const QString& keyField() const { return m_keyField; }
    const QString& nameField() const { return m_nameField; }
    const QString& filter() const { return m_filter; }
    // A new condition reads the rows again at once when they were read before.
    void setFilter(const QString& condition);
    void reload();
    const QList<Row>& rows();
    // The name of a key; empty when the key is not among the rows.
    QString nameOf(const QVariant& key);
    // A condition on the main table's `keyColumn` for a condition on this source's name column:
    // "(keyColumn IN (SELECT key FROM table WHERE (condition)))".
    QString keyCondition(const QString& keyColumn, const QString& nameCondition) const;

Q_SIGNALS:
    void reloaded();

private:
    Services& m_services;
    QString m_table;
    QString m_keyField;
    QString m_nameField;
    QString m_filter;
    QList<Row> m_rows;
    QHash<QString, QString> m_names;
    bool m_loaded = false;
};

} // namespace personel
