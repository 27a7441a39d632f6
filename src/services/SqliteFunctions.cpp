/*
 * Registers scalar functions, a collation and a progress handler on a SQLite handle, and creates
 * the same function names as SQL functions in the current PostgreSQL schema, so one statement text
 * runs on either server. The Database pointer becomes user data of GETDATE and of the progress
 * handler, so it must stay valid as long as the handle.
 */
#include "SqliteFunctions.h"
#include "Database.h"
#include "core/TurkishText.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace personel {

namespace {

QString argText(sqlite3_value* v)
{
    // The text is fetched before the byte count, so the count measures the UTF-8 form just
    // produced; a null pointer gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed when
    // this returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

template <QString (*F)(const QString&)> void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, F(argText(argv[0])));
}

// Dates are stored as "YYYY-MM-DD[ HH:MM:SS]".
template <int From, int Length> void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    bool ok = false;
    // YEAR reads 4 characters from index 0, MONTH 2 from index 5 and DAY 2 from index 8. Text
    // shorter than 10 characters, without '-' at index 4, or with non-digits in the slice gives
    // NULL.
    const int n = s.mid(From, Length).toInt(&ok);
    if (!ok || s.size() < 10 || s[4] != u'-') {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, n);
}

void isNullFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void getDateFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The time comes from the connection's clock, so GETDATE follows the program's clock rather
    // than the system time.
    auto* db = static_cast<Database*>(sqlite3_user_data(ctx));
    resultText(ctx, Dialect::dateTimeText(db->clock().now()));
}

int turkishCollation(void*, int n1, const void* s1, int n2, const void* s2)
{
    // Built once on first use. The lengths are passed in because SQLite's strings are not
    // null-terminated.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Turkish, QLocale::Turkey)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    return collator.compare(a, b);
}

int progressHandler(void* data)
{
    // Called every 10000 virtual machine steps; returning 1 aborts the running statement. The
    // deadline is in milliseconds since the epoch, and 0 or less means no limit.
    const qint64 deadline = static_cast<Database*>(data)->sqliteDeadline;
    return deadline > 0 && QDateTime::currentMSecsSinceEpoch() > deadline ? 1 : 0;
}

} // namespace

bool installSqliteFunctions(sqlite3* h, Database* database)
{
    // Marking the pure functions deterministic lets SQLite use them in index expressions; GETDATE
    // below is registered without the flag because its value changes.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each registration is attempted even after one fails; the result is false if any of them
    // failed.
    bool ok = true;
    ok &= sqlite3_create_function(h, "UPPER_TR", 1, flags, nullptr, textFunction<trUpper>, nullptr,
                                  nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "LOWER_TR", 1, flags, nullptr, textFunction<trLower>, nullptr,
                                  nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "YEAR", 1, flags, nullptr, datePartFunction<0, 4>, nullptr, nullptr) ==
          SQLITE_OK;
    ok &= sqlite3_create_function(h, "MONTH", 1, flags, nullptr, datePartFunction<5, 2>, nullptr, nullptr) ==
          SQLITE_OK;
    ok &= sqlite3_create_function(h, "DAY", 1, flags, nullptr, datePartFunction<8, 2>, nullptr, nullptr) ==
          SQLITE_OK;
    ok &= sqlite3_create_function(h, "ISNULL", 2, flags, nullptr, isNullFunction, nullptr, nullptr) ==
          SQLITE_OK;
    ok &= sqlite3_create_function(h, "GETDATE", 0, SQLITE_UTF8, database, getDateFunction, nullptr,
                                  nullptr) == SQLITE_OK;
    ok &= sqlite3_create_collation(h, "TR", SQLITE_UTF8, nullptr, turkishCollation) == SQLITE_OK;
    sqlite3_progress_handler(h, 10000, progressHandler, database);
    return ok;
}

bool installPostgresFunctions(QSqlQuery& q, QString* error)
{
    // Counts only the names present, not their argument types. Unless all seven exist, every
    // statement runs; CREATE OR REPLACE makes rerunning them harmless.
    if (q.exec(QStringLiteral(
            "SELECT COUNT(DISTINCT proname) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname = current_schema() AND proname IN "
            "('upper_tr','lower_tr','year','month','day','isnull','getdate')")) &&
        q.next() && q.value(0).toInt() == 7)
        return true;
    // upper_tr and lower_tr need the ICU collation named here on the server. getdate is STABLE
    // rather than IMMUTABLE because it depends on the transaction time, and the (0) drops
    // fractional seconds.
    static const char* const statements[] = {
        "CREATE OR REPLACE FUNCTION upper_tr(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
        "AS $$SELECT upper($1 COLLATE \"tr-TR-x-icu\")$$",
        "CREATE OR REPLACE FUNCTION lower_tr(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
        "AS $$SELECT lower($1 COLLATE \"tr-TR-x-icu\")$$",
        "CREATE OR REPLACE FUNCTION year(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE "
        "AS $$SELECT CAST(EXTRACT(YEAR FROM $1) AS integer)$$",
        "CREATE OR REPLACE FUNCTION month(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE "
        "AS $$SELECT CAST(EXTRACT(MONTH FROM $1) AS integer)$$",
        "CREATE OR REPLACE FUNCTION day(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE "
        "AS $$SELECT CAST(EXTRACT(DAY FROM $1) AS integer)$$",
        "CREATE OR REPLACE FUNCTION isnull(anycompatible, anycompatible) RETURNS anycompatible LANGUAGE sql "
        "IMMUTABLE PARALLEL SAFE AS $$SELECT COALESCE($1, $2)$$",
        "CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp LANGUAGE sql STABLE "
        "AS $$SELECT LOCALTIMESTAMP(0)$$",
    };
    // Stops at the first failure; functions created before it remain.
    for (const char* s : statements)
        if (!q.exec(QString::fromUtf8(s))) {
            if (error)
                *error = Database::errorText(q.lastError());
            return false;
        }
    return true;
}

} // namespace personel
