#pragma once

namespace personel {

class SchemaCatalogue;

// The currency list and the daily exchange rates.
void registerCurrencyTables(SchemaCatalogue& c);

} // namespace personel
