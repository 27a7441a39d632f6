#include "CurrencyTables.h"
#include "services/SchemaCatalogue.h"

namespace personel {

void registerCurrencyTables(SchemaCatalogue& c)
{
    using namespace schema;

    c.add(table("DOVIZ", {text("KODU", kCurrencyCodeLength, NotNull), text("ADI", 25), text("TCMBKODU", 5)},
                {"KODU"}));

    // Deliberately no unique (TARIH, KODU): copying a day's rates adds rows even when the day has some.
    c.add(table("DOVIZISL", {identity("DOVIZISLID"), datetime("TARIH"), text("KODU", kCurrencyCodeLength),
                             real("KUR1"), real("KUR2"), real("KUR3"), real("KUR4")}));
}

} // namespace personel
