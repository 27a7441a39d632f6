#include "Money.h"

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
    if (x - whole == 0.5) {
        r = whole + 1.0;
    } else {
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        r = std::nearbyint(x);
        std::fesetround(mode);
    }
    return cents ? r / 100.0 : r;
}

} // namespace personel
