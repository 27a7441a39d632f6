#include "AttendanceTables.h"
#include "services/SchemaCatalogue.h"

namespace personel {

void registerAttendanceTables(SchemaCatalogue& c)
{
    using namespace schema;

    // SICILID is 0, not null, for a reading whose terminal user number matches nobody.
    c.add(table("PSGIRIS",
                {identity("PSGIRISID"), integer("SICILID", NotNull), datetime("TARIH"), datetime("SAAT"),
                 text("TIP", 5), text("PDKSNO", 20), integer("MAKINENO"), integer("SEKLI")}));

    c.add(table("PCALISMA2", {identity("PCALISMA"), integer("SICILID"), datetime("ILKGUN"),
                              datetime("SONGUN"), text("GUN1", 15), text("GUN2", 15), text("GUN3", 15),
                              text("GUN4", 15), text("GUN5", 15), text("GUN6", 15), text("GUN7", 15),
                              integer("YERID"), real("TSAAT"), integer("KILITLE"), real("ONDEVIR"),
                              real("SONDEVIR"), real("HTOPLAM"), integer("MRECORD"), integer("ALTYERID")}));

    c.add(table("PSHIFT2", {integer("SHIFTID", NotNull), text("SHIFTKODU", 15), datetime("SAATB"),
                            datetime("SAATS"), text("ACIKLAMA", 50)}));

    // Shifts the weekly programmes name; an end before the start runs past midnight.
    c.add(table("PSHIFT",
                {integer("SHIFTID", NotNull), text("SHIFTKODU", 15), datetime("SAATB"), datetime("SAATS"),
                 text("ACIKLAMA", 50)},
                {"SHIFTID"}));

    // Weekly programmes: ILKGUN is the Monday, GUN1 (Monday) to GUN7 the shift code of each day.
    c.add(table("PCALISMA",
                {identity("PCALISMA"), integer("SICILID"), datetime("ILKGUN"), datetime("SONGUN"),
                 text("GUN1", 15), text("GUN2", 15), text("GUN3", 15), text("GUN4", 15), text("GUN5", 15),
                 text("GUN6", 15), text("GUN7", 51), integer("YERID"), real("ONDEVIR"), real("SONDEVIR")},
                {}, {{"IX_PCALISMA_SICIL", {"SICILID", "ILKGUN"}, false}}));

    c.add(table("PYER", {integer("YERID", NotNull), text("ADI", 50)}, {"YERID"}));
    c.setCaptions("PYER", "Çalışma Yeri", {{"YERID", "Yer No"}, {"ADI", "Çalışma Yeri Adı"}});
}

} // namespace personel
