#pragma once

#include <QString>
#include <QStringList>

namespace personel {

class Dialect;

// The search row of the code-table screens: what is typed above a list column becomes one SQL
// condition. Typed values reach the statement only as parsed numbers, date literals or quoted text.
struct SearchColumn
{
    enum class Kind { Integer, Float, Boolean, Date, Text };
    QString field;
    Kind kind = Kind::Text;
    // The date-filter column holds a time of day: compare by its date part.
    bool dateHasTime = false;
    // A lookup column searches its table: (keyFields IN (SELECT lookupKeyFields FROM lookupTable
    // WHERE condition on resultField)). Names come from the screen's own definition.
    QString keyFields;
    QString lookupKeyFields;
    QString lookupTable;
    QString resultField;
};

// One condition, or an empty text when the typed value gives none (a number that does not read as
// one, a date that is no date).
QString searchCondition(const SearchColumn& column, const QString& typed, const Dialect& dialect);

struct CodeTableQuery
{
    QString table;
    QString columns; // empty: all
    bool distinct = false;
    QString filter; // the screen's own condition (eFilter)
    QStringList conditions;
    QString extraFilter; // typed by an authorised user, after the extra-filter password
    QString sortColumn;  // chosen by a title click
    QString order;       // eOrder
    int listSize = 1000; // rows while nothing filters
};

// The list statement; the row limit only while no condition filters the list.
QString buildCodeTableStatement(const CodeTableQuery& query, const Dialect& dialect);

} // namespace personel
