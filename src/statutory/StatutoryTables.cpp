#include "StatutoryTables.h"
#include "services/SchemaCatalogue.h"

namespace personel {

void registerStatutoryTables(SchemaCatalogue& c)
{
    using namespace schema;
    // Occupation codes of the employment agency and of the social-security declaration.
    c.add(table("ISKURMESLEK", {identity("MESLEKID"), text("ISKURKODU", 10), text("ACIKLAMA", 255)}));
    // Exit reason lists of the employment agency and of the second annex.
    // Reasons for missing days of the social-security declaration.
    c.add(table("EBEGN", {text("EGNKODU", 2, NotNull), text("ACIKLAMA", 100)}, {"EGNKODU"}));

    c.add(table("ISKURICN", {text("ISKURKODU", 5, NotNull), text("ACIKLAMA", 100)}, {"ISKURKODU"}));
    c.add(table("EK2ICN", {text("EK2KODU", 15, NotNull), text("ACIKLAMA", 100)}, {"EK2KODU"}));
    c.add(table("SGKMESLEK", {text("MESLEKKODU", 10, NotNull), text("MESLEKADI", 255)}, {"MESLEKKODU"},
                {{"IX_SGKMESLEK", {"MESLEKKODU"}, true}}));
    c.setCaptions("ISKURMESLEK", "İŞKUR Meslek Kodu",
                  {{"MESLEKID", "Meslek No"}, {"ISKURKODU", "İŞKUR Kodu"}, {"ACIKLAMA", "Meslek Adı"}});
    c.setCaptions("ISKURICN", "İŞKUR İşten Ayrılış Nedeni",
                  {{"ISKURKODU", "İŞKUR Kodu"}, {"ACIKLAMA", "Açıklama"}});
    c.setCaptions("EK2ICN", "EK-2 İşten Ayrılış Nedeni",
                  {{"EK2KODU", "EK-2 Kodu"}, {"ACIKLAMA", "Açıklama"}});
    c.setCaptions("SGKMESLEK", "SGK Meslek Kodu",
                  {{"MESLEKKODU", "Meslek Kodu"}, {"MESLEKADI", "Meslek Adı"}});
}

} // namespace personel
