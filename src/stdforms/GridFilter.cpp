/*
 * Turns what users type into the list grid's filter cells into SQL condition text. parseCell reads
 * one cell into a Criterion holding the column, the kind, an operator and one or two values. toSql
 * renders a Criterion for the given Dialect, and its Group overload joins criteria and nested
 * groups with AND or OR, optionally negated. Typed values enter the SQL only through
 * Dialect::quoteText, Dialect::numberLiteral or the dialect's dateLiteral. A value that does not
 * parse as its column's kind becomes a condition that is never true. orderText builds the sort
 * text on its own.
 */
#include "GridFilter.h"

#include "services/Dialect.h"

#include <QDate>

namespace personel::gridfilter {

namespace {

// Only LIKE carries its own spaces. Most callers put spaces around the symbol, while the date
// branch puts the symbol right after the column name.
QString opText(Op op)
{
    switch (op) {
    case Op::Equal:
        return QStringLiteral("=");
    case Op::NotEqual:
        return QStringLiteral("<>");
    case Op::Less:
        return QStringLiteral("<");
    case Op::LessEqual:
        return QStringLiteral("<=");
    case Op::Greater:
        return QStringLiteral(">");
    case Op::GreaterEqual:
        return QStringLiteral(">=");
    case Op::Like:
        return QStringLiteral(" LIKE ");
    case Op::Between:
        return QStringLiteral("BETWEEN");
    }
    // Reached only for a value outside the Op enum.
    return QStringLiteral("=");
}

bool parseDate(const QString& typed, QDate& date)
{
    const QString t = typed.trimmed();
    // The formats are tried in order and the first valid one wins. A single-digit day or month
    // fails "dd.MM.yyyy" and is caught by "d.M.yyyy".
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd/MM/yyyy"}) {
        date = QDate::fromString(t, QString::fromLatin1(format));
        if (date.isValid())
            return true;
    }
    return false;
}

// A value that is not what the column holds matches nothing rather than reaching the SQL as text.
const QString kNothing = QStringLiteral(" (1=0)");

} // namespace

bool parseNumber(const QString& typed, double& value)
{
    // Spaces are removed anywhere in the text, so "1 500" reads as 1500.
    QString t = typed.trimmed().remove(u' ');
    // When a comma is present, dots are thousand separators: "1.500,5" becomes "1500,5" and then
    // "1500.5". Without a comma the dot is decimal, so "1.500" reads as 1.5.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

bool parseCell(const QString& column, ColumnKind kind, const QString& typed, Criterion& out)
{
    QString t = typed.trimmed();
    if (t.isEmpty())
        return false;
    // Without an operator prefix the criterion is Equal, with the whole trimmed text as its value.
    out = Criterion{column, kind, Op::Equal, {}, {}};
    // Two-character prefixes come before "=", ">" and "<", so ">=5" becomes GreaterEqual with "5"
    // rather than Greater with "=5". Only the first match is stripped.
    static const std::pair<const char*, Op> prefixes[] = {{"<>", Op::NotEqual},  {">=", Op::GreaterEqual},
                                                          {"<=", Op::LessEqual}, {"=", Op::Equal},
                                                          {">", Op::Greater},    {"<", Op::Less}};
    for (const auto& [text, op] : prefixes) {
        const QString p = QString::fromLatin1(text);
        if (t.startsWith(p)) {
            out.op = op;
            t = t.mid(p.size()).trimmed();
            break;
        }
    }
    // A range is taken only with no operator prefix, a non-text column and ".." after the first
    // character. "1..10" becomes Between "1" and "10", while "..10" stays Equal with the value
    // "..10".
    const qsizetype range = t.indexOf(QStringLiteral(".."));
    if (kind != ColumnKind::Text && out.op == Op::Equal && range > 0) {
        out.op = Op::Between;
        out.value = t.left(range).trimmed();
        out.value2 = t.mid(range + 2).trimmed();
        return true;
    }
    // A bare "=" or "<>" leaves an empty value, which toSql turns into IS NULL or IS NOT NULL.
    out.value = t;
    return true;
}

QString toSql(const Criterion& c, const Dialect& d)
{
    const QString column = d.name(c.column);
    // For every kind, an empty value with = or <> tests for null. Other operators with an empty
    // value fall through, and on numeric or date columns they end as kNothing.
    if (c.value.isEmpty() && c.op != Op::Between) {
        if (c.op == Op::Equal)
            return QStringLiteral(" (") + column + QStringLiteral(" IS NULL)");
        if (c.op == Op::NotEqual)
            return QStringLiteral(" (") + column + QStringLiteral(" IS NOT NULL)");
    }
    const QString op = opText(c.op);
    switch (c.kind) {
    case ColumnKind::Text: {
        // Equal on a text column is a prefix match: "ank" becomes LIKE UPPER_TR('ank%'). A
        // trailing '%' the user typed is kept, and any '%' inside the value acts as a wildcard.
        if (c.op == Op::Equal || c.op == Op::Like) {
            QString v = c.value;
            if (!v.endsWith(u'%'))
                v += u'%';
            // Case-insensitive by the Turkish rules on both databases.
            return QStringLiteral(" (UPPER_TR(") + column + QStringLiteral(") LIKE UPPER_TR(") +
                   Dialect::quoteText(v) + QStringLiteral("))");
        }
        // The other text operators compare the whole quoted value, with no wildcard added.
        return QStringLiteral(" (") + column + u' ' + op + u' ' + Dialect::quoteText(c.value) + u')';
    }
    case ColumnKind::Float:
    case ColumnKind::Integer: {
        double a = 0, b = 0;
        // A value that is not a number, such as ">abc" on an Integer column, matches no rows
        // instead of failing the query.
        if (!parseNumber(c.value, a))
            return kNothing;
        // Both bounds of a range must parse, or the whole criterion matches nothing.
        if (c.op == Op::Between) {
            if (!parseNumber(c.value2, b))
                return kNothing;
            return QStringLiteral(" (") + column + QStringLiteral(" BETWEEN ") + Dialect::numberLiteral(a) +
                   QStringLiteral(" AND ") + Dialect::numberLiteral(b) + u')';
        }
        return QStringLiteral(" (") + column + u' ' + op + u' ' + Dialect::numberLiteral(a) + u')';
    }
    case ColumnKind::Date: {
        QDate a, b;
        if (!parseDate(c.value, a))
            return kNothing;
        if (c.op == Op::Between) {
            if (!parseDate(c.value2, b))
                return kNothing;
            return QStringLiteral(" (") + column + QStringLiteral(" BETWEEN ") + d.dateLiteral(a) +
                   QStringLiteral(" AND ") + d.dateLiteral(b) + u')';
        }
        return QStringLiteral(" (") + column + op + u' ' + d.dateLiteral(a) + u')';
    }
    // Other columns fall through to the quoted-text comparison below.
    case ColumnKind::Other:
        break;
    }
    if (c.op == Op::Between)
        return QStringLiteral(" (") + column + QStringLiteral(" BETWEEN ") + Dialect::quoteText(c.value) +
               QStringLiteral(" AND ") + Dialect::quoteText(c.value2) + u')';
    return QStringLiteral(" (") + column + u' ' + op + u' ' + Dialect::quoteText(c.value) + u')';
}

QString toSql(const Group& g, const Dialect& d)
{
    // Items come first, then the non-empty nested groups, each in parentheses. Each criterion's
    // text already starts with a space.
    QStringList parts;
    for (const Criterion& c : g.items)
        parts << toSql(c, d);
    for (const Group& nested : g.groups)
        if (!nested.isEmpty())
            parts << QStringLiteral(" (") + toSql(nested, d) + u')';
    // The negated joiners join like their plain forms and then wrap the whole text in NOT (...).
    // An empty group gives an empty string rather than "NOT ()".
    const bool orJoin = g.joiner == Joiner::Or || g.joiner == Joiner::NotOr;
    QString text = parts.join(orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    if (!text.isEmpty() && (g.joiner == Joiner::NotAnd || g.joiner == Joiner::NotOr))
        text = QStringLiteral("NOT (") + text + u')';
    return text;
}

// Column names are written as given, not passed through the Dialect. [(NAME, false), (CODE, true)]
// gives "NAME,CODE DESC".
QString orderText(const QList<QPair<QString, bool>>& columnsDescending)
{
    QStringList parts;
    for (const auto& [column, descending] : columnsDescending)
        parts << (descending ? column + QStringLiteral(" DESC") : column);
    return parts.join(u',');
}

} // namespace personel::gridfilter
