/*
 * Registers the leave-related tables with the schema catalogue: leave rows, the monthly leave and
 * overtime sheet, payroll leave lines, warnings and absence records, visit papers, notice and
 * severance results and release statements. Each table is added by one c.add call with a table
 * built from the schema column helpers. In table(), the second list holds the primary-key columns
 * and the third holds the indexes; each index is given as a name, its columns and a uniqueness
 * flag. Tables given only columns declare no key columns or indexes here.
 */
#include "LeaveTables.h"
#include "services/SchemaCatalogue.h"

namespace personel {

void registerLeaveTables(SchemaCatalogue& c)
{
    using namespace schema;

    // The payroll looks up a person's leave of the month on every calculation.
    c.add(table("PIZIN",
                {identity("IZINID"), integer("SICILID"), datetime("TARIH"), datetime("SAAT"),
                 text("IZINTUR", 50), text("IZINTIPI", 50), integer("IZINMESAIID"), datetime("IZINBAS"),
                 datetime("IZINSON"), integer("IZINGUN"), real("IZINHAK"), real("IZINKULLAN"),
                 integer("IZINDONEMYIL"), integer("IZINYILI"), text("IZINADRES", 255),
                 text("IZINMAZERET", 255), text("ACIKLAMA", 255), flag("RAPORLU"), text("IZINEBEGN", 20)},
                {}, {{"IX_PIZIN_SICILID", {"SICILID"}, false}}));

    // Each row holds five leave columns (IZIN1–IZIN5) and five overtime columns (FMESAI1–FMESAI5)
    // per person and period (DONEMAY, DONEMYIL), with the name, department and company copied onto
    // the row. No key or index is declared.
    c.add(table("PIZINMESAI", {identity("ID"),
                               integer("SICILID"),
                               real("IZIN1"),
                               real("IZIN2"),
                               real("IZIN3"),
                               real("IZIN4"),
                               real("IZIN5"),
                               real("FMESAI1"),
                               real("FMESAI2"),
                               real("FMESAI3"),
                               real("FMESAI4"),
                               real("FMESAI5"),
                               text("DEPADI", 50),
                               datetime("ISEGIRIS"),
                               datetime("ISTENAYRILIS"),
                               integer("DONEMAY"),
                               integer("DONEMYIL"),
                               text("GOREVI", 25),
                               integer("FIRMAID"),
                               text("FIRMAKISAADI", 25),
                               text("ADI", 50),
                               text("SOYADI", 50)}));

    // PBORDROIZINID is not an identity column, so whoever writes a row must supply it. It is both
    // the primary key and the only column of a unique index. A row ties a payroll (BORDROID) to a
    // work-time kind (IZINMESAIID) with its days and hours.
    c.add(table("PBORDROIZIN",
                {integer("PBORDROIZINID", NotNull), integer("BORDROID"), integer("IZINMESAIID"),
                 integer("GUN"), real("SAAT")},
                {"PBORDROIZINID"}, {{"IX_PBORDROIZIN", {"PBORDROIZINID"}, true}}));

    // Warnings and absence records carry the same leave-period columns as PIZIN (IZINBAS, IZINSON,
    // IZINGUN, IZINYILI, address and excuse), next to a free-text ACIKLAMA memo and a TUR label.
    c.add(table("PIHTAR",
                {identity("IHTARID"), integer("SICILID"), datetime("TARIH"), datetime("SAAT"),
                 memo("ACIKLAMA"), text("TUR", 30), datetime("IZINBAS"), datetime("IZINSON"),
                 integer("IZINGUN"), integer("IZINYILI"), text("IZINADRES", 255), text("IZINMAZERET", 255)}));

    // Visit papers have no identity column and no key, so nothing declared here keeps two rows of
    // one SICILID apart.
    c.add(table("PVIZITE",
                {integer("SICILID", NotNull), datetime("VIZITETARIH"), datetime("CIKISSAAT"),
                 integer("UIGSAYISI"), integer("ISCISAYISI"), memo("ISI"), memo("OLUSSEKLI"), text("YER", 50),
                 datetime("OLAYTARIH"), datetime("OLAYSAAT"), datetime("ISBASISAATI"), memo("TANIKADSOYAD"),
                 integer("TUR"), integer("YAKINID"), text("ODEMEHALI", 15)}));

    // SICILID is the primary key, so a notice and severance result is stored once per employee.
    // HESAPLANDI defaults to 0.
    c.add(table("IHBARKIDEM",
                {integer("SICILID", NotNull),
                 text("ADI", 50),
                 text("SOYADI", 50),
                 text("DEPARTMAN", 80),
                 text("GOREV", 80),
                 datetime("ISEGIRIS"),
                 datetime("GRUBAGIRIS"),
                 datetime("ISTENCIKIS"),
                 datetime("HESAPTARIHI"),
                 real("AYLIKNET"),
                 real("AYLIKBRUT"),
                 integer("IHBARGUN"),
                 integer("DUSGUN"),
                 real("IHBAREK"),
                 integer("KIDEMGUN"),
                 real("KIDEMEK"),
                 real("BRUTIHBAR"),
                 real("IHBARGELIR"),
                 real("IHBARDAMGA"),
                 real("NETIHBAR"),
                 real("BRUTKIDEM"),
                 real("KIDEMDAMGA"),
                 real("NETKIDEM"),
                 real("BRUTTUTAR"),
                 withDefault(integer("HESAPLANDI"), "0")},
                {"SICILID"}));

    // Release statements get an identity key per row, so one SICILID can have several, each with a
    // TUR label and its gross, legal and private deduction, net and paid amounts.
    c.add(table("PIHBAR", {identity("IHBARID"), integer("SICILID"), text("TUR", 200), real("BRUTKAZANC"),
                           real("YASALKESINTI"), real("OZELKESINTI"), real("NETKAZANC"), real("NETODEME")}));
}

} // namespace personel
