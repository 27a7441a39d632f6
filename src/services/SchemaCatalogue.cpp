/*
 * Holds table and view definitions in lists that are searched by name, ignoring ASCII case, and
 * turns those definitions into dialect-specific SQL. The one shared catalogue is filled on first
 * use, first with the service tables and then with the framework tables. ensureTables creates the
 * named tables that are missing: on SQLite the foreign keys go inside CREATE TABLE, elsewhere they
 * are added with ALTER TABLE once the tables exist. viewsInOrder and viewsReading order views by
 * the names each one reads. Captions and secret markers live on the column definitions and are
 * looked up by table and column name.
 */
#include "SchemaCatalogue.h"
#include "Database.h"
#include "FrameworkTables.h"
#include "core/Errors.h"
#include "core/TurkishText.h"

#include <algorithm>

namespace personel {

// A linear search that returns the first column matching the name, or nullptr. The pointer stays
// valid only while the columns list is unchanged.
const ColumnDef* TableDef::column(const QString& n) const
{
    for (const ColumnDef& c : columns)
        if (asciiEqualsNoCase(c.name, n))
            return &c;
    return nullptr;
}

SchemaCatalogue& SchemaCatalogue::instance()
{
    // A function-local static, so the lambda runs once on first use and C++ makes that
    // initialization thread-safe. Service tables are registered first, so a framework table with
    // the same name would replace one of them.
    static SchemaCatalogue catalogue = [] {
        SchemaCatalogue c;
        registerServiceTables(c);
        registerFrameworkTables(c);
        return c;
    }();
    return catalogue;
}

// A definition with a name already present replaces the old one in place and keeps its position;
// new names are appended. A replacement also drops any captions set earlier on that table.
void SchemaCatalogue::add(const TableDef& table)
{
    for (TableDef& t : m_tables)
        if (asciiEqualsNoCase(t.name, table.name)) {
            t = table;
            return;
        }
    m_tables.append(table);
}

const TableDef* SchemaCatalogue::table(const QString& name) const
{
    for (const TableDef& t : m_tables)
        if (asciiEqualsNoCase(t.name, name))
            return &t;
    return nullptr;
}

// Same rule as add(): a view with an existing name is replaced in place, and a new name goes to
// the end.
void SchemaCatalogue::addView(const ViewDef& view)
{
    for (ViewDef& v : m_views)
        if (asciiEqualsNoCase(v.name, view.name)) {
            v = view;
            return;
        }
    m_views.append(view);
}

const ViewDef* SchemaCatalogue::view(const QString& name) const
{
    for (const ViewDef& v : m_views)
        if (asciiEqualsNoCase(v.name, name))
            return &v;
    return nullptr;
}

// Depth-first: each view first places the views it reads, so creating them in the returned order
// finds every dependency. A read that names a table is skipped because view() returns null. The
// depth limit ends cycles: with A reading B and B reading A, the call place(B,3) stops because 3 >
// 2 views. A is placed at depth 2, B at depth 1, so the result is A, B.
QList<ViewDef> SchemaCatalogue::viewsInOrder() const
{
    QList<ViewDef> out;
    QStringList placed;
    const std::function<void(const ViewDef&, int)> place = [&](const ViewDef& v, int depth) {
        if (placed.contains(v.name, Qt::CaseInsensitive) || depth > m_views.size())
            return;
        for (const QString& r : v.reads)
            if (const ViewDef* dep = view(r))
                place(*dep, depth + 1);
        // Checked again because the recursion above may already have placed this view through a
        // cycle.
        if (!placed.contains(v.name, Qt::CaseInsensitive)) {
            placed << v.name;
            out << v;
        }
    };
    for (const ViewDef& v : m_views)
        place(v, 0);
    return out;
}

// Breadth-first over the reverse direction: it collects the views that read the name, then the
// views that read those, each only once. The name itself appears only when a cycle leads back to
// it; for example, with A reading B and B reading A, a call for A gives B, A.
QStringList SchemaCatalogue::viewsReading(const QString& name) const
{
    QStringList out;
    QStringList todo{name};
    while (!todo.isEmpty()) {
        const QString n = todo.takeFirst();
        for (const ViewDef& v : m_views)
            if (v.reads.contains(n, Qt::CaseInsensitive) && !out.contains(v.name, Qt::CaseInsensitive)) {
                out << v.name;
                todo << v.name;
            }
    }
    return out;
}

ColumnDef::Secret SchemaCatalogue::secretOf(const QString& tableName, const QString& columnName) const
{
    const TableDef* t = table(tableName);
    const ColumnDef* c = t ? t->column(columnName) : nullptr;
    return c ? c->secret : ColumnDef::Secret::None;
}

// Returns the marker from the first table, in registration order, that has a secret column of that
// name. Same-named columns without a marker are passed over, and a table name plays no part in the
// lookup.
ColumnDef::Secret SchemaCatalogue::secretByName(const QString& columnName) const
{
    for (const TableDef& t : m_tables)
        if (const ColumnDef* c = t.column(columnName); c && c->secret != ColumnDef::Secret::None)
            return c->secret;
    return ColumnDef::Secret::None;
}

// Unknown tables and columns do not stop the call. They are collected in m_captionFaults as
// "TABLE" or "TABLE.COLUMN", and the remaining captions are still applied.
void SchemaCatalogue::setCaptions(const QString& tableName, const QString& tableCaption,
                                  const QList<std::pair<QString, QString>>& columnCaptions)
{
    TableDef* t = nullptr;
    for (TableDef& candidate : m_tables)
        if (asciiEqualsNoCase(candidate.name, tableName))
            t = &candidate;
    if (!t) {
        m_captionFaults << tableName;
        return;
    }
    t->caption = tableCaption;
    for (const auto& [name, caption] : columnCaptions) {
        auto c = std::find_if(t->columns.begin(), t->columns.end(),
                              [&](const ColumnDef& d) { return asciiEqualsNoCase(d.name, name); });
        if (c == t->columns.end())
            m_captionFaults << tableName + u'.' + name;
        else
            c->caption = caption;
    }
}

QString SchemaCatalogue::tableCaption(const QString& tableName) const
{
    const TableDef* t = table(tableName);
    return t ? t->caption : QString();
}

QString SchemaCatalogue::columnCaption(const QString& tableName, const QString& columnName) const
{
    const TableDef* t = table(tableName);
    const ColumnDef* c = t ? t->column(columnName) : nullptr;
    return c ? c->caption : QString();
}

// Builds "name type [DEFAULT v] [NOT NULL]". Identity columns take the dialect's whole definition
// and skip both DEFAULT and NOT NULL. The default is appended as raw SQL, so a text default must
// bring its own quotes. For example, text("ADI", 30, NotNull) gives d.name("ADI") + " " +
// d.textType(30) + " NOT NULL".
QString SchemaCatalogue::columnSql(const ColumnDef& c, const Dialect& d)
{
    using T = ColumnDef::Type;
    if (c.type == T::Identity)
        return d.identityColumn(c.name);
    QString type;
    switch (c.type) {
    case T::Integer:
        type = d.integerType();
        break;
    // Written as a literal rather than asked of the dialect, so every dialect gets the same word.
    case T::SmallInt:
        type = QStringLiteral("SMALLINT");
        break;
    case T::Flag:
        type = d.flagType();
        break;
    case T::Float:
        type = d.floatType();
        break;
    case T::Text:
        type = d.textType(c.length);
        break;
    case T::FixedText:
        // Blank-padded CHAR would hand back padded names; the width is what matters.
        type = d.textType(c.length);
        break;
    case T::Memo:
        type = d.memoType();
        break;
    case T::DateTime:
        type = d.dateTimeType();
        break;
    case T::Blob:
        type = d.blobType();
        break;
    case T::Identity:
        break;
    }
    QString s = d.name(c.name) + u' ' + type;
    if (!c.defaultValue.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

// Columns and the referenced table go through d.name, while the constraint name is used exactly as
// written. Both column lists are joined with commas in their given order, so they must pair up
// position by position.
QString SchemaCatalogue::foreignKeySql(const ForeignKeyDef& f, const Dialect& d)
{
    QStringList mine, theirs;
    for (const QString& k : f.columns)
        mine << d.name(k);
    for (const QString& k : f.refColumns)
        theirs << d.name(k);
    return QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
        .arg(f.name, mine.join(u','), d.name(f.refTable), theirs.join(u','));
}

// The first statement is CREATE TABLE, followed by one CREATE INDEX per index, and they must run
// in that order. For example, TAKVIM yields its CREATE TABLE with "PRIMARY KEY (TARIH)" and then
// "CREATE UNIQUE INDEX IF NOT EXISTS IX_TAKVIM ...". With inlineForeignKeys false, no constraints
// are emitted at all, and the caller has to add them.
QStringList SchemaCatalogue::createStatements(const TableDef& t, const Dialect& d, bool inlineForeignKeys)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << columnSql(c, d);
    if (!t.primaryKey.isEmpty()) {
        QStringList names;
        for (const QString& k : t.primaryKey)
            names << d.name(k);
        cols << QStringLiteral("PRIMARY KEY (") + names.join(u',') + u')';
    }
    if (inlineForeignKeys)
        for (const ForeignKeyDef& f : t.foreignKeys)
            cols << foreignKeySql(f, d);
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS ") + d.name(t.name) + QStringLiteral(" (") +
               cols.join(QStringLiteral(", ")) + u')';
    for (const IndexDef& i : t.indexes)
        out << indexSql(t, i, d);
    return out;
}

QString SchemaCatalogue::indexSql(const TableDef& t, const IndexDef& i, const Dialect& d)
{
    QStringList names;
    for (const QString& k : i.columns)
        names << d.name(k);
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, d.name(t.name), names.join(u','));
}

// On SQLite the check compares upper-cased names and also counts views. Otherwise it matches the
// lower-cased name in the current schema, where information_schema.tables lists views as well. A
// failed query yields no row, so the result is false.
bool tableExists(Database& db, const QString& table)
{
    QSqlQuery q = db.newQuery();
    if (db.kind() == DbKind::Sqlite)
        db.exec(
            q,
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND UPPER(name) = ?"),
            {asciiUpper(table)});
    else
        db.exec(
            q,
            QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                           "AND table_name = ?"),
            {asciiLower(table)});
    return q.next();
}

// An unknown name throws at the point it is reached, but tables created earlier in the list
// remain. Existing tables are skipped without any comparison of their columns.
void ensureTables(Database& db, const QStringList& tables)
{
    const SchemaCatalogue& cat = SchemaCatalogue::instance();
    // SQLite cannot add a foreign-key constraint with ALTER TABLE, so there the keys have to go
    // inside CREATE TABLE.
    const bool inlineKeys = db.kind() == DbKind::Sqlite;
    auto run = [&](const QString& table, const QString& sql) {
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, sql))
            throw AppError(QStringLiteral("Tablo oluşturulamadı: %1 (%2)")
                               .arg(table, Database::errorText(q.lastError())));
    };
    QList<const TableDef*> created;
    for (const QString& name : tables) {
        const TableDef* t = cat.table(name);
        if (!t)
            throw AppError(QStringLiteral("Tablo tanımı yok: ") + name);
        if (tableExists(db, t->name))
            continue;
        for (const QString& sql : SchemaCatalogue::createStatements(*t, db.dialect(), inlineKeys))
            run(t->name, sql);
        // Only tables created by this call get constraints added afterwards, so an existing table
        // is never given a second copy of a key.
        created << t;
    }
    // PostgreSQL checks a reference when it is made, so keys follow the tables they point at.
    if (!inlineKeys)
        for (const TableDef* t : created)
            for (const ForeignKeyDef& f : t->foreignKeys)
                if (tableExists(db, f.refTable))
                    run(t->name, QStringLiteral("ALTER TABLE %1 ADD %2")
                                     .arg(db.dialect().name(t->name),
                                          SchemaCatalogue::foreignKeySql(f, db.dialect())));
}

// These are the three tables connect() makes sure of in every database, plus the view over LOG.
void registerServiceTables(SchemaCatalogue& c)
{
    using namespace schema;
    c.add(table(QStringLiteral("CONFIG"),
                {identity(QStringLiteral("CONFIGID")), text(QStringLiteral("PROGNAME"), 50),
                 text(QStringLiteral("SECTIONSTR"), 200), text(QStringLiteral("KEYNAME"), 200),
                 text(QStringLiteral("VALUESTR"), 200)},
                {},
                // one row per setting, also when two workstations store a default at once
                {{QStringLiteral("CONFIG_KEY"),
                  {QStringLiteral("PROGNAME"), QStringLiteral("SECTIONSTR"), QStringLiteral("KEYNAME")},
                  true}}));
    // fixedText reaches columnSql as an ordinary text type of width 50. TABLENAME is the key, so
    // each name has at most one row.
    c.add(table(QStringLiteral("SAYACLAR"),
                {fixedText(QStringLiteral("TABLENAME"), 50, NotNull), integer(QStringLiteral("SIRANO"))},
                {QStringLiteral("TABLENAME")}));
    // USER and TABLE are SQL keywords, which is why the view below passes both through d.name
    // while the other columns stay bare.
    c.add(table(QStringLiteral("LOG"),
                {identity(QStringLiteral("LOGID")), datetime(QStringLiteral("TARIH")),
                 text(QStringLiteral("SAAT"), 11), text(QStringLiteral("USER"), 15),
                 text(QStringLiteral("ISLEM"), 25), text(QStringLiteral("TABLE"), 60),
                 text(QStringLiteral("KAYITNO"), 25), text(QStringLiteral("DEGISIKLIK"), 100),
                 memo(QStringLiteral("ICERIK1"))}));
    // The audit list reads this view.
    c.addView(
        {QStringLiteral("LOGLISTESI"), QStringLiteral("2"), {QStringLiteral("LOG")}, [](const Dialect& d) {
             // The query is built per dialect at the time the view is created. The two keyword
             // columns are renamed KULLANICI and TABLOADI, so readers of the view never name the
             // keywords themselves.
             return QStringLiteral("SELECT LOGID, TARIH, SAAT, %1 AS KULLANICI, ISLEM, %2 AS TABLOADI, "
                                   "ICERIK1, KAYITNO, DEGISIKLIK FROM LOG")
                 .arg(d.name(QStringLiteral("USER")), d.name(QStringLiteral("TABLE")));
         }});
}

} // namespace personel
