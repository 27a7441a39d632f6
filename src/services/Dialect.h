#pragma once

#include "ConnectionParams.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace personel {

// The differences between the two databases, in one place. Every statement the program composes
// goes through these helpers, so one text works on both.
class Dialect
{
public:
    virtual ~Dialect() = default;
    static const Dialect& of(DbKind kind);

    virtual DbKind kind() const = 0;
    virtual QString driverName() const = 0;

    // Names are written unquoted; reserved words used as names ("USER", "TABLE", ...) are quoted
    // so that they mean the same column on both databases.
    QString name(const QString& identifier) const;
    // Always quoted, in the form an unquoted name resolves to.
    virtual QString quotedName(const QString& identifier) const = 0;
    static bool isReserved(const QString& identifier);

    // User-typed SQL may write [Name]; the brackets become quoted names. On SQLite, where ISNULL is
    // an operator, ISNULL(a,b) becomes IFNULL(a,b). Text inside string literals and comments is left
    // as it is.
    QString translateUserSql(const QString& sql) const;

    // Literals.
    static QString quoteText(const QString& text);
    QString dateLiteral(const QDate& date) const;
    QString dateTimeLiteral(const QDateTime& moment) const;
    QString timeLiteral(const QString& format, const QTime& time) const;
    static QString numberLiteral(double value);
    // The form a date or date-time is stored in; bound values use it too (never Qt's "T" form).
    static QString dateText(const QDate& date);
    static QString dateTimeText(const QDateTime& moment);
    // A date read back from either database (QDate, QDateTime or ISO text); null gives an invalid date.
    static QDate dateFromValue(const QVariant& value);
    // The same with its time: a QDate when there is no time or it is midnight, else a QDateTime;
    // null or unreadable gives a null QVariant.
    static QVariant momentFromValue(const QVariant& value);
    // A date or date-time in one text form on both databases: "YYYY-MM-DD" without a time,
    // "YYYY-MM-DDTHH:MM:SS" with one; empty for a null or unreadable value.
    static QString isoMomentText(const QVariant& value);

    // Expressions.
    virtual QString today() const = 0;
    virtual QString now() const = 0;
    QString isNull(const QString& expression, const QString& fallback) const;
    QString concat(const QStringList& parts) const;
    virtual QString datePart(const QString& part, const QString& expression) const = 0; // YEAR, MONTH, DAY
    QString limit(const QString& select, int rows) const;
    // A date(-time) expression moved by a number of days.
    virtual QString addDays(const QString& expression, const QString& days) const = 0;
    // The date part of a date(-time), comparable with another one's on both databases.
    virtual QString dateOnly(const QString& expression) const = 0;
    // Today moved back by a number of days.
    QString daysAgo(int days) const { return addDays(today(), QString::number(-days)); }
    // Hours and minutes of a stored time of day; the date part is ignored.
    virtual QString hourOf(const QString& expression) const = 0;
    virtual QString minuteOf(const QString& expression) const = 0;
    // A time of day moved by a number of hours.
    virtual QString addHours(const QString& expression, const QString& hours) const = 0;
    // Hours from one time of day to another; an end before the start lies on the next day.
    QString hoursBetween(const QString& start, const QString& end) const;
    // "ddmm" text of a date.
    virtual QString dayMonthText(const QString& expression) const = 0;
    // "yyyy-mm-ddThh:mi:ss" text of a date(-time).
    virtual QString isoText(const QString& expression) const = 0;
    // The first n characters of a text.
    static QString leftText(const QString& expression, int characters);
    // Rounded to 2 decimals on the decimal value, not on its binary approximation.
    virtual QString round2(const QString& expression) const = 0;
    // Month 1..12 as its Turkish name in capitals ("OCAK" ... "ARALIK").
    static QString monthName(const QString& expression);
    // Whether a text is a non-empty run of digits.
    virtual QString isDigits(const QString& expression) const = 0;
    // A text as an ORDER BY term that sorts in Turkish order (İ, Ö, Ş in place) on both databases:
    // the registered collation on SQLite, the database's tr-TR locale on PostgreSQL. Nulls come last
    // on both.
    virtual QString orderText(const QString& expression) const = 0;
    // Drops a view together with the views built on it where the database ties them.
    virtual QString dropView(const QString& view) const = 0;

    // Column types for DDL.
    virtual QString integerType() const = 0;
    virtual QString flagType() const = 0;
    virtual QString floatType() const = 0;
    virtual QString textType(int length) const = 0;
    virtual QString memoType() const = 0;
    virtual QString dateTimeType() const = 0;
    virtual QString identityColumn(const QString& column) const = 0;
    virtual QString blobType() const = 0;
};

// Whether a statement is a query: the word SELECT beginning within its first three characters.
bool isQueryStatement(const QString& sql);

} // namespace personel
