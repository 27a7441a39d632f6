#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace personel {

// The outcome of one statement. A query is positioned on its first row, as an opened dataset is:
// read with value(), move with next(), stop at eof(). Field names match without regard to case.
class SqlResult
{
public:
    SqlResult() = default;
    static SqlResult failed(const QString& error, bool query);
    static SqlResult fromQuery(QSqlQuery&& query, bool isQuery);

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    bool isQuery() const { return m_isQuery; }
    int rowsAffected() const { return m_rowsAffected; }

    bool eof() const { return !m_onRow; }
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString& field) const;
    QSqlRecord record() const { return m_query.record(); }
    int columnCount() const { return m_query.record().count(); }

private:
    QSqlQuery m_query;
    bool m_ok = false;
    bool m_isQuery = false;
    bool m_onRow = false;
    int m_rowsAffected = -1;
    QString m_error;
};

} // namespace personel
