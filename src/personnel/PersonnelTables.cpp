/*
 * Declares the personnel subsystem's tables and column captions to the schema catalogue:
 * companies, departments, titles with monthly budget columns, the personnel card and its history,
 * and side tables for training, languages, vaccinations, the agenda, performance evaluation, the
 * cost ledger, insurance and staff assets. Helpers build the long column lists. titleColumns and
 * titleCaptions generate the 96 month columns and their captions from the same eight prefixes,
 * personnelCardColumns gives the card, and historyColumns picks 46 card columns by name so that
 * PSICESKI shares their types. registerPersonnelTables calls the helpers and adds each table in
 * turn.
 */
#include "PersonnelTables.h"

#include "services/SchemaCatalogue.h"

namespace personel {

namespace {

using namespace schema;

// The title budget keeps one float column per month: PREFIX01 (January) to PREFIX12 (December).
void addMonthColumns(QList<ColumnDef>& columns, const QString& prefix)
{
    // The 01..12 suffix is built the same way as in monthColumn of the personnel cards code. So
    // the M01..M12 declared here are the columns that titleTotal and copyJanuary read and write.
    for (int month = 1; month <= 12; ++month)
        columns << real(prefix + QString::number(month).rightJustified(2, u'0'));
}

// The column list of PUNVAN: five identifying columns, then twelve floats for each of eight
// quantities.
QList<ColumnDef> titleColumns()
{
    // UNVANID is the key column and is what PSICIL.UNVANID holds. DEPTKODU has the same 5
    // characters as PDEPARTMAN.DEPKODU.
    QList<ColumnDef> columns = {integer("UNVANID", NotNull), text("UNVANKODU", 15), text("UNVANADI", 50),
                                text("UNVANADIENG", 100), text("DEPTKODU", 5)};
    // The prefixes follow the order of titleQuantities. Eight prefixes of twelve months add 96
    // float columns to the five above, 101 in all.
    for (const char* prefix : {"M", "P", "ISC", "ISV", "GV", "DV", "MIN", "MAX"})
        addMonthColumns(columns, QString::fromLatin1(prefix));
    return columns;
}

// One caption per month column: "Bütçe Maaş Ocak" for M01.
QList<std::pair<QString, QString>> titleCaptions()
{
    // These five captions cover the leading non-month columns of titleColumns.
    QList<std::pair<QString, QString>> captions = {{"UNVANID", "Ünvan No"},
                                                   {"UNVANKODU", "Ünvan Kodu"},
                                                   {"UNVANADI", "Ünvan Adı"},
                                                   {"UNVANADIENG", "İngilizce Ünvan Adı"},
                                                   {"DEPTKODU", "Departman"}};
    // The same eight prefixes as titleColumns, each paired with the caption that titleQuantities
    // also shows for the quantity.
    const std::pair<const char*, const char*> prefixes[] = {
        {"M", "Bütçe Maaş"},     {"P", "Çalışan Pers."},  {"ISC", "SGK İşçi"},   {"ISV", "SGK İşveren"},
        {"GV", "Gelir Vergisi"}, {"DV", "Damga Vergisi"}, {"MIN", "En Az Maaş"}, {"MAX", "En Çok Maaş"}};
    // Indexed by month - 1, so January, Ocak, sits at index 0.
    const char* const months[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                  "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    // Example: prefix ISC and month 3 give the pair (ISC03, "SGK İşçi Mart"). The two loops yield
    // 96 pairs, one for each month column.
    for (const auto& [prefix, caption] : prefixes)
        for (int month = 1; month <= 12; ++month)
            captions.append({QString::fromLatin1(prefix) + QString::number(month).rightJustified(2, u'0'),
                             QString::fromUtf8(caption) + u' ' + QString::fromUtf8(months[month - 1])});
    // 5 + 96 = 101 captions, one for each column of titleColumns.
    return captions;
}

// Grouped by subject under short headings; the grouping is only for reading, and the list itself
// is flat.
QList<ColumnDef> personnelCardColumns()
{
    // The order here is PSICIL's column order, and the types matter beyond this table.
    // historyColumns copies them into PSICESKI. FIRMA holds a PFIRMA.FIRMAID, UNVANID a
    // PUNVAN.UNVANID and DEPT a 5-character PDEPARTMAN.DEPKODU; these three are what the delete
    // guards count against before a company, title or department is removed.
    return {
        // identity, employment and status
        integer("SICILID", NotNull),
        text("SICILNO", 15),
        text("BORDROTIPI", 15),
        text("ADI", 50),
        text("SOYADI", 50),
        text("CINSIYETI", 5),
        integer("FIRMA"),
        text("DEPT", 5),
        integer("UNVANID"),
        text("GOREVI", 25),
        text("GRUBU", 25),
        text("MESLEK", 50),
        datetime("ISEGIRIS"),
        datetime("ISTENAYRILIS"),
        datetime("GRUBAGIRIS"),
        datetime("BUNYEGIRISTARIHI"),
        // The card treats it as a 16-bit flag, but the upgrade adds it as INTEGER; keep the wider one.
        integer("CALISIYOR"),
        flag("AKTIF"),
        text("DURUMU", 50),
        integer("SUBEID"),
        integer("YERID"),
        text("SERVISKODU", 30),
        text("BINISYERI", 15),
        text("LOJMAN", 10),
        text("CZAMANI", 15),
        text("PDKSNO", 20),
        text("PDKSKARTNO", 30),
        text("GOREVYERI", 70),
        text("GOREVALANI", 70),
        integer("YETKISEVIYE"),
        sentPassword("WEBSIFRE"),
        text("KARALISTE", 255),
        text("SGKMESLEK", 10),
        text("ISKURMESLEK", 10),
        // pay and tax
        real("UCRET"),
        text("UCRETDVZ", 15),
        text("UCRETTIPI", 5),
        text("UCRETSTATUSU", 10),
        smallint("AYINMAASGUNU"),
        text("ODEMESEKLI", 10),
        text("VERGISINIFI", 10),
        text("SIGORTASTATUSU", 10),
        real("KUMULATIFVM"),
        real("KUMULATIFVT"),
        real("HAYATSIGORTA"),
        real("VERGIINDTUTAR"),
        real("EKMALIYET"),
        flag("AGHESAPLA"),
        flag("AGIES"),
        smallint("AGICCK"),
        flag("OZURLUHESAPLANSIN"),
        flag("YASHESAPLANSIN"),
        integer("OZURLUORAN"),
        integer("YASORAN"),
        text("SAKATLIK", 5),
        text("SENDIKA", 20),
        text("SENDIKALEKGELIR", 30),
        real("ILKUCRET"),
        real("ONCEKIUCRETI"),
        datetime("UCRETDEGISTARIHI"),
        smallint("KIRAMI"),
        real("KIRAUCRETI"),
        text("EKKESINTI", 255),
        smallint("YACCK"),
        // bank and accounting
        text("BANKASUBE", 50),
        text("BANKAHESAP", 50),
        text("BANKAKODU", 50),
        text("CARIKODU", 40),
        text("ETSCARIKODU", 40),
        real("KESINTICARIKODU"),
        real("KESINTIMUHKODU"),
        text("VERGIKNO", 50),
        text("VERGIDAIRESI", 30),
        // social security declaration codes
        text("SSKNO", 20),
        text("EBBELGETURU", 50),
        text("EBKANUN", 5),
        text("EBICN", 2),
        text("EBGG", 4),
        text("EBCG", 4),
        text("EK2ICN", 15),
        text("ISKURICN", 5),
        // identity papers and civil registry
        text("TCKIMLIKNO", 11),
        text("KIMLIKTURU", 20),
        text("SERINO", 15),
        text("CUZDANNO", 15),
        text("BABAADI", 50),
        text("ANAADI", 50),
        text("ANNEKIZLIKSOYADI", 30),
        text("ONCEKISOYADI", 50),
        text("DOGUMYERI", 50),
        datetime("DOGUMTARIHI"),
        text("MEDENIHALI", 6),
        datetime("EVLILIKTARIHI"),
        text("KANGRUBU", 10),
        text("UYRUGU", 10),
        smallint("YABANCIMI"),
        text("DINI", 10),
        text("IL", 15),
        text("ILCE", 20),
        text("MAHALLEKOY", 20),
        text("CILTNO", 8),
        text("AILESIRANO", 8),
        text("SIRANO", 8),
        text("VERILDIGIYER", 15),
        text("VERILISNEDENI", 15),
        text("KAYITNO", 10),
        datetime("VERILISTARIHI"),
        text("PASAPORT", 20),
        // contact
        text("ADRES1", 50),
        text("ADRES2", 50),
        text("ADRES3", 50),
        text("PKODU", 50),
        text("ADRESIL", 15),
        text("TEL1", 20),
        text("TEL2", 20),
        text("CEP", 20),
        text("FAX", 20),
        text("EMAIL", 50),
        text("ACILKISI1", 50),
        text("ACILTEL1", 25),
        text("ACILKISI2", 50),
        text("ACILTEL2", 25),
        // education, background and application
        text("OGRENIM", 20),
        text("YABANCIDIL", 30),
        text("OKUL", 50),
        text("FAKULTE", 50),
        text("BOLUM", 50),
        datetime("OKULBASLAMA"),
        datetime("OKULMEZUNIYET"),
        real("OKULMEZUNDERECE"),
        text("OKULBELGETURU", 20),
        text("ONCEISADI", 50),
        text("ONCEISADRES", 50),
        text("ONCEISTEL", 50),
        text("ONCEISREF", 50),
        text("ONCEISGOREV", 15),
        text("EHLIYET", 10),
        text("ASKERLIK", 10),
        text("ASKERLIKDURUMNEDENI", 30),
        datetime("EMEKLILIKTARIHI"),
        text("BASPOZISYON", 15),
        text("BASVURUNO", 20),
        datetime("BASVURUTARIH"),
        text("BASVURUNEDENI", 50),
        // personal details and free codes
        text("ELBISEBEDEN", 15),
        text("AYAKKABINO", 15),
        text("GOMLEKBEDEN", 5),
        text("PANTBEDEN", 5),
        real("BOY"),
        real("KILO"),
        integer("SIGARAICIYOR"),
        text("ALERJI", 120),
        text("EKKOD1", 20),
        text("EKKOD2", 20),
        text("EKKOD3", 20),
        text("EKKOD4", 20),
        text("EKKOD5", 20),
        // foreign staff permits
        datetime("SEZISBASTARIH"),
        datetime("VIZBASTARIH"),
        datetime("VIZBITISTARIH"),
        text("ITNO", 20),
        text("ITVNEDEN", 80),
        datetime("ITBASTARIH"),
        datetime("ITBITTARIH"),
        // notice and severance figures
        real("KIDEMDEVREDENGUN"),
        real("KIDEMYIL"),
        real("BRUTUCRET"),
        real("KIDEMBRUT"),
        real("KIDEMDV"),
        real("KIDEMNET"),
        real("IHBARGUN"),
        real("IHBARBRUT"),
        real("IHBARGV"),
        real("IHBARDV"),
        real("IHBARNET"),
        // Northern Cyprus mode
        smallint("KKTCKUCUKCOCUK"),
        smallint("KKTCORTACOCUK"),
        smallint("KKTCBUYUKCOCUK"),
        real("KKTCSSISCIORAN"),
        real("KKTCSSISVEORAN"),
        real("KKTCIHTISCIORAN"),
        real("KKTCIHTISVEORAN"),
        flag("KKTCYASLILIK"),
        flag("KKTCYARISAKATLIK"),
        flag("KKTCTAMSAKATLIK"),
        real("KKTCISVERENORAN"),
        text("KKTCIHTNO", 20),
        flag("KKTCYERLIMUAFIYET"),
        flag("KKTCYABANCIMUAFIYET"),
        flag("KKTCESINDIRIMI"),
        flag("KKTCESCALISIYOR"),
        flag("KKTCNAFAKAINDIRIMI"),
        datetime("KKTCCALISMAIZINBAS"),
        datetime("KKTCCALISMAIZINBIT"),
        text("KKTCIZINDURUM", 50),
    };
}

// History snapshots copy card columns one to one, so they must keep the card's types.
QList<ColumnDef> historyColumns(const QList<ColumnDef>& card)
{
    // Forty-six card columns, listed in the order PSICESKI gets them. Each must match a card
    // column name exactly.
    static const char* const names[] = {
        "SICILID",       "BORDROTIPI",   "ADI",        "SOYADI",       "GOREVI",        "GRUBU",
        "UCRET",         "UCRETDVZ",     "UCRETTIPI",  "UCRETSTATUSU", "ISEGIRIS",      "ISTENAYRILIS",
        "UNVANID",       "DEPT",         "EBICN",      "EBGG",         "EBCG",          "EK2ICN",
        "ISKURICN",      "ADRES1",       "ADRES2",     "ADRES3",       "ADRESIL",       "ACILKISI1",
        "ACILTEL1",      "ACILKISI2",    "ACILTEL2",   "TEL1",         "TEL2",          "FAX",
        "CEP",           "TCKIMLIKNO",   "BABAADI",    "ANAADI",       "KANGRUBU",      "UYRUGU",
        "MEDENIHALI",    "ONCEKISOYADI", "GOREVYERI",  "GOREVALANI",   "SEZISBASTARIH", "VIZBASTARIH",
        "VIZBITISTARIH", "ITVNEDEN",     "ITBASTARIH", "ITBITTARIH",
    };
    // The snapshot's own identity key comes first, so the table has 47 columns when every name is
    // found.
    QList<ColumnDef> columns = {identity("PSICESKIID")};
    for (const char* name : names) {
        // The names are Latin-1 literals, and the compare below is exact and case-sensitive.
        const QString wanted = QString::fromLatin1(name);
        // A linear search over the card for each name. It runs once, when the tables are
        // registered.
        for (const ColumnDef& c : card)
            if (c.name == wanted) {
                // A copy, so clearing notNull leaves the card's own definition unchanged.
                ColumnDef copy = c;
                // Cleared so that SICILID, which is NotNull on the card, may be null in a
                // snapshot. Every other attribute of the card column is kept.
                copy.notNull = false;
                columns << copy;
                // The first match wins. A name with no card column is skipped without error, which
                // leaves the history table narrower.
                break;
            }
    }
    // Returned in the order of names, not in the card's order.
    return columns;
}

} // namespace

// Adds each table to the catalogue, with its captions right after it where it has any. PSICIL's
// column list is built once into card and reused for PSICESKI.
void registerPersonnelTables(SchemaCatalogue& c)
{
    // Companies (employers); one database holds several.
    c.add(table("PFIRMA", {identity("FIRMAID"),
                           text("KISAADI", 15),
                           text("UNVAN", 150),
                           text("YETKILI", 50),
                           text("GM", 50),
                           text("MM", 50),
                           text("PM", 50),
                           text("ADRES1", 100),
                           text("ADRES2", 100),
                           text("ADRES3", 100),
                           text("PKODU", 15),
                           text("ILCE", 15),
                           text("IL", 15),
                           text("ILKODU", 5),
                           text("TEL1", 20),
                           text("TEL2", 20),
                           text("TEL3", 20),
                           text("FAX", 50),
                           text("EMAIL", 80),
                           text("WEB", 50),
                           text("VD", 30),
                           text("VDNO", 20),
                           text("BANKASUBESI", 50),
                           text("BANKAHESAP", 50),
                           text("BANKAYETKILI", 50),
                           text("BANKATEL", 20),
                           text("TICSICILNO", 30),
                           text("SSKSICILNO", 25),
                           text("SSKCD", 10),
                           text("SSKMUDURLUK", 30),
                           text("BOLGECAL", 30),
                           text("BOLGECALNO", 20),
                           text("MMADI", 50),
                           text("MMSICILNO", 50),
                           text("MMARACINO", 50),
                           datetime("KURULUS"),
                           text("KAPSAM", 10),
                           text("CALISMAALANI", 50),
                           text("ISKOLU", 15),
                           text("NACEKODU", 50),
                           smallint("TEHLIKESINIFI"),
                           text("TEHLIKEDURUMU", 10),
                           smallint("CALISMAGUNU"),
                           real("CALISMASAATI"),
                           text("UZAK", 255)}));

    // Covers all 45 PFIRMA columns in their declared order. KISAADI, UNVAN, ADRES1, IL and
    // SSKSICILNO are the fields checkCompanyRequiredFields insists on. KAPSAM, TEHLIKEDURUMU and
    // TEHLIKESINIFI hold the choice values, the last as a smallint, which matches its Choice being
    // marked numeric.
    c.setCaptions("PFIRMA", "Firma",
                  {{"FIRMAID", "Firma No"},
                   {"KISAADI", "Kodu"},
                   {"UNVAN", "Firma Ünvanı"},
                   {"YETKILI", "Yetkili"},
                   {"GM", "Genel Müdür"},
                   {"MM", "Mali Müdür"},
                   {"PM", "Personel Müdürü"},
                   {"ADRES1", "Adres 1"},
                   {"ADRES2", "Adres 2"},
                   {"ADRES3", "Adres 3"},
                   {"PKODU", "Posta Kodu"},
                   {"ILCE", "İlçe"},
                   {"IL", "İl"},
                   {"ILKODU", "İl Kodu"},
                   {"TEL1", "Telefon 1"},
                   {"TEL2", "Telefon 2"},
                   {"TEL3", "Telefon 3"},
                   {"FAX", "Faks"},
                   {"EMAIL", "E-Posta"},
                   {"WEB", "Web"},
                   {"VD", "Vergi Dairesi"},
                   {"VDNO", "Vergi No"},
                   {"BANKASUBESI", "Banka Şubesi"},
                   {"BANKAHESAP", "Banka Hesap No"},
                   {"BANKAYETKILI", "Banka Yetkilisi"},
                   {"BANKATEL", "Banka Telefonu"},
                   {"TICSICILNO", "Ticaret Sicil No"},
                   {"SSKSICILNO", "SGK İşyeri Sicil No"},
                   {"SSKCD", "SGK Kontrol Hanesi"},
                   {"SSKMUDURLUK", "SGK Müdürlüğü"},
                   {"BOLGECAL", "Bölge Çalışma Müdürlüğü"},
                   {"BOLGECALNO", "Bölge Çalışma No"},
                   {"MMADI", "Muhasebeci Adı"},
                   {"MMSICILNO", "Muhasebeci Sicil No"},
                   {"MMARACINO", "Muhasebeci Aracı No"},
                   {"KURULUS", "Kuruluş Tarihi"},
                   {"KAPSAM", "Kapsam"},
                   {"CALISMAALANI", "Çalışma Alanı"},
                   {"ISKOLU", "İş Kolu"},
                   {"NACEKODU", "NACE Kodu"},
                   {"TEHLIKESINIFI", "Tehlike Sınıfı"},
                   {"TEHLIKEDURUMU", "Tehlike Durumu"},
                   {"CALISMAGUNU", "Çalışma Günü"},
                   {"CALISMASAATI", "Çalışma Saati"},
                   {"UZAK", "Uzak Bilgisi"}});

    // Departments; a null or 0 FIRMAID shares the department with every company.
    c.add(table("PDEPARTMAN",
                {text("DEPKODU", 5, NotNull), text("DEPADI", 50), text("DEPMUDURU", 50), text("DEPSEFI", 50),
                 text("DEPADIENG", 50), text("DEPTEMAIL", 50), integer("FIRMAID"), text("MASRAFKODU", 30),
                 text("MUHKODUISCI", 50), text("MUHKODUISV", 50), text("MUHKODUISS", 50),
                 text("CARIMUHKODU", 50)},
                {"DEPKODU"}));

    // One caption for each of the 12 PDEPARTMAN columns. DEPKODU is the text key that PSICIL.DEPT
    // and PUNVAN.DEPTKODU hold. FIRMAID is the column that departmentPickFilter tests.
    c.setCaptions("PDEPARTMAN", "Departman",
                  {{"DEPKODU", "Departman Kodu"},
                   {"DEPADI", "Departman Adı"},
                   {"DEPMUDURU", "Departman Müdürü"},
                   {"DEPSEFI", "Departman Şefi"},
                   {"DEPADIENG", "İngilizce Adı"},
                   {"DEPTEMAIL", "Departman E-Posta"},
                   {"FIRMAID", "Firma"},
                   {"MASRAFKODU", "Masraf Merkezi Kodu"},
                   {"MUHKODUISCI", "SGK İşçi Payı Hesap Kodu"},
                   {"MUHKODUISV", "SGK İşveren Payı Hesap Kodu"},
                   {"MUHKODUISS", "İşsizlik Sigortası Hesap Kodu"},
                   {"CARIMUHKODU", "Cari Hesap Kodu"}});

    // Titles / positions with their monthly headcount and cost budget.
    c.add(table("PUNVAN", titleColumns(), {"UNVANID"}));
    // titleCaptions gives exactly one caption per column that titleColumns declares. A change to
    // the prefixes or to the leading columns therefore has to be made in both.
    c.setCaptions("PUNVAN", "Ünvan", titleCaptions());

    // The personnel card: one row per person and employment in one company. Its department,
    // company and title are not declared as enforced keys: a card without a title or department
    // stores 0 or an empty code (numbers are never null), which a server would refuse.
    const QList<ColumnDef> card = personnelCardColumns();
    // SICILID is the key. The same card list also feeds historyColumns just below, so PSICESKI
    // follows any type change made here.
    c.add(table("PSICIL", card, {"SICILID"}));

    // Earlier employment periods of a person, snapshots of the card.
    c.add(table("PSICESKI", historyColumns(card)));

    // Blacklist of former employees, filled from the card's reason on saving.
    c.add(table("KARALISTE",
                {identity("LISTEID"), integer("SICILID"), text("SEBEBI", 255), text("ADI", 50),
                 text("SOYADI", 50), datetime("ISEGIRIS"), datetime("ISTENAYRILIS"), text("DEPARTMAN", 50),
                 text("GOREVI", 25), text("DOGUMYERI", 50), text("TCKIMLIKNO", 11), integer("FIRMAID"),
                 text("TELEFON", 20), text("CEP", 20), text("ADRES", 50), text("ADRES2", 50), real("UCRET"),
                 text("UCRETTIPI", 5), text("SSKNO", 20)}));

    // Branches (branch mode of the user rights). FIRMAID is text in existing databases; keep it so.
    c.add(table("PSUBE",
                {integer("SUBEID", NotNull), text("FIRMAID", 50), text("KODU", 30), text("ADI", 50),
                 text("TEL", 20), text("FAX", 20), text("GSM", 20), text("YETKILI", 50), text("ADRES", 100),
                 text("IL", 30), text("ULKE", 30)},
                {"SUBEID"}));

    // Training sessions and who attends them.
    c.add(table("PEGITIM",
                {integer("EGITIMID", NotNull), datetime("TARIH"), datetime("SAAT"), integer("SURE"),
                 text("KONU", 255), memo("ICERIK"), text("SORUMLU", 50), text("YER", 50), real("MALIYET")},
                {"EGITIMID"}));
    // Each row holds one SICILID and one EGITIMID, the key columns of PSICIL and PEGITIM, under
    // its own identity EGITIMDID.
    c.add(table("PEGITIMD", {identity("EGITIMDID"), integer("SICILID"), integer("EGITIMID")}));

    // Foreign languages of a person.
    c.add(table("PSICILYABANCIDIL",
                {identity("YABANCIDILID"), integer("SICILID"), text("DILADI", 50), text("SEVIYE", 20),
                 text("READING", 20), text("WRITING", 20), text("LISTENING", 20), text("SPEAKING", 20)}));

    // Vaccination and health-check definitions; AS is the older table of the same content.
    c.add(table("PASI", {integer("PASIID"), text("ASIADI", 50), text("ACIKLAMA", 200)}));
    // AS keys PASIID and requires it. PASI declares PASIID without NotNull and without a key list,
    // and it allows a 200-character ACIKLAMA against the 100 of AS.
    c.add(table("AS", {integer("PASIID", NotNull), text("ASIADI", 50), text("ACIKLAMA", 100)}, {"PASIID"}));

    // Vaccinations and health checks of a person.
    c.add(table("PSICILASI",
                {integer("SICILASIID", NotNull), integer("SICILID"), integer("ASIID"), datetime("TARIH"),
                 text("ACIKLAMA", 200), text("ACIKLAMA2", 100)},
                {"SICILASIID"}));

    // Named tree nodes per user and program; the mixed-case names are those of existing databases.
    c.add(
        table("AGAC", {integer("Pr_Id", NotNull), integer("Pr_Parent"), text("Pr_Name", 100), memo("Pr_Info"),
                       text("user_name", 50), text("prog_name", 50), integer("image_index")}));

    // Agenda: appointments, the priced services and the resources they are planned on.
    c.add(table("AJANDA", {identity("ID"),           integer("PARENTID"),        integer("TYPE"),
                           datetime("START"),        datetime("FINISH"),         integer("OPTIONS"),
                           text("CAPTION", 255),     integer("RECURRENCEINDEX"), text("LOCATION", 255),
                           text("MESSAGE", 255),     datetime("REMINDERDATE"),   integer("REMINDERMINUTES"),
                           integer("STATE"),         integer("LABELCOLOR"),      datetime("ACTUALSTART"),
                           datetime("ACTUALFINISH"), text("SYNCIDFFIELD", 255),  integer("RESOURCEID"),
                           memo("RECUREENCEINFO"),   integer("HKIMLIKID"),       integer("ISLEMID")}));
    // ISLEMID is the key that AJANDA.ISLEMID holds. Three prices, FIYAT1..FIYAT3, sit beside KDV
    // and the currency code DOVIZKODU.
    c.add(table("AJANDAISLEM",
                {integer("ISLEMID", NotNull), text("ADI", 255), text("GRUBU", 255), real("FIYAT1"),
                 real("FIYAT2"), real("FIYAT3"), real("KDV"), text("ACIKLAMA", 255), integer("SATISAKTIF"),
                 integer("AJANDAAKTIF"), text("DOVIZKODU", 5), text("KODU", 30), text("BARKOD", 25)},
                {"ISLEMID"}));
    // RESOURCEID is the key, the value that AJANDA.RESOURCEID holds.
    c.add(table("AJANDAKAYNAK",
                {integer("RESOURCEID", NotNull), integer("REOSURCECOLOR"), text("RESOURCENAME", 255),
                 integer("RESOURCEIMAGEINDEX"), integer("AKTIF"), real("KOMORAN")},
                {"RESOURCEID"}));

    // Performance evaluation: criteria and their scales.
    c.add(table("PDKRITER",
                {integer("PDKRITERID", NotNull), text("ANAGRUP", 15), text("GRUP", 15), text("KODU", 15),
                 text("ACIKLAMA", 255), real("APUAN"), text("ACIKLAMA2", 100), flag("DEGISTIRILEBILIR"),
                 flag("SABIT"), text("EKBILGI_TR", 255), text("EKBILGI_ENG", 255)},
                {"PDKRITERID"}));
    // Keyed by ALTKRITERID; each row carries a memo description and its own PUAN under a KRITERID.
    c.add(table("PDKRITERDETAY",
                {integer("ALTKRITERID", NotNull), integer("KRITERID"), memo("ACIKLAMA"), real("PUAN")},
                {"ALTKRITERID"}));

    // Performance evaluation: scores per criterion of an evaluation.
    c.add(table("PDEGERSICIL", {integer("PDEGERSICILID", NotNull), integer("DEGERLENDIRMEID"),
                                integer("KRITERID"), real("PUAN"), real("AGIRLIK")}));

    // Performance evaluation: standard templates per position and their lines.
    c.add(
        table("PDSTDSBL",
              {integer("PDSABLONID", NotNull), integer("POZISYONID"), text("NOTLAR", 255), smallint("TEMEL"),
               smallint("FONKSIYONEL"), smallint("YONETSEL"), smallint("HEDEFSEL"), real("TEMELAGRTOP"),
               real("FONKSIYONELAGRTOP"), real("YONETSELAGRTOP"), real("HEDEFSELAGRTOP")},
              {"PDSABLONID"}));
    // Template lines. PDSABLONID, the key of PDSTDSBL, is required here, while the line's own
    // PDSBLDETAYID is neither required nor passed as a key.
    c.add(table("PDSBLDETAY", {integer("PDSBLDETAYID"), integer("PDSABLONID", NotNull), integer("PDKRITERID"),
                               real("APUAN"), text("ACIKLAMA", 50), flag("SABIT")}));

    // Performance evaluation: form statuses.
    c.add(table("PDSTATU",
                {integer("STATUID", NotNull), text("ENGLISH", 50), text("TURKCE", 50), text("ACIKLAMA", 50),
                 text("DURUM", 50), memo("DIPNOT"), text("OKBUTTEXT", 50), text("CANCELBUTTEXT", 50),
                 flag("NEEDPRINT"), flag("CALISANONAY")},
                {"STATUID"}));

    // Performance evaluation: one form per person and period, and the criteria scored on it.
    c.add(table("PDSICIL",
                {integer("PYSID", NotNull), integer("SICILID"), integer("DEG1SICILID"),
                 integer("DEG2SICILID"), integer("DEG3SICILID"), datetime("DONEMBAS"), datetime("DONEMSON"),
                 real("HEDEFNOTU"), real("GERCEKNOT"), integer("STATUID")},
                {"PYSID"}, {}, {{"FK_PDSICIL_PSICIL", {"SICILID"}, "PSICIL", {"SICILID"}}}));
    // PDSICIL and PDSICILDETAY are the only tables here that declare references. A detail row's
    // PYSID points at PDSICIL.PYSID, and a form's SICILID points at PSICIL.SICILID.
    c.add(table("PDSICILDETAY",
                {integer("PDSICILDETAYID", NotNull), integer("PYSID"), integer("PDKRITERID"), real("APUAN"),
                 text("ACIKLAMA", 100), real("PUAN"), flag("SABIT"), flag("DUZENLE"), real("HEDEF"),
                 flag("PDUZENLE"), flag("MONEYMAKER")},
                {"PDSICILDETAYID"}, {}, {{"FK_PDSICILDETAY_PDSICIL", {"PYSID"}, "PDSICIL", {"PYSID"}}}));

    // Evaluation forms of the first layout and a plain list of criteria.
    c.add(table("PSICILPYS",
                {integer("PYSID", NotNull), integer("SICILID"), integer("DEG1SICILID"),
                 integer("DEG2SICILID"), integer("DEG3SICILID"), datetime("DONEMBAS"), datetime("DONEMSON"),
                 real("HEDEFNOTU"), real("GERCEKNOT")},
                {"PYSID"}));
    // A bare criterion list: a key and a 100-character text.
    c.add(table("PKRITER", {integer("PKRITERID", NotNull), text("KRITER", 100)}, {"PKRITERID"}));

    // Cost ledger of a person, its cost types and the fixed cost definitions it is filled from.
    c.add(table("PMALIYET",
                {identity("PMALIYETID"), integer("SICILID"), datetime("TARIH"), text("ACIKLAMA", 200),
                 text("ISLEM", 60), text("ENO", 20), text("DONEM", 20), text("DTURU", 15), real("KUR"),
                 real("DBORC"), real("DALACAK"), real("BORC"), real("ALACAK"), text("TIP", 50)}));
    // ISLEM has the same 60-character width as ISLEM in PMALIYET and PSICILMLYTTANIM.
    c.add(table("PMALIYETTUR", {identity("TURID"), text("ISLEM", 60)}));
    c.setCaptions("PMALIYETTUR", "Personel Maliyet Türü", {{"TURID", "Tür No"}, {"ISLEM", "Maliyet Türü"}});
    // A definition runs from BASTARIH to BITTARIH. It carries the same DTURU, DBORC, DALACAK, BORC
    // and ALACAK columns as a PMALIYET line, plus CSEKLI.
    c.add(table("PSICILMLYTTANIM", {identity("PSICILTNMID"), integer("SICILID"), datetime("BASTARIH"),
                                    datetime("BITTARIH"), text("ISLEM", 60), text("DTURU", 15), real("DBORC"),
                                    real("DALACAK"), real("BORC"), real("ALACAK"), text("CSEKLI", 20)}));

    // Insurance policies: types, insurers, policies and the persons covered.
    c.add(table("POLICETUR", {integer("POLICETURID", NotNull), text("POLICETURU", 50)}, {"POLICETURID"}));
    // Insurers, keyed by POLICEFIRMAID, the value that POLICE.POLICEFIRMAID holds.
    c.add(table("POLICEFIRMA",
                {integer("POLICEFIRMAID", NotNull), text("POLICEFIRMAKODU", 50), text("POLICEFIRMAADI", 100),
                 text("ADRES1", 50), text("ADRES2", 50), text("TELEFON", 15), text("FAX", 15),
                 text("YETKILI", 50)},
                {"POLICEFIRMAID"}));
    // A policy carries one POLICETURID and one POLICEFIRMAID, the keys of POLICETUR and
    // POLICEFIRMA.
    c.add(table("POLICE",
                {integer("POLICEID", NotNull), integer("POLICETURID"), integer("POLICEFIRMAID"),
                 text("POLICEADI", 50), text("POLICEACIKLAMA", 250)},
                {"POLICEID"}));
    // A person's cover: a SICILID and a POLICEID, a TARIHBAS..TARIHSON period and a monthly
    // AYLIKTUTAR, under its own key.
    c.add(table("PSICILPOLICE",
                {integer("PSICILPOLICEID", NotNull), integer("SICILID"), integer("POLICEID"),
                 datetime("TARIHBAS"), datetime("TARIHSON"), real("AYLIKTUTAR"), text("ACIKLAMA", 100)},
                {"PSICILPOLICEID"}));

    // Assets handed to staff: item groups, items and the hand-over / return movements.
    c.add(table("PZSTOKGRUP", {integer("GRUPID", NotNull), text("KODU", 30), text("ADI", 50)}, {"GRUPID"}));
    // Items are declared with no key list and with a STOKID that lacks NotNull. GRUPID holds a
    // PZSTOKGRUP key, and PASIF is an integer rather than a flag.
    c.add(table("PZSTOK", {integer("STOKID"), text("KODU", 25), text("ADI", 100), text("BARKOD", 25),
                           integer("GRUPID"), text("MARKA", 50), text("MODEL", 50), real("ALISFIYAT"),
                           datetime("ALISTARIHI"), text("SATICI", 50), text("ETIKET1", 50),
                           text("ETIKET2", 50), text("SERINO", 50), integer("PASIF"), real("KDVOran")}));
    // Movements are keyed on an identity column that shares the table's name. BARKOD, SERINO and
    // YETKILI are fixedText of 10, narrower than PZSTOK's BARKOD (25) and SERINO (50).
    c.add(table("PZISLEM", {identity("PZISLEM"), integer("STOKID"), integer("SICILID"), datetime("TARIH"),
                            fixedText("BARKOD", 10), fixedText("SERINO", 10), fixedText("YETKILI", 10),
                            real("ADET"), real("BFIYAT"), text("ENO", 20), text("ACIKLAMA", 100)}));
}

} // namespace personel
