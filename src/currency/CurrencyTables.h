#pragma once

namespace personel {

class SchemaCatalogue;

// Width of a currency code (KODU of DOVIZ and DOVIZISL).
constexpr int kCurrencyCodeLength = 5;

// The currency list and the daily exchange rates.
void registerCurrencyTables(SchemaCatalogue& c);

} // namespace personel
