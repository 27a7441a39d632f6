#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace personel {

class Database;

// What the connected database itself says about its tables, in a form that compares across
// the two kinds: upper-case names and one type word per column.
struct ColumnInfo
{
    QString name;
    QString type; // integer, float, text(N), memo, datetime, blob
};

QStringList listTables(Database& db);                              // base tables, upper-case, sorted
QStringList listViews(Database& db);                               // upper-case, sorted
QList<ColumnInfo> listColumns(Database& db, const QString& table); // in table order
bool columnExists(Database& db, const QString& table, const QString& column);

} // namespace personel
