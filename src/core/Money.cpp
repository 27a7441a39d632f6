/*
 * Checks, rounds, formats and reads money amounts in Turkish form. formatAmountTr rounds through
 * roundAmount before grouping the digits, and parseAmountTr ends in saneAmount, so a parsed amount
 * is never at or above kMaxAmount.
 */
#include "Money.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>

namespace personel {

bool saneAmount(double amount)
{
    return std::isfinite(amount) && std::fabs(amount) < kMaxAmount;
}

double roundAmount(double amount, int decimals)
{
    const bool cents = decimals == 2;
    double x = cents ? amount * 100.0 : amount;
    const double whole = std::trunc(x);
    double r;
    // A scaled fraction of exactly 0.5 goes up, so 2.5 becomes 3 where nearest-even would give 2;
    // -2.5 has fraction -0.5 and takes the else branch.
    if (x - whole == 0.5) {
        r = whole + 1.0;
    } else {
        const int mode = std::fegetround();
        // The caller's rounding mode is saved and restored around nearbyint.
        std::fesetround(FE_TONEAREST);
        r = std::nearbyint(x);
        std::fesetround(mode);
    }
    return cents ? r / 100.0 : r;
}

QString formatAmountTr(double amount)
{
    const double rounded = roundAmount(amount, 2);
    QString digits = QString::number(std::fabs(rounded), 'f', 2);
    QString whole = digits.left(digits.size() - 3);
    QString fraction = digits.right(2);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    QString text = fraction.isEmpty() ? whole : whole + u',' + fraction;
    if (rounded < 0)
        text.prepend(u'-');
    return text;
}

bool parseAmountTr(const QString& typed, double& amount)
{
    QString t = typed.trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return false;
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
    // A comma makes every dot a group separator: "1.500,5" becomes "1500.5". Without a comma,
    // "1.500" fits the grouped pattern and becomes 1500, while "12.5" stays a decimal.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    } else if (grouped.match(t).hasMatch()) {
        t.remove(u'.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !saneAmount(v))
        return false;
    amount = v;
    return true;
}

} // namespace personel
