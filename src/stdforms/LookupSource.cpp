/*
 * Reads a look-up's key and name pairs by one query, only on first use, and keeps them both as
 * ordered rows and as names by key text. setFilter reads again only once a first read has
 * happened, and each read emits reloaded so every widget sharing the source can refill.
 */
#include "LookupSource.h"

#include "core/Errors.h"
#include "services/Services.h"

namespace personel {

namespace {

QString keyText(const QVariant& key)
{
    // Keys read as text or as numbers compare alike ("3" and 3, "3.0" never happens for keys).
    return key.isNull() ? QString() : key.toString().trimmed();
}

} // namespace

LookupSource::LookupSource(Services& services, const QString& table, const QString& keyField,
                           const QString& nameField, QObject* parent)
    : QObject(parent), m_services(services), m_table(table), m_keyField(keyField), m_nameField(nameField)
{}

void LookupSource::setFilter(const QString& condition)
{
    if (condition == m_filter)
        return;
    m_filter = condition;
    if (m_loaded)
        reload();
}

void LookupSource::reload()
{
    m_rows.clear();
    m_names.clear();
    m_loaded = true;
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(m_keyField, m_nameField, m_table);
    if (!m_filter.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + m_filter;
    sql += QStringLiteral(" ORDER BY %1").arg(m_nameField);
    SqlResult r = m_services.RunSql2(sql);
    // A failed query throws; the rows cleared above stay empty.
    if (!r.ok())
        throw AppError(r.error());
    for (; !r.eof(); r.next()) {
        m_rows.append({r.value(0), r.value(1).toString()});
        // With duplicate keys the later row's name wins here, while m_rows keeps both rows.
        m_names.insert(keyText(r.value(0)), r.value(1).toString());
    }
    Q_EMIT reloaded();
}

const QList<LookupSource::Row>& LookupSource::rows()
{
    if (!m_loaded)
        reload();
    return m_rows;
}

QString LookupSource::nameOf(const QVariant& key)
{
    const QString wanted = keyText(key);
    // A null or blank key has no name and never causes a read.
    if (wanted.isEmpty())
        return {};
    // Called for its effect: the first lookup reads the rows.
    rows();
    return m_names.value(wanted);
}

QString LookupSource::keyCondition(const QString& keyColumn, const QString& nameCondition) const
{
    return QStringLiteral("(%1 IN (SELECT %2 FROM %3 WHERE (%4)))")
        .arg(keyColumn, m_keyField, m_table, nameCondition);
}

} // namespace personel
