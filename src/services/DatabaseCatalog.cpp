/*
 * Reads the live schema of the connected SQLite or PostgreSQL database in one comparable form:
 * upper-cased, sorted table and view names, and columns in table order with one normalized type
 * word. Every statement goes through the local query helper, which throws AppError on failure, so
 * callers get a full answer or an exception. listTables and listViews share names; columnExists is
 * built on listColumns.
 */
#include "DatabaseCatalog.h"
#include "Database.h"
#include "core/Errors.h"
#include "core/TurkishText.h"

#include <QRegularExpression>

namespace personel {

namespace {

// Returns the query positioned before its first row; a failed statement throws AppError with the
// driver's error text instead of returning an empty result.
QSqlQuery query(Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, sql, values))
        throw AppError(QStringLiteral("Veritabanı kataloğu okunamadı: ") +
                       Database::errorText(q.lastError()));
    return q;
}

// Tested in order: sized character types, plain text, anything containing "int", floating and
// numeric types, date types, binary types; anything else comes back lower-cased. A size in the
// name wins over length: "character varying(40)" gives text(40), while "character varying" with
// length 25 gives text(25).
QString normalType(const QString& raw, int length)
{
    const QString t = asciiLower(raw.trimmed());
    static const QRegularExpression sized(
        QStringLiteral("^(?:character varying|varchar|nvarchar|char|character|nchar)\\s*(?:\\((\\d+)\\))?"));
    const auto m = sized.match(t);
    if (m.hasMatch()) {
        // SQLite passes length 0, so an unsized VARCHAR there becomes text(0).
        const int n = m.captured(1).isEmpty() ? length : m.captured(1).toInt();
        return QStringLiteral("text(%1)").arg(n);
    }
    if (t == QStringLiteral("text"))
        return QStringLiteral("memo");
    if (t.contains(QStringLiteral("int")))
        return QStringLiteral("integer");
    if (t == QStringLiteral("real") || t.startsWith(QStringLiteral("double")) ||
        t.startsWith(QStringLiteral("float")) || t.startsWith(QStringLiteral("numeric")))
        return QStringLiteral("float");
    if (t.startsWith(QStringLiteral("timestamp")) || t.startsWith(QStringLiteral("datetime")) ||
        t == QStringLiteral("date"))
        return QStringLiteral("datetime");
    if (t == QStringLiteral("blob") || t == QStringLiteral("bytea"))
        return QStringLiteral("blob");
    return t;
}

QStringList names(Database& db, const QString& sqliteType, const QString& pgType)
{
    // The sqlite_ filter drops SQLite's own tables; PostgreSQL is read only in the current schema.
    QSqlQuery q =
        db.kind() == DbKind::Sqlite
            ? query(db,
                    QStringLiteral(
                        "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'"),
                    {sqliteType})
            : query(db,
                    QStringLiteral("SELECT table_name FROM information_schema.tables "
                                   "WHERE table_schema = current_schema() AND table_type = ?"),
                    {pgType});
    QStringList out;
    while (q.next())
        out << asciiUpper(q.value(0).toString());
    // Sorting after upper-casing makes the order independent of each name's original spelling.
    out.sort();
    return out;
}

} // namespace

QStringList listTables(Database& db)
{
    return names(db, QStringLiteral("table"), QStringLiteral("BASE TABLE"));
}

QStringList listViews(Database& db)
{
    return names(db, QStringLiteral("view"), QStringLiteral("VIEW"));
}

QList<ColumnInfo> listColumns(Database& db, const QString& table)
{
    QList<ColumnInfo> out;
    if (db.kind() == DbKind::Sqlite) {
        QSqlQuery q =
            query(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        while (q.next())
            out.append({asciiUpper(q.value(0).toString()), normalType(q.value(1).toString(), 0)});
        if (out.isEmpty()) { // SQLite matches the table name exactly here; try the stored spelling
            QSqlQuery n = query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE UPPER(name) = ?"),
                                {asciiUpper(table)});
            // Retries only with a spelling different from the one just tried, so recursion stops
            // after one more call; a name missing in any case yields an empty list.
            if (n.next() && n.value(0).toString() != table)
                return listColumns(db, n.value(0).toString());
        }
    } else {
        // PostgreSQL keeps unquoted names lower-case, so the table name is lowered before the
        // exact match.
        QSqlQuery q =
            query(db,
                  QStringLiteral("SELECT column_name, data_type, COALESCE(character_maximum_length, 0) "
                                 "FROM information_schema.columns WHERE table_schema = current_schema() "
                                 "AND table_name = ? ORDER BY ordinal_position"),
                  {asciiLower(table)});
        while (q.next())
            out.append(
                {asciiUpper(q.value(0).toString()), normalType(q.value(1).toString(), q.value(2).toInt())});
    }
    return out;
}

bool columnExists(Database& db, const QString& table, const QString& column)
{
    // Catalog names are upper-case; each call reads the whole column list.
    const QString c = asciiUpper(column);
    for (const ColumnInfo& i : listColumns(db, table))
        if (i.name == c)
            return true;
    return false;
}

} // namespace personel
