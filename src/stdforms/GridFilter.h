#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace personel {

class Dialect;

// The list grid's column criteria and their translation into one SQL condition for the record
// dataset. Values typed by the user only ever reach the SQL as quoted or parsed literals.
namespace gridfilter {

enum class ColumnKind { Text, Float, Integer, Date, Other };
enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, Between };
enum class Joiner { And, Or, NotAnd, NotOr };

struct Criterion
{
    QString column;
    ColumnKind kind = ColumnKind::Text;
    Op op = Op::Equal;
    QString value;
    QString value2; // second bound of a range
};

struct Group
{
    Joiner joiner = Joiner::And;
    QList<Criterion> items;
    QList<Group> groups; // nested lists, written after the items
    bool isEmpty() const { return items.isEmpty() && groups.isEmpty(); }
};

// What a user types in a column's filter cell: "ank", "=" (empty), "<>" (not empty), ">=5",
// "1..10" (range). Returns false when the cell is blank.
bool parseCell(const QString& column, ColumnKind kind, const QString& typed, Criterion& out);

// A number as typed in Turkish ("1.500,5", "1,5") or with a decimal point ("1.5").
bool parseNumber(const QString& typed, double& value);

QString toSql(const Criterion& criterion, const Dialect& dialect);
QString toSql(const Group& group, const Dialect& dialect);

// Sorted columns in order with their direction -> the dataset's order text.
QString orderText(const QList<QPair<QString, bool>>& columnsDescending);

} // namespace gridfilter
} // namespace personel
