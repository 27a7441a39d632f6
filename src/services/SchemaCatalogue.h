#pragma once

#include "Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace personel {

class Database;

// One table of the program's database as the code declares it; the DDL of both databases comes
// from here.
struct ColumnDef
{
    enum class Type { Integer, SmallInt, Flag, Float, Text, FixedText, Memo, DateTime, Identity, Blob };
    QString name;
    Type type = Type::Integer;
    int length = 0;
    bool notNull = false;
};

struct IndexDef
{
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey; // empty when the first column is an identity
    QList<IndexDef> indexes;

    const ColumnDef* column(const QString& name) const;
};

class SchemaCatalogue
{
public:
    // The catalogue with every table registered by the subsystems linked into this program.
    static SchemaCatalogue& instance();

    void add(const TableDef& table);
    const TableDef* table(const QString& name) const;
    const QList<TableDef>& tables() const { return m_tables; }

    static QString columnSql(const ColumnDef& column, const Dialect& dialect);
    static QStringList createStatements(const TableDef& table, const Dialect& dialect);

private:
    QList<TableDef> m_tables;
};

// Creates the named tables (and their indexes) where they do not exist yet. Throws AppError.
void ensureTables(Database& db, const QStringList& tables);
bool tableExists(Database& db, const QString& table);

// Tables of the settings store, counters and the audit trail.
void registerServiceTables(SchemaCatalogue& catalogue);

} // namespace personel
