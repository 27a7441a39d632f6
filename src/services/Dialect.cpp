/*
 * Implements the SQLite and PostgreSQL dialects as private subclasses of Dialect, one shared
 * instance each handed out by Dialect::of. The subclasses supply what differs: quoting, date
 * functions, column types. Base methods build larger expressions from those pieces: hoursBetween
 * uses hourOf and minuteOf, name uses isReserved and quotedName, identityColumn uses name. Static
 * helpers turn C++ values into SQL literals and read date values back from either driver, and
 * translateUserSql rewrites user-typed SQL for the connected kind.
 */
#include "Dialect.h"
#include "core/TurkishText.h"

#include <QSet>

namespace personel {

namespace {

class SqliteDialect : public Dialect
{
public:
    DbKind kind() const override { return DbKind::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString quotedName(const QString& identifier) const override
    {
        // Embedded double quotes are doubled and the case is kept: a"b becomes "a""b".
        return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    QString today() const override { return QStringLiteral("date('now','localtime')"); }
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString datePart(const QString& part, const QString& expression) const override
    {
        const QString p = asciiUpper(part);
        // Any part other than YEAR or MONTH reads the day; strftime returns text, so the cast
        // makes the result a number.
        const QString fmt = p == QStringLiteral("YEAR")    ? QStringLiteral("%Y")
                            : p == QStringLiteral("MONTH") ? QStringLiteral("%m")
                                                           : QStringLiteral("%d");
        return QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(fmt, expression);
    }
    QString addDays(const QString& expression, const QString& days) const override
    {
        // days is an SQL expression pasted into the modifier: with -3 the modifier becomes "-3
        // days". date() drops any time part.
        return QStringLiteral("date(%1, (%2) || ' days')").arg(expression, days);
    }
    QString dateOnly(const QString& expression) const override
    {
        return QStringLiteral("date(%1)").arg(expression);
    }
    QString hourOf(const QString& expression) const override
    {
        return QStringLiteral("CAST(strftime('%H',%1) AS INTEGER)").arg(expression);
    }
    QString minuteOf(const QString& expression) const override
    {
        return QStringLiteral("CAST(strftime('%M',%1) AS INTEGER)").arg(expression);
    }
    QString addHours(const QString& expression, const QString& hours) const override
    {
        // Like addDays, hours becomes a modifier such as "2 hours"; datetime() keeps the time in
        // its text.
        return QStringLiteral("datetime(%1, (%2) || ' hours')").arg(expression, hours);
    }
    QString dayMonthText(const QString& expression) const override
    {
        return QStringLiteral("strftime('%d%m',%1)").arg(expression);
    }
    QString isoText(const QString& expression) const override
    {
        return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%S',%1)").arg(expression);
    }
    // SQLite rounds the decimal form (2.675 gives 2.68), as PostgreSQL's numeric cast does.
    QString round2(const QString& expression) const override
    {
        return QStringLiteral("ROUND(%1,2)").arg(expression);
    }
    QString isDigits(const QString& expression) const override
    {
        // GLOB '*[^0-9]*' is true for any text holding a non-digit, and empty text is excluded
        // separately: "007" passes, "12a" and "" fail.
        return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(expression);
    }
    QString orderText(const QString& expression) const override
    {
        // (x IS NULL) is 0 for values and 1 for nulls, so nulls sort last; the TR collation must
        // be registered on the connection, or SQLite rejects the statement.
        return QStringLiteral("(%1 IS NULL), %1 COLLATE TR").arg(expression);
    }
    QString dropView(const QString& view) const override
    {
        // Without CASCADE, views built on this one are not dropped with it.
        return QStringLiteral("DROP VIEW IF EXISTS ") + view;
    }
    QString integerType() const override { return QStringLiteral("INTEGER"); }
    QString flagType() const override { return QStringLiteral("INTEGER"); }
    QString floatType() const override { return QStringLiteral("REAL"); }
    QString textType(int length) const override { return QStringLiteral("VARCHAR(%1)").arg(length); }
    QString memoType() const override { return QStringLiteral("TEXT"); }
    QString dateTimeType() const override { return QStringLiteral("DATETIME"); }
    QString identityColumn(const QString& column) const override
    {
        // name() quotes the column only if it is reserved; INTEGER PRIMARY KEY makes it the rowid,
        // and AUTOINCREMENT keeps deleted values from being reused.
        return name(column) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString blobType() const override { return QStringLiteral("BLOB"); }
};

class PostgresDialect : public Dialect
{
public:
    DbKind kind() const override { return DbKind::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    // Unquoted names fold to lower case on PostgreSQL, so the quoted form is the lower-case one.
    QString quotedName(const QString& identifier) const override
    {
        // Example: USER becomes "user".
        return u'"' + asciiLower(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    QString today() const override { return QStringLiteral("CURRENT_DATE"); }
    // The (0) precision drops fractional seconds, as the TIMESTAMP(0) column type does.
    QString now() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString datePart(const QString& part, const QString& expression) const override
    {
        // The cast to timestamp lets dates, timestamps and ISO text reach EXTRACT; part is
        // upper-cased and otherwise pasted as given.
        return QStringLiteral("CAST(EXTRACT(%1 FROM CAST(%2 AS timestamp)) AS INTEGER)")
            .arg(asciiUpper(part), expression);
    }
    QString addDays(const QString& expression, const QString& days) const override
    {
        // Multiplying a one-day interval by days accepts negative and computed counts; added to a
        // date, the result is a timestamp.
        return QStringLiteral("(%1 + (%2) * INTERVAL '1 day')").arg(expression, days);
    }
    QString dateOnly(const QString& expression) const override
    {
        return QStringLiteral("CAST(%1 AS DATE)").arg(expression);
    }
    QString hourOf(const QString& expression) const override
    {
        return QStringLiteral("CAST(EXTRACT(HOUR FROM CAST(%1 AS timestamp)) AS INTEGER)").arg(expression);
    }
    QString minuteOf(const QString& expression) const override
    {
        return QStringLiteral("CAST(EXTRACT(MINUTE FROM CAST(%1 AS timestamp)) AS INTEGER)").arg(expression);
    }
    QString addHours(const QString& expression, const QString& hours) const override
    {
        // Casting to timestamp first lets a date input also gain the hours from its midnight.
        return QStringLiteral("(CAST(%1 AS timestamp) + (%2) * INTERVAL '1 hour')").arg(expression, hours);
    }
    QString dayMonthText(const QString& expression) const override
    {
        return QStringLiteral("to_char(%1,'DDMM')").arg(expression);
    }
    QString isoText(const QString& expression) const override
    {
        return QStringLiteral("to_char(%1,'YYYY-MM-DD\"T\"HH24:MI:SS')").arg(expression);
    }
    QString round2(const QString& expression) const override
    {
        // NUMERIC rounds the decimal form, so 2.675 gives 2.68; the cast back gives the same type
        // as floatType().
        return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC),2) AS DOUBLE PRECISION)").arg(expression);
    }
    QString isDigits(const QString& expression) const override
    {
        // A null input gives null rather than false; empty text fails, since + needs at least one
        // digit.
        return QStringLiteral("(%1 ~ '^[0-9]+$')").arg(expression);
    }
    QString orderText(const QString& expression) const override
    {
        // Without COLLATE, the order follows the database's own collation.
        return QStringLiteral("(%1 IS NULL), %1").arg(expression);
    }
    QString dropView(const QString& view) const override
    {
        // CASCADE also drops the views that depend on this one.
        return QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(view);
    }
    QString integerType() const override { return QStringLiteral("INTEGER"); }
    QString flagType() const override { return QStringLiteral("SMALLINT"); }
    QString floatType() const override { return QStringLiteral("DOUBLE PRECISION"); }
    QString textType(int length) const override { return QStringLiteral("VARCHAR(%1)").arg(length); }
    QString memoType() const override { return QStringLiteral("TEXT"); }
    QString dateTimeType() const override { return QStringLiteral("TIMESTAMP(0)"); }
    QString identityColumn(const QString& column) const override
    {
        return name(column) + QStringLiteral(" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
};

} // namespace

// The function-local statics are built once, on first use; any kind other than Sqlite gets the
// PostgreSQL dialect.
const Dialect& Dialect::of(DbKind kind)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return kind == DbKind::Sqlite ? static_cast<const Dialect&>(sqlite) : postgres;
}

bool Dialect::isReserved(const QString& identifier)
{
    // Words the program uses as names that either database reserves.
    static const QSet<QString> words = {
        QStringLiteral("USER"),         QStringLiteral("TABLE"),        QStringLiteral("NOT"),
        QStringLiteral("ORDER"),        QStringLiteral("GROUP"),        QStringLiteral("SELECT"),
        QStringLiteral("FROM"),         QStringLiteral("WHERE"),        QStringLiteral("KEY"),
        QStringLiteral("DEFAULT"),      QStringLiteral("CHECK"),        QStringLiteral("COLUMN"),
        QStringLiteral("LIMIT"),        QStringLiteral("OFFSET"),       QStringLiteral("TO"),
        QStringLiteral("DO"),           QStringLiteral("END"),          QStringLiteral("ALL"),
        QStringLiteral("AND"),          QStringLiteral("OR"),           QStringLiteral("AS"),
        QStringLiteral("IN"),           QStringLiteral("IS"),           QStringLiteral("ON"),
        QStringLiteral("CASE"),         QStringLiteral("WHEN"),         QStringLiteral("THEN"),
        QStringLiteral("ELSE"),         QStringLiteral("UNION"),        QStringLiteral("INDEX"),
        QStringLiteral("PRIMARY"),      QStringLiteral("FOREIGN"),      QStringLiteral("REFERENCES"),
        QStringLiteral("UNIQUE"),       QStringLiteral("CAST"),         QStringLiteral("DESC"),
        QStringLiteral("ASC"),          QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_USER"),
        QStringLiteral("SESSION_USER"), QStringLiteral("ANALYSE"),      QStringLiteral("ANALYZE"),
        QStringLiteral("GRANT"),        QStringLiteral("HAVING"),       QStringLiteral("INTO"),
        QStringLiteral("NULL"),         QStringLiteral("ONLY"),         QStringLiteral("PLACING"),
        QStringLiteral("SOME"),         QStringLiteral("SYMMETRIC"),    QStringLiteral("TRAILING"),
        QStringLiteral("LEADING"),      QStringLiteral("BOTH"),         QStringLiteral("VARIADIC"),
        QStringLiteral("WINDOW"),       QStringLiteral("WITH"),         QStringLiteral("FETCH"),
        QStringLiteral("USING"),        QStringLiteral("TRUE"),         QStringLiteral("FALSE"),
        QStringLiteral("DISTINCT"),     QStringLiteral("CREATE"),       QStringLiteral("DELETE"),
        QStringLiteral("UPDATE"),       QStringLiteral("INSERT"),       QStringLiteral("VALUES"),
        QStringLiteral("SET"),          QStringLiteral("TRANSACTION"),  QStringLiteral("VIEW"),
        QStringLiteral("ADD"),          QStringLiteral("BETWEEN"),      QStringLiteral("EXISTS"),
        QStringLiteral("LIKE"),         QStringLiteral("JOIN"),
    };
    // Case-insensitive: "user" and "User" are reserved like "USER".
    return words.contains(asciiUpper(identifier));
}

QString Dialect::name(const QString& identifier) const
{
    // Ordinary names stay unquoted in their own spelling; only reserved words go through
    // quotedName, so on PostgreSQL Order becomes "order".
    return isReserved(identifier) ? quotedName(identifier) : identifier;
}

QString Dialect::translateUserSql(const QString& sql) const
{
    QString out;
    out.reserve(sql.size());
    // One pass with four cases at each position: a string literal, a line comment, a bracketed
    // name and, on SQLite only, an ISNULL call; every other character is copied as it is.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') { // string literal, '' stays inside
            // Scans to the closing quote, stepping over each doubled '' pair; an unterminated
            // literal runs to the end of the text and is copied whole.
            qsizetype j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == u'\'') {
                    if (j + 1 < sql.size() && sql[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // The comment is copied up to its newline; setting i to the character before it lets
            // the next loop step copy the newline as ordinary text.
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            // An unmatched [ leaves the rest of the text unchanged.
            if (end < 0) {
                out += sql.mid(i);
                break;
            }
            // The bracketed text goes through quotedName: [My Col] becomes "My Col" on SQLite and
            // "my col" on PostgreSQL.
            out += quotedName(sql.mid(i + 1, end - i - 1));
            i = end;
        } else if (kind() == DbKind::Sqlite && (c == u'I' || c == u'i') &&
                   sql.mid(i, 6).compare(QStringLiteral("ISNULL"), Qt::CaseInsensitive) == 0 &&
                   (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_' || sql[i - 1] == u'"')) &&
                   sql.mid(i + 6).trimmed().startsWith(u'(')) {
            // Replaced only when ISNULL stands alone and is followed, after any spaces, by "(", so
            // the postfix form x ISNULL and a name like MYISNULL stay. i moves 5 further and the
            // loop step skips the sixth letter.
            out += QStringLiteral("IFNULL");
            i += 5;
        } else {
            out += c;
        }
    }
    return out;
}

QString Dialect::quoteText(const QString& text)
{
    // Single quotes are doubled: O'Neil becomes 'O''Neil'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString Dialect::dateText(const QDate& date)
{
    // In yyyy-MM-dd text, text order equals date order, so stored dates compare correctly as text.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Dialect::dateTimeText(const QDateTime& moment)
{
    // A space, not Qt's T, separates date and time, the form that momentFromValue expects back
    // from SQLite.
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate Dialect::dateFromValue(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Cut to 10 characters, "yyyy-MM-dd HH:mm:ss" text yields its date; unparsable text gives an
    // invalid date.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QVariant Dialect::momentFromValue(const QVariant& v)
{
    QDateTime moment;
    switch (v.typeId()) {
    case QMetaType::QDate:
        // An invalid QDate is reported as null, like unreadable text.
        return v.toDate().isValid() ? v : QVariant();
    case QMetaType::QDateTime:
        moment = v.toDateTime();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // SQLite keeps "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
        QString s = v.toString().trimmed();
        if (s.size() == 10) {
            const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
            return d.isValid() ? QVariant(d) : QVariant();
        }
        // Replacing the space at index 10 with T turns SQLite's stored form into ISO text that
        // Qt::ISODateWithMs parses.
        if (s.size() > 10 && s[10] == u' ')
            s[10] = u'T';
        moment = QDateTime::fromString(s, Qt::ISODateWithMs);
        break;
    }
    // Any other type, such as a number, gives null.
    default:
        return QVariant();
    }
    if (!moment.isValid())
        return QVariant();
    // A moment at exactly midnight comes back as a plain date, so a stored 00:00:00 time cannot be
    // told from a date-only value.
    if (moment.time() == QTime(0, 0))
        return moment.date();
    return moment;
}

QString Dialect::isoMomentText(const QVariant& value)
{
    const QVariant m = momentFromValue(value);
    if (m.typeId() == QMetaType::QDate)
        return m.toDate().toString(Qt::ISODate);
    // The explicit format leaves out milliseconds and any time-zone suffix.
    if (m.typeId() == QMetaType::QDateTime)
        return m.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return {};
}

QString Dialect::dateLiteral(const QDate& date) const
{
    // dateText yields only digits and dashes, so no quote needs doubling.
    return u'\'' + dateText(date) + u'\'';
}

QString Dialect::dateTimeLiteral(const QDateTime& moment) const
{
    return u'\'' + dateTimeText(moment) + u'\'';
}

QString Dialect::timeLiteral(const QString& format, const QTime& time) const
{
    // An empty format means HH:mm:ss; quoteText doubles any quote in the formatted text.
    return quoteText(time.toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : format));
}

QString Dialect::numberLiteral(double value)
{
    // Shortest text that reads back as the same double: no binary artefacts, "." as separator.
    QString s = QString::number(value, 'g', 17);
    // Keeps the first precision whose text reads back as exactly value: 0.1 stops at precision 1
    // with "0.1", 2.675 at 4 with "2.675". 17 digits always round-trip a double, hence the
    // starting value.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            s = candidate;
            break;
        }
    }
    // 'g' uses exponent form for large or tiny values; 'f' with 10 decimals, trailing zeros and
    // dot removed, turns 1e-05 into "0.00001" and 1e+20 into "100000000000000000000".
    if (s.contains(u'e')) { // keep plain notation for the amounts we write
        s = QString::number(value, 'f', 10);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString Dialect::isNull(const QString& expression, const QString& fallback) const
{
    // COALESCE exists on both databases, so no subclass override is needed.
    return QStringLiteral("COALESCE(%1,%2)").arg(expression, fallback);
}

QString Dialect::concat(const QStringList& parts) const
{
    // || concatenates on both; by standard SQL, a null part makes the whole result null.
    return parts.join(QStringLiteral(" || "));
}

QString Dialect::hoursBetween(const QString& start, const QString& end) const
{
    // Works in minutes of the day, end minus start; a negative difference means the end falls on
    // the next day, so 1440 minutes are added.
    const QString minutes = QStringLiteral("((%1) * 60 + (%2) - (%3) * 60 - (%4))")
                                .arg(hourOf(end), minuteOf(end), hourOf(start), minuteOf(start));
    // Example: start 22:30, end 06:00 gives 360 - 1350 = -990, plus 1440 = 450, and 450 / 60.0 =
    // 7.5 hours. Equal times give 0; 60.0 keeps the division from truncating.
    return QStringLiteral("(CASE WHEN %1 < 0 THEN %1 + 1440 ELSE %1 END) / 60.0").arg(minutes);
}

QString Dialect::leftText(const QString& expression, int characters)
{
    // SUBSTR counts from 1 on both databases, so this takes characters 1 through characters.
    return QStringLiteral("SUBSTR(%1,1,%2)").arg(expression, QString::number(characters));
}

QString Dialect::monthName(const QString& expression)
{
    static const char* const names[] = {"OCAK",   "ŞUBAT",   "MART",  "NİSAN", "MAYIS", "HAZİRAN",
                                        "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",  "KASIM", "ARALIK"};
    // A simple CASE without ELSE, so a value outside 1..12, or null, gives null.
    QString out = QStringLiteral("(CASE ") + expression;
    for (int m = 0; m < 12; ++m)
        out += QStringLiteral(" WHEN %1 THEN '%2'").arg(m + 1).arg(QString::fromUtf8(names[m]));
    return out + QStringLiteral(" END)");
}

QString Dialect::limit(const QString& select, int rows) const
{
    // Both databases accept LIMIT at the end of a SELECT, so one form serves both.
    return select + QStringLiteral(" LIMIT ") + QString::number(rows);
}

bool isQueryStatement(const QString& sql)
{
    // Only the first 9 characters are searched, and the match must start at index 0, 1 or 2: "
    // select x" counts; "   SELECT" with three spaces, or a statement starting WITH, does not.
    const qsizetype at = sql.left(9).indexOf(QStringLiteral("SELECT"), 0, Qt::CaseInsensitive);
    return at >= 0 && at <= 2;
}

} // namespace personel
