#pragma once

namespace personel {

// The program's amount rounding. With two decimals the amount is scaled by 100; a scaled value
// whose fraction is exactly +0.5 goes up, everything else rounds to nearest with halves to even
// (so -2.5 becomes -2 with whole numbers). Any decimals other than 2 round to whole numbers.
double roundAmount(double amount, int decimals);

} // namespace personel
