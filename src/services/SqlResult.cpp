/*
 * Wraps a QSqlQuery with a row flag. fromQuery positions queries on their first row, failed
 * carries only the error text, and value returns an invalid QVariant whenever no row is current.
 */
#include "SqlResult.h"

namespace personel {

SqlResult SqlResult::failed(const QString& error, bool query)
{
    SqlResult r;
    r.m_error = error;
    r.m_isQuery = query;
    return r;
}

SqlResult SqlResult::fromQuery(QSqlQuery&& query, bool isQuery)
{
    SqlResult r;
    r.m_query = std::move(query);
    r.m_ok = true;
    r.m_isQuery = isQuery;
    r.m_rowsAffected = r.m_query.numRowsAffected();
    if (isQuery)
        r.m_onRow = r.m_query.next();
    return r;
}

bool SqlResult::next()
{
    // Once past the end, next stays false without touching the query again.
    if (m_onRow)
        m_onRow = m_query.next();
    return m_onRow;
}

QVariant SqlResult::value(int column) const
{
    return m_onRow ? m_query.value(column) : QVariant();
}

QVariant SqlResult::value(const QString& field) const
{
    if (!m_onRow)
        return QVariant();
    const int i = m_query.record().indexOf(field);
    return i < 0 ? QVariant() : m_query.value(i);
}

} // namespace personel
