#pragma once

#include <QString>

namespace personel {

// The largest magnitude an amount typed or computed anywhere may have. Far above any wage or
// total of the program, far below where double arithmetic overflows to infinity: a value past it
// is a typing error or a broken calculation, never money.
constexpr double kMaxAmount = 1e12;

// Whether a number is usable as an amount: finite and below kMaxAmount in magnitude.
bool saneAmount(double amount);

// The program's amount rounding. With two decimals the amount is scaled by 100; a scaled value
// whose fraction is exactly +0.5 goes up, everything else rounds to nearest with halves to even
// (so -2.5 becomes -2 with whole numbers). Any decimals other than 2 round to whole numbers.
double roundAmount(double amount, int decimals);

// An amount as the screens show money ("###,###.##" in Turkish form): thousands grouped with ".",
// at most two decimals after ",", none when whole ("1.500,5", "2.000"); zero shows "0", so that an
// untouched editor never reads back as empty.
QString formatAmountTr(double amount);

// An amount typed in Turkish form: "1.500,5", "1500,5", "1.500" (grouped thousands) or "12.5". False
// when the text is not a number or not a sane amount.
bool parseAmountTr(const QString& typed, double& amount);

} // namespace personel
