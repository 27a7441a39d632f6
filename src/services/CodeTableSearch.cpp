#include "CodeTableSearch.h"
#include "Dialect.h"

#include <QDateTime>
#include <QRegularExpression>

namespace personel {

namespace {

// ">=", "<=", "<>" first, then "<", "=", ">".
QString takeOperator(QString& v)
{
    for (const char* op : {">=", "<=", "<>"})
        if (v.startsWith(QString::fromLatin1(op))) {
            v = v.mid(2).trimmed();
            return QStringLiteral(" %1 ").arg(QString::fromLatin1(op));
        }
    for (const char* op : {"<", "=", ">"})
        if (v.startsWith(QString::fromLatin1(op))) {
            v = v.mid(1).trimmed();
            return QStringLiteral(" %1 ").arg(QString::fromLatin1(op));
        }
    return QString();
}

bool readNumber(const QString& text, bool whole, QString& literal)
{
    QString t = text;
    t.remove(u' ');
    bool ok = false;
    if (whole) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            literal = QString::number(n);
        return ok;
    }
    // Turkish writing: "1.500,5"; a plain "1.5" is read as it stands.
    QString normal = t;
    if (normal.contains(u',')) {
        normal.remove(u'.');
        normal.replace(u',', u'.');
    }
    const double v = normal.toDouble(&ok);
    if (ok)
        literal = Dialect::numberLiteral(v);
    return ok;
}

bool readDate(const QString& text, QDateTime& out, bool& timeOnly)
{
    timeOnly = text.size() < 6;
    if (timeOnly) {
        const QTime t = QTime::fromString(text, QStringLiteral("H:mm"));
        if (!t.isValid())
            return false;
        out = QDateTime(QDate(1899, 12, 30), t);
        return true;
    }
    for (const char* f : {"d.M.yyyy", "dd.MM.yyyy", "d/M/yyyy", "yyyy-MM-dd", "d.M.yy"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid()) {
            out = QDateTime(d.year() < 100 ? d.addYears(2000) : d, QTime(0, 0));
            return true;
        }
    }
    return false;
}

} // namespace

QString searchCondition(const SearchColumn& c, const QString& typed, const Dialect& d)
{
    QString v = typed.trimmed();
    if (v.isEmpty())
        return QString();
    QString op = takeOperator(v);
    const QString name = d.name(c.resultField.isEmpty() ? c.field : c.resultField);
    QString condition;
    switch (c.kind) {
    case SearchColumn::Kind::Integer:
    case SearchColumn::Kind::Boolean:
    case SearchColumn::Kind::Float: {
        QString number;
        if (!readNumber(v, c.kind != SearchColumn::Kind::Float, number))
            return QString();
        condition = name + (op.isEmpty() ? QStringLiteral(" = ") : op) + number;
        break;
    }
    case SearchColumn::Kind::Date: {
        QDateTime when;
        bool timeOnly = false;
        if (!readDate(v, when, timeOnly))
            return QString();
        const QString literal = timeOnly ? d.dateTimeLiteral(when) : d.dateLiteral(when.date());
        const QString column =
            c.dateHasTime && !timeOnly
                ? (d.kind() == DbKind::Sqlite ? QStringLiteral("date(%1)").arg(name)
                                              : QStringLiteral("CAST(%1 AS DATE)").arg(name))
                : name;
        condition = column + (op.isEmpty() ? QStringLiteral(" = ") : op) + literal;
        break;
    }
    case SearchColumn::Kind::Text:
        // Text matches from its start, without regard to Turkish case; "%" typed by the user widens it.
        if (op.isEmpty())
            condition =
                QStringLiteral("UPPER_TR(%1) LIKE UPPER_TR(%2)").arg(name, Dialect::quoteText(v + u'%'));
        else
            condition = name + op + Dialect::quoteText(v);
        break;
    }
    if (!c.lookupTable.isEmpty())
        condition = QStringLiteral("(%1 IN (SELECT %2 FROM %3 WHERE %4))")
                        .arg(c.keyFields, c.lookupKeyFields, d.name(c.lookupTable), condition);
    return condition;
}

QString buildCodeTableStatement(const CodeTableQuery& q, const Dialect& d)
{
    QStringList where;
    if (!q.filter.trimmed().isEmpty())
        where << q.filter;
    QStringList conditions;
    for (const QString& c : q.conditions)
        if (!c.trimmed().isEmpty())
            conditions << c;
    where << conditions;
    if (!q.extraFilter.trimmed().isEmpty())
        where << q.extraFilter;
    QString sql = q.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    sql += (q.columns.trimmed().isEmpty() ? QStringLiteral(" *") : q.columns) + QStringLiteral(" FROM ") +
           d.name(q.table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!q.sortColumn.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + d.name(q.sortColumn) + u' ';
    else if (!q.order.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + q.order + u' ';
    // Only an unfiltered list is cut to the list size.
    if (conditions.isEmpty() && q.listSize > 0)
        sql = d.limit(sql.trimmed(), q.listSize);
    return sql;
}

} // namespace personel
