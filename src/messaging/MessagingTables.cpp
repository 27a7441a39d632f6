/*
 * Registers the two mail tables with the schema catalogue: PMAIL holds mail server settings and
 * declares its password column through sentPassword, and PMAILSICIL records each mail addressed to
 * a person, with its sender and a sent flag.
 */
#include "MessagingTables.h"
#include "services/SchemaCatalogue.h"

namespace personel {

void registerMessagingTables(SchemaCatalogue& c)
{
    using namespace schema;
    // Mail server settings and the mails sent to persons.
    c.add(table("PMAIL", {identity("ID"), text("HOST", 100), integer("PORT"), text("USERNAME", 100),
                          sentPassword("USERPWD"), text("KONU", 255), memo("ALICIADRES"),
                          text("GONADRES", 80), text("GONADI", 80), text("DOSYAYERI", 255)}));
    c.add(table("PMAILSICIL",
                {identity("ID"), integer("SICILID"), text("ADI", 50), text("SOYADI", 50), text("MAIL", 80),
                 datetime("GONTARIH"), text("GONUSER", 80), integer("GONDERILDI")}));
}

} // namespace personel
