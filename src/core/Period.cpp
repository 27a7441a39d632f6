/*
 * Reads and writes the "YYYY-MM" form of a Period. parse takes a one- or two-digit month and
 * rejects months outside 1..12 through isValid; toString always pads the month to two digits.
 */
#include "Period.h"

#include <QRegularExpression>

namespace personel {

std::optional<Period> Period::parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    Period p{m.captured(1).toInt(), m.captured(2).toInt()};
    if (!p.isValid())
        return std::nullopt;
    return p;
}

QString Period::toString() const
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace personel
