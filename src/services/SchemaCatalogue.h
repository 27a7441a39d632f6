#pragma once

#include "Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace personel {

class Database;

// One table of the program's database as the code declares it; the DDL of both databases comes
// from here.
struct ColumnDef
{
    enum class Type { Integer, SmallInt, Flag, Float, Text, FixedText, Memo, DateTime, Identity, Blob };
    // Passwords never stay in clear text at rest nor reach a list, an export or the audit trail.
    enum class Secret {
        None,
        Login, // checked, never read back: stored as a hash (Users::hashPassword)
        SentOn // the program sends it on (mail, web): stored encrypted (SecretBox)
    };
    QString name;
    Type type = Type::Integer;
    int length = 0;
    bool notNull = false;
    QString defaultValue; // an SQL literal, e.g. "0"; empty for none
    Secret secret = Secret::None;
    QString caption; // what screens, lists and exports show instead of the name; empty: the name
};

struct ForeignKeyDef
{
    QString name;
    QStringList columns;
    QString refTable;
    QStringList refColumns;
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
    QList<ForeignKeyDef> foreignKeys;
    QString caption; // "Departman": list titles read "Departman Listesi"

    const ColumnDef* column(const QString& name) const;
};

// A view of the company database. Reports, declarations and stored conditions read it by name, so
// its columns are part of the stored format. A new version number makes the next start create it
// again (with the views built on it).
struct ViewDef
{
    QString name;
    QString version;
    QStringList reads; // tables and views it reads; views among them are created first
    std::function<QString(const Dialect&)> select;
    // Statements run after the view is created (triggers that make it writable).
    std::function<QStringList(const Dialect&)> after = {};

    QString flagKey() const { return name + u' ' + version + QStringLiteral(" Olusturuldu"); }
};

// Compact declarations for the table registrations of each subsystem:
//   c.add(table("PFIRMA", {integer("FIRMAID", NotNull), text("FIRMAADI", 100), flag("AKTIF")}, {"FIRMAID"}));
namespace schema {
constexpr bool NotNull = true;
inline ColumnDef integer(const QString& n, bool notNull = false)
{
    return {n, ColumnDef::Type::Integer, 0, notNull, {}, ColumnDef::Secret::None, {}};
}
inline ColumnDef smallint(const QString& n, bool notNull = false)
{
    return {n, ColumnDef::Type::SmallInt, 0, notNull, {}, ColumnDef::Secret::None, {}};
}
// bit / boolean columns: 0 or 1
inline ColumnDef flag(const QString& n, bool notNull = false)
{
    return {n, ColumnDef::Type::Flag, 0, notNull, {}, ColumnDef::Secret::None, {}};
}
// float / money / real columns
inline ColumnDef real(const QString& n, bool notNull = false)
{
    return {n, ColumnDef::Type::Float, 0, notNull, {}, ColumnDef::Secret::None, {}};
}
inline ColumnDef text(const QString& n, int length, bool notNull = false)
{
    return {n, ColumnDef::Type::Text, length, notNull, {}, ColumnDef::Secret::None, {}};
}
inline ColumnDef fixedText(const QString& n, int length, bool notNull = false)
{
    return {n, ColumnDef::Type::FixedText, length, notNull, {}, ColumnDef::Secret::None, {}};
}
// ntext / memo / long text
inline ColumnDef memo(const QString& n)
{
    return {n, ColumnDef::Type::Memo, 0, false, {}, ColumnDef::Secret::None, {}};
}
// date, datetime, smalldatetime, time
inline ColumnDef datetime(const QString& n, bool notNull = false)
{
    return {n, ColumnDef::Type::DateTime, 0, notNull, {}, ColumnDef::Secret::None, {}};
}
// identity (auto-numbered) key column; the table's primary key by itself
inline ColumnDef identity(const QString& n)
{
    return {n, ColumnDef::Type::Identity, 0, true, {}, ColumnDef::Secret::None, {}};
}
inline ColumnDef blob(const QString& n)
{
    return {n, ColumnDef::Type::Blob, 0, false, {}, ColumnDef::Secret::None, {}};
}
// The width of a password column once stored as a hash or encrypted (the clear text is shorter).
constexpr int SecretWidth = 255;
inline ColumnDef loginPassword(const QString& n)
{
    return {n, ColumnDef::Type::Text, SecretWidth, false, {}, ColumnDef::Secret::Login, {}};
}
inline ColumnDef sentPassword(const QString& n)
{
    return {n, ColumnDef::Type::Text, SecretWidth, false, {}, ColumnDef::Secret::SentOn, {}};
}
inline ColumnDef withDefault(ColumnDef c, const QString& literal)
{
    c.defaultValue = literal;
    return c;
}
inline TableDef table(const QString& name, const QList<ColumnDef>& columns,
                      const QStringList& primaryKey = {}, const QList<IndexDef>& indexes = {},
                      const QList<ForeignKeyDef>& foreignKeys = {})
{
    return {name, columns, primaryKey, indexes, foreignKeys, {}};
}
} // namespace schema

class SchemaCatalogue
{
public:
    // The catalogue with every table registered by the subsystems linked into this program.
    static SchemaCatalogue& instance();

    void add(const TableDef& table);
    const TableDef* table(const QString& name) const;
    const QList<TableDef>& tables() const { return m_tables; }
    // The secret kind of a column of a table the catalogue declares; None for anything else.
    ColumnDef::Secret secretOf(const QString& table, const QString& column) const;
    // The secret kind of a password column by its name alone, for statements whose table the
    // catalogue does not know (sub-selects, aliases): what to hide when it is shown.
    ColumnDef::Secret secretByName(const QString& column) const;

    // Captions of a registered table and of its columns, declared beside the table:
    //   c.setCaptions("PDEPARTMAN", "Departman", {{"DEPKODU", "Departman Kodu"}, ...});
    // A table or column the catalogue does not declare is noted in captionFaults().
    void setCaptions(const QString& table, const QString& tableCaption,
                     const QList<std::pair<QString, QString>>& columnCaptions);
    // Empty when none was declared.
    QString tableCaption(const QString& table) const;
    QString columnCaption(const QString& table, const QString& column) const;
    const QStringList& captionFaults() const { return m_captionFaults; }
    void addView(const ViewDef& view);
    const ViewDef* view(const QString& name) const;
    // Every view, each after the views it reads.
    QList<ViewDef> viewsInOrder() const;
    // The views that read a table or view, directly or through other views.
    QStringList viewsReading(const QString& name) const;

    static QString columnSql(const ColumnDef& column, const Dialect& dialect);
    // CREATE TABLE and its indexes; foreign keys inline when asked (SQLite cannot add them later).
    static QStringList createStatements(const TableDef& table, const Dialect& dialect,
                                        bool inlineForeignKeys);
    static QString foreignKeySql(const ForeignKeyDef& key, const Dialect& dialect);
    static QString indexSql(const TableDef& table, const IndexDef& index, const Dialect& dialect);

private:
    QList<TableDef> m_tables;
    QStringList m_captionFaults;
    QList<ViewDef> m_views;
};

// Creates the named tables (and their indexes and foreign keys) that do not exist yet; an existing
// table is left as it is. Throws AppError.
void ensureTables(Database& db, const QStringList& tables);
bool tableExists(Database& db, const QString& table);

// Tables of the settings store, counters and the audit trail, and the audit list's view.
void registerServiceTables(SchemaCatalogue& catalogue);

} // namespace personel
