/*
 * Declares the payroll schema to a SchemaCatalogue. It covers the kind catalogues for work time
 * and pay items, payroll types and code lists, and the parameter rows that set rates and limits
 * for a company, year, payroll type and month range, together with their work-time and
 * standard-item rows. It also covers the payroll row PBORDRO with its work-time and item rows.
 * registerPayrollTables is the one entry point and adds the catalogue, parameter and payroll
 * tables in that order. The tables are tied together by id columns that queries join on, such as
 * PBORDROMESAI.MESAIID to PMESAI.MOTOID; only PBORDRO declares a foreign key.
 */
#include "payroll/PayrollTables.h"

#include "services/SchemaCatalogue.h"

namespace personel {

namespace {

using namespace schema;

// A parameter row holds the rates and limits for a company, year and payroll type from month AY
// through AYBITIS. PARAMMESAI and PARAMEKLER refer to it by PARAMETREID, and the repository reads
// them once per month run while a SharedRows guard lives.
void registerParameterTables(SchemaCatalogue& c)
{
    // The income-tax brackets come as GVLIMIT and GVORAN pairs numbered 1 to 6, with the sixth
    // pair declared after the fifth rate. The employee and employer premium rates are separate
    // real columns, while the four stored rate totals are integers. HAZINEINDPUAN is the only
    // column of this table with a default.
    c.add(table("PPARAMETRE",
                {
                    // scope: one row per company, year, payroll type and month range
                    identity("PARAMETREID"),
                    integer("FIRMAID"),
                    integer("YIL"),
                    smallint("AY"),
                    smallint("AYBITIS"),
                    text("BORDROTIPI", 15),
                    // working time and wages
                    smallint("CALGUNU"),
                    real("CALSAATI"),
                    real("AUBUYUK"),
                    real("AUKUCUK"),
                    real("AGITUTAR"),
                    // social security and unemployment; the V columns are the employer's share
                    real("SSKTABAN"),
                    real("SSKTAVAN"),
                    integer("TEHLIKESINIFI"),
                    text("TEHLIKEDURUMU", 10),
                    real("SSKISKAZA"),
                    real("SSKISKAZAV"),
                    real("SSKANALIK"),
                    real("SSKANALIKV"),
                    real("SSKHASTALIK"),
                    real("SSKHASTALIKV"),
                    real("SSKHASTALIKCIRAK"),
                    real("SSKHASTALIKCIRAKV"),
                    real("SSKMALULYAS"),
                    real("SSKMALULYASV"),
                    real("SGDP"),
                    real("SGDPV"),
                    real("ISSIZLIK"),
                    real("ISSIZLIKV"),
                    // stored rate totals; the calculation adds up the components itself
                    integer("SSKISCIY"),
                    integer("SSKISVEY"),
                    integer("ISSISCIY"),
                    integer("ISSISVY"),
                    // taxes
                    real("DAMGAVERGISI"),
                    real("GVLIMIT1"),
                    real("GVLIMIT2"),
                    real("GVLIMIT3"),
                    real("GVLIMIT4"),
                    real("GVLIMIT5"),
                    real("GVORAN1"),
                    real("GVORAN2"),
                    real("GVORAN3"),
                    real("GVORAN4"),
                    real("GVORAN5"),
                    real("GVLIMIT6"),
                    real("GVORAN6"),
                    real("GVOZELINDIRIM"),
                    real("GVSAKATLIK1"),
                    real("GVSAKATLIK2"),
                    real("GVSAKATLIK3"),
                    real("HAYATSPRIMI"),
                    real("EKVERGIMUAF"),
                    flag("SYISTENCIKAN"),
                    // minimum-wage income-tax and stamp-duty exemptions instead of the allowance
                    flag("AUISTISNA"),
                    // points of the Treasury incentive of law 5510 on the employer premium
                    withDefault(real("HAZINEINDPUAN"), "5"),
                    // Northern Cyprus personal allowances, percent of a twelfth of the yearly allowance
                    real("KKTCYERLIVERGIIND"),
                    real("KKTCYABANCIVERGIIND"),
                    real("KKTCYILLIKMUAFIYET"),
                    real("KKTCESINDIRIMI"),
                    real("KKTCNAFAKAIND"),
                    real("KKTCKUCUKCOCUKIND"),
                    real("KKTCORTACOCUKIND"),
                    real("KKTCBUYUKCOCUKIND"),
                    real("KKTCCOCUK3IND"),
                    real("KKTCCOCUK4IND"),
                    real("KKTCYASLILIKIND"),
                    real("KKTCYARISAKATLIKIND"),
                    real("KKTCTAMSAKATLIKIND"),
                }));

    // The calculation takes the multiplier from here, not from the work-kind catalogue.
    c.add(table("PARAMMESAI", {identity("PARAMMESAIID"), integer("PARAMETREID"), integer("MESAIID"),
                               real("KATSAYI"), real("GUN"), real("SAAT")}));

    // The standard items of a parameter row: each names a pay item by EKID with a gross TUTAR and
    // a NETTUTAR, and PayrollRepository::standardItems returns them in their order.
    c.add(table("PARAMEKLER", {identity("PARAMEKID"), integer("PARAMETREID"), integer("EKID"), real("TUTAR"),
                               real("NETTUTAR")}));
}

// Except for the group detail rows, the catalogue tables key on a given integer or text marked
// NotNull rather than an identity, so a row's id is chosen when the row is added. PBORDROMESAI and
// PARAMMESAI refer to PMESAI through MESAIID, and PBORDROEKLER and PARAMEKLER refer to PEKLER
// through EKID.
void registerCatalogueTables(SchemaCatalogue& c)
{
    // The base flags are multiplied into the sums, so they stay numbers rather than bits.
    c.add(table("PMESAI",
                {integer("MOTOID", NotNull), text("MKODU", 10), text("MADI", 50), text("MTURU", 15),
                 smallint("KVERGI"), smallint("KDVERGI"), smallint("KSSK"), smallint("KISS"), real("KATSAYI"),
                 flag("GUNLUK"), smallint("UIZN"), flag("IZIN")},
                {"MOTOID"}));

    // KATSAYI sets the sign of an item: readPayrollSheet prints an item whose KATSAYI is below
    // zero as a negative amount. TUTAR and NETTUTAR here belong to the item itself and are
    // separate from the amounts per parameter row kept in PARAMEKLER.
    c.add(table("PEKLER",
                {
                    integer("EKOTOID", NotNull),
                    text("EKKODU", 10),
                    text("EKADI", 50),
                    smallint("KVERGI"),
                    smallint("KDVERGI"),
                    smallint("KSSK"),
                    smallint("KISS"),
                    real("KATSAYI"), // +1 payment, -1 deduction
                    real("TUTAR"),
                    real("NETTUTAR"),
                    real("MAASORAN"),
                    flag("BRUTMU"),
                    flag("GUNLUK"),
                    flag("KIDEMEYILINAORANLI"),
                    text("GRUP", 15),
                    flag("IPTAL"),
                    flag("IHBAR"),
                    flag("IKRAMIYE"),
                    flag("SENDIKAAIDATI"),
                    text("GECERLIAYLAR", 50), // ",6,12," - every month number between commas
                    text("BANKAKODU", 1),
                },
                {"EKOTOID"}));

    // The KKTC rates are copied into the personnel card when a type is chosen there.
    c.add(table("BORDROTIPI",
                {text("BORDROTIPI", 15, NotNull), real("KKTCSSISCIORAN"), real("KKTCSSISVORAN"),
                 real("KKTCIHTISCIORAN"), real("KKTCIHTISVORAN")},
                {"BORDROTIPI"}));

    // CZAMANI is a one-column code list keyed on its own text.
    c.add(table("CZAMANI", {text("CZAMANI", 15, NotNull)}, {"CZAMANI"}));

    // Read by no calculation; a plain code list.
    c.add(table("SYARDIM", {text("SYARDIM", 15, NotNull), text("ACIKLAMA", 100)}, {"SYARDIM"}));
    // The captions give the table and its two columns their display titles.
    c.setCaptions("SYARDIM", "Sosyal Yardım", {{"SYARDIM", "Sosyal Yardım Kodu"}, {"ACIKLAMA", "Açıklama"}});

    // PEKLERGRUP names a group under a given integer id. Its detail rows carry a PEKLERGRUPID and
    // a PEKID with a fixed amount, a wage ratio and two flags, and they use an identity key
    // because one group has many of them.
    c.add(table("PEKLERGRUP", {integer("PEKLERGRUPID", NotNull), text("PEKLERGRUPADI", 255)},
                {"PEKLERGRUPID"}));

    c.add(table("PEKLERGRUPDETAY", {identity("PEKLERGRUPDETAYID"), integer("PEKLERGRUPID"), integer("PEKID"),
                                    real("SABITTUTAR"), real("MAASORAN"), flag("GUNORAN"), flag("BRUT")}));
}

// The payroll row and its children: PBORDROMESAI and PBORDROEKLER carry BORDROID with an index on
// it, since each read of a payroll's work time or items filters by that column.
void registerPayrollRowTables(SchemaCatalogue& c)
{
    // BORDROID is a given integer key, not an identity, so the code that creates a payroll
    // supplies it. The unique index over SICILID, YIL and AY makes a second payroll for the same
    // person and month fail at insert. The foreign key ties SICILID to the SICILID of PSICIL.
    c.add(table("PBORDRO",
                {
                    // identity and the copy of the personnel card taken at initialisation
                    integer("BORDROID", NotNull),
                    integer("SICILID"),
                    integer("PFIRMAID"),
                    smallint("YIL"),
                    smallint("AY"),
                    text("ADI", 50),
                    text("SOYADI", 50),
                    text("SICILNO", 20),
                    text("DEPT", 100),
                    integer("UNVANID"),
                    text("GOREVI", 25),
                    text("BORDROTIP", 15),
                    datetime("ISEGIRIS"),
                    datetime("ISTENAYRILIS"),
                    real("UCRET"),
                    text("UCRETTIP", 5),
                    text("UCRETSTATU", 10),
                    real("GRUCRET"),
                    // days
                    real("CALGUN"),
                    real("SSKESASGUN"),
                    real("CALESASGUN"),
                    real("VERESASGUN"),
                    real("SSKGUN"),
                    real("UIGUN"),
                    real("KGUN"),
                    smallint("EGSAYI"),
                    text("EKSIKGUNSEBEB", 50),
                    integer("EGSAYI2"),
                    integer("EGSAYI3"),
                    integer("EGSAYI4"),
                    text("EKSIKGUNSEBEB2", 2),
                    text("EKSIKGUNSEBEB3", 2),
                    text("EKSIKGUNSEBEB4", 2),
                    // wage
                    real("AYLIKBRUT"),
                    real("AYLIKBRUT2"),
                    real("GUNLUKBRUT"),
                    real("SAATLIKBRUT"),
                    // earnings and bases
                    real("MKAZANC"),
                    real("EKKAZANC"),
                    real("TKAZANC"),
                    real("SSKMATRAHUCRET"),
                    real("SSKMATRAHEK"),
                    real("SSKMATRAHN"),
                    real("SSKMATRAHUIZN"),
                    real("SSKMATRAH"),
                    real("ISSMATRAH"),
                    real("DVMATRAH"),
                    real("GVMATRAH"),
                    // social-security base above the ceiling, carried over two months
                    real("ARTMATRAH"),
                    real("ARTMATRAHKUL"),
                    real("BIRAYONCDVR"),
                    real("BIRAYONCDVRKUL"),
                    real("IKIAYONCDVR"),
                    real("IKIAYONCDVRKUL"),
                    // social security
                    real("SSKISCIY"),
                    real("SSKISVEY"),
                    real("SSKISVEYUIZN"),
                    real("SSKISCI"),
                    real("SSKISVE"),
                    real("SSKTOPLAM"),
                    real("SSKISCIN"),
                    real("SSKISVEN"),
                    real("SSKTOPLAMN"),
                    real("SSKISCIUIZN"),
                    real("SSKISVEUIZN"),
                    real("SSKTOPLAMUIZN"),
                    real("SSKISVEINDSIZ"),
                    integer("SSKINDORAN"), // null when no incentive applied
                    real("SSKINDTUTAR"),
                    // unemployment insurance (the provident fund in KKTC mode)
                    real("ISSISCIY"),
                    real("ISSISVY"),
                    real("ISSISCI"),
                    real("ISSISVE"),
                    real("ISSIZLIKTOPLAM"),
                    // stamp duty
                    real("DVBINDE"),
                    real("DVTOPLAM"),
                    // income tax
                    real("GVINDIRIM"),
                    real("HAYATSIND"),
                    real("HAYATSIND2"),
                    real("HAYATSIND2BRUT"),
                    real("EKMUAFIYET"),
                    flag("SAGLIKIND"),
                    real("KUMDEVIR"),
                    real("GVMATRAH1"),
                    real("GVMATRAH2"),
                    real("GVMATRAH3"),
                    real("GVMATRAH4"),
                    real("GVMATRAH5"),
                    real("GVDILIM1Y"),
                    real("GVDILIM2Y"),
                    real("GVDILIM3Y"),
                    real("GVDILIM4Y"),
                    real("GVDILIM5Y"),
                    real("GVTOPLAMINDSIZ"),
                    real("AGIT"),
                    real("AGIORAN"),
                    real("GVTOPLAM"),
                    // minimum-wage exemptions: GVTOPLAM and DVTOPLAM stay what is paid
                    real("AUKUMMATRAH"),
                    real("AUGVISTISNA"),
                    real("AUDVISTISNA"),
                    real("DVTOPLAMISTSIZ"),
                    real("HAZINEINDTUTAR"),
                    // deductions and payment
                    real("TKESINTI"),
                    real("NETUCRET"),
                    real("ONCEKIBORC"),
                    real("ONCEKIBORC2"),
                    real("ONCEKIBORC3"),
                    real("ONCEKIBORC4"),
                    real("ONCEKIBORC5"),
                    real("ONCEKIBORC6"),
                    real("ONCEKIBORC7"),
                    real("ONCEKIAVANS"),
                    real("YUVARLAMA"),
                    real("NETODENEN"),
                    real("GNETODENEN"),
                    // Northern Cyprus personal deductions
                    real("KKTCNETSAFIKAZANC"),
                    real("KKTCOZELINDIRIM"),
                    real("KKTCKISISELINDIRIM"),
                    real("KKTCESINDIRIMI"),
                    real("KKTCNAFAKAINDIRIMI"),
                    real("KKTCCOCUKINDIRIMI"),
                    real("KKTCYASLILIKINDIRIMI"),
                    real("KKTCSAKATLIKINDIRIMI"),
                    real("KKTCVERGIMATRAHI"),
                },
                {"BORDROID"},
                // a person's payrolls and a company's month are what every screen and batch reads;
                // one payroll per employee and month, kept by the database against concurrent runs
                {{"UX_PBORDRO_SICILDONEM", {"SICILID", "YIL", "AY"}, true},
                 {"IX_PBORDRO_FIRMA", {"PFIRMAID", "YIL", "AY"}, false}},
                {{"FK_PBORDRO_PSICIL", {"SICILID"}, "PSICIL", {"SICILID"}}}));

    // The key column carries the table's own name, and readPayrollSheet orders a payroll's work
    // time by it.
    c.add(table("PBORDROMESAI",
                {identity("PBORDROMESAI"), integer("BORDROID"), integer("MESAIID"), real("GUN"), real("SAAT"),
                 real("RGUN")},
                {}, {{"IX_PBORDROMESAI_BORDRO", {"BORDROID"}, false}}));

    // TUTAR is the gross; net-paid items are grossed up into it from NETTUTAR.
    c.add(table(
        "PBORDROEKLER",
        {identity("PBORDROEKID"), integer("BORDROID"), integer("EKID"), real("TUTAR"), real("NETTUTAR")}, {},
        {{"IX_PBORDROEKLER_BORDRO", {"BORDROID"}, false}}));
}

} // namespace

// Each of the three helpers adds its tables to the same catalogue passed in here.
void registerPayrollTables(SchemaCatalogue& c)
{
    registerCatalogueTables(c);
    registerParameterTables(c);
    registerPayrollRowTables(c);
}

} // namespace personel
