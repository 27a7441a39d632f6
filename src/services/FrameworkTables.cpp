/*
 * Registers the framework tables in a schema catalogue. Each table is given as a name, a column
 * list, an optional primary-key list and optional index definitions, all built with the schema
 * helper functions. Nothing is created here; tables come into being when ensureTables or the
 * schema upgrade is asked for them. SchemaCatalogue::instance() runs this after
 * registerServiceTables. Because add() replaces a table of the same name regardless of case, a
 * repeated name here would override the earlier definition.
 */
#include "FrameworkTables.h"
#include "SchemaCatalogue.h"

namespace personel {

// Each call has the form add(table(name, columns, primary key, indexes)). An empty or omitted
// primary-key list produces no PRIMARY KEY clause. An index entry reads {name, columns, unique}.
void registerFrameworkTables(SchemaCatalogue& c)
{
    using namespace schema;

    // One row per user; the key lets several users keep different periods side by side.
    c.add(table("DONEM",
                {smallint("DONEMAY", NotNull), integer("DONEMYIL", NotNull), integer("FIRMAID", NotNull),
                 text("USERK", 15, NotNull)},
                {"DONEMYIL", "FIRMAID", "USERK", "DONEMAY"}));

    // Users and groups share the table. SIFRESI holds a salted hash. UCRETY, IKPY
    // and PERSONEL were smallint once and int since the upgrade that added them, so int it is.
    // STOK and FINANS stand for the modules of the sibling programs that share a company database;
    // this program only sets them to 1 on the first rows.
    c.add(table("USER", {identity("USERID"),       text("KODU", 15),     text("ADI", 30),
                         text("GOREVI", 15),       text("DEPT", 15),     loginPassword("SIFRESI"),
                         smallint("YETKISI"),      text("DIL", 15),      text("GRUBU", 15),
                         flag("YGRUBU"),           text("SKODU", 10),    integer("SUBEID"),
                         text("FIRMA", 255),       integer("UCRETY"),    integer("IKPY"),
                         integer("PERSONEL"),      smallint("MUHASEBE"), smallint("ETS"),
                         smallint("ETSGIRISIZNI"), smallint("RAPORLAR"), smallint("SHIFTUSER"),
                         integer("DEPOID"),        smallint("STOK"),     smallint("FINANS")}));

    // FORM is wider than a caption: the menu row of a screen is the caption + " Menu".
    c.add(table("USERD", {identity("USERDID"), integer("USERID"), text("FGRUBU", 15), text("KODU", 15),
                          text("FORM", 60), flag("LISTE"), flag("EKLE"), flag("YENILE"), flag("SIL"),
                          flag("SEC"), flag("COGALT"), flag("YAZDIR"), flag("DETAY"), flag("RAPOR")}));

    // No primary-key list is given, so createStatements emits no PRIMARY KEY clause; the only key
    // is whatever the dialect's identity column declares. TARIH and SAAT are both datetime
    // columns.
    c.add(table("ERISIM", {identity("ERISIMID"), integer("USERID"), integer("SUBEID"), datetime("TARIH"),
                           datetime("SAAT"), text("STATU", 1)}));

    // The single column is both the primary key and the unique index IX_TAKVIM, so each value can
    // appear at most once. The index is created with IF NOT EXISTS right after the table.
    c.add(table("TAKVIM", {datetime("TARIH", NotNull)}, {"TARIH"}, {{"IX_TAKVIM", {"TARIH"}, true}}));

    // Keyed by FORMADI, which also gets the unique index IX_FORMLAR. Text widths are in characters
    // and go to the dialect's textType. The memo columns take the dialect's memo type and have no
    // width.
    c.add(table("FORMLAR",
                {text("FORMADI", 50, NotNull),
                 text("CAPTION", 50),
                 smallint("WSTATE"),
                 integer("MAXKAYIT"),
                 text("LBASLIK", 50),
                 text("KBASLIK", 50),
                 text("DBASLIK", 50),
                 integer("WIDTH"),
                 integer("HEIGHT"),
                 smallint("LGIRIS"),
                 smallint("DGIRIS"),
                 text("TARIHALANI", 15),
                 text("TABALAN", 15),
                 integer("TABGENISLIK"),
                 text("TABSQL", 250),
                 memo("ETIKETLER"),
                 text("TABS", 150),
                 text("ETABLENAME", 50),
                 text("ECOLUMNS", 100),
                 text("EORDER", 15),
                 memo("FSCRIPT"),
                 text("ZORUNLUALAN", 100),
                 integer("TASARIMAKTIF"),
                 integer("KAYITSAYFASIAKTIF"),
                 text("DETAYTABLO", 30),
                 text("DETAYKEY", 30),
                 text("MASTERKEY", 30),
                 memo("SCRIPTEVENTS"),
                 text("CLASSNAME", 50),
                 integer("KAYITAKTIF"),
                 text("EFILTER", 150)},
                {"FORMADI"}, {{"IX_FORMLAR", {"FORMADI"}, true}}));

    // FORMDETAYID is a NotNull integer, not an identity, so whoever inserts a row must supply the
    // number. FORMADI matches a FORMLAR row by value only, since no foreign key is declared.
    c.add(table("FORMDETAY",
                {integer("FORMDETAYID", NotNull),
                 text("FORMADI", 50, NotNull),
                 text("SAHIBI", 50),
                 text("TABLOADI", 50),
                 text("ALANADI", 50),
                 text("ALANTIPI", 25),
                 integer("ALANUZUNLUK"),
                 text("ALANETIKETI", 100),
                 integer("ETIKETUZAKLIGI"),
                 integer("UST"),
                 integer("SOL"),
                 integer("YUKSEKLIK"),
                 integer("GENISLIK"),
                 flag("GORUNUR"),
                 integer("SIRALAMA"),
                 text("LTABLOSQL", 255),
                 text("LLISTEALANI", 50),
                 text("LKEYALANI", 50),
                 text("SECIMLISTESI", 255),
                 text("OBJEADI", 100),
                 text("CLASSNAME", 100),
                 text("PARENT", 100)},
                {"FORMDETAYID"}, {{"IX_FORMDETAY", {"FORMDETAYID"}, true}}));

    // The primary-key list is empty; MENUID is made unique through IX_TDMENU on top of whatever
    // the identity definition declares. USTMENU is a plain integer with no declared reference.
    c.add(table("TDMENU",
                {identity("MENUID"), text("FORMADI", 50), text("CAPTION", 200), integer("USTMENU"),
                 text("TUR", 15), text("KOMUT", 200)},
                {}, {{"IX_TDMENU", {"MENUID"}, true}}));

    // Same pattern as TDMENU: an identity column with no key list, plus a unique index on that
    // column.
    c.add(table("TDCONNSTR",
                {identity("TDCONNSTRID"), text("DEFAULTSTR", 250), text("CONNSTR", 250), text("ADI", 50),
                 text("DBNAME", 50)},
                {}, {{"IX_TDCONNSTR", {"TDCONNSTRID"}, true}}));

    // Neither a key list nor an index is given; the identity column alone sets the rows apart.
    c.add(table("LANGCAPT", {identity("LANGID"), text("FORMNAME", 255), text("COMPNAME", 50),
                             text("CAPTION", 50), text("LANG1", 50), text("LANG2", 50), text("LANG3", 50),
                             text("LANG4", 50), text("LANG5", 50)}));

    // Translations; they live in the separate translations database.
    c.add(table("LANGCODE", {text("LANGCODE", 3, NotNull), text("LANGNAME", 20)}, {"LANGCODE"}));
    // LANGSENTID is a supplied integer key, not an identity, so a caller must choose each number
    // before inserting.
    c.add(table(
        "LANGSENT",
        {integer("LANGSENTID", NotNull), text("FORMNAME", 50), text("COMPNAME", 50), text("LANGSENT", 255)},
        {"LANGSENTID"}));
    // LANGSENTID and LANGCODE point at the tables above by value only. With no foreign keys
    // declared, ensureTables has no ALTER TABLE step for this table even on PostgreSQL.
    c.add(table("LANGSENTD", {identity("LANGSENTDID"), integer("LANGSENTID"), text("LANGCODE", 3),
                              text("TRANSLATION", 500), integer("CTYPE")}));
}

} // namespace personel
