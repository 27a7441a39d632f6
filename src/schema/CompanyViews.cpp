/*
 * Builds the SQL of the reporting views over the personnel, payroll, attendance and training
 * tables, and adds each view to the schema catalogue with a name, a version string and the tables
 * and views it reads. Each view is a function of the Dialect, so SQLite and PostgreSQL each get
 * their own date arithmetic, concatenation, rounding, text ordering and case handling. fill and
 * QString::arg splice those dialect pieces into fixed SQL text. Some views read other views, and
 * registerCompanyViews adds those after the views they read. VW_PUANTAJ alone also carries an
 * after-builder, which creates an INSTEAD OF UPDATE trigger that writes its edits back to
 * PBORDROMESAI.
 */
#include "CompanyViews.h"

#include "services/SchemaCatalogue.h"

#include <tuple>

namespace personel {

namespace {

// Pairs a column of a base table with the name VW_RAPOR shows it under. Several tables share
// column names (UCRET, ADRES1, IL, ILCE, TEL1, FAX, EMAIL), and distinct aliases keep them apart
// in the one select list.
struct Alias
{
    // Upper-case column name as it stands in the table; aliased reads it as Latin-1.
    const char* column;
    // Name written after AS; when it equals the column exactly, aliased writes the column bare.
    const char* alias;
};

// Report designs and stored conditions name these aliases; they stay unquoted like every other
// name, so PostgreSQL answers them in lower case and field look-ups ignore case.
const Alias cardAliases[] = {{"SICILID", "SicilID"},
                             {"BORDROTIPI", "Bordrotipi"},
                             {"SICILNO", "Sicilno"},
                             {"ADI", "Adi"},
                             {"SOYADI", "Soyadi"},
                             {"CINSIYETI", "Cinsiyeti"},
                             {"ISEGIRIS", "IsegirisTarihi"},
                             {"ISTENAYRILIS", "IstenAyrilisTarihi"},
                             {"GOREVI", "Gorevi"},
                             {"GRUBU", "Grubu"},
                             {"MESLEK", "Meslegi"},
                             {"YABANCIDIL", "YabanciDili"},
                             {"OGRENIM", "Ogrenimi"},
                             {"PASAPORT", "Pasaport"},
                             {"EHLIYET", "Ehliyet"},
                             {"ASKERLIK", "Askerlik"},
                             {"EMAIL", "Email"},
                             {"SAKATLIK", "SakatlikSeviyesi"},
                             {"SSKNO", "SSKSicilNo"},
                             {"UCRET", "Ucreti"},
                             {"UCRETDVZ", "UcretDovizi"},
                             {"UCRETTIPI", "UcretTipi"},
                             {"UCRETSTATUSU", "UcretStatusu"},
                             {"AYINMAASGUNU", "MaasGunu"},
                             {"ODEMESEKLI", "OdemeSekli"},
                             {"SIGORTASTATUSU", "SSKStatusu"},
                             {"KUMULATIFVM", "KumulatifVM"},
                             {"KUMULATIFVT", "KumulatifVT"},
                             {"HAYATSIGORTA", "HayatSigorta"},
                             {"ONCEISADI", "OncekiIsyeriAdi"},
                             {"ONCEISADRES", "OncekiIsyeriAdresi"},
                             {"ONCEISTEL", "OncekiIsTelefonu"},
                             {"ONCEISREF", "OncekiReferensi"},
                             {"ONCEISGOREV", "OncekiIsyeriGorevi"},
                             {"BANKASUBE", "BankaSubesi"},
                             {"BANKAHESAP", "BankaHesabi"},
                             {"ADRES1", "Adres1"},
                             {"ADRES2", "Adres2"},
                             {"ADRES3", "Adres3"},
                             {"PKODU", "PostaKodu"},
                             {"ADRESIL", "IL"},
                             {"TEL1", "Telefon1"},
                             {"TEL2", "Telefon2"},
                             {"CEP", "CepTelefonu"},
                             {"FAX", "Fax"},
                             {"KIMLIKTURU", "KimlikTuru"},
                             {"TCKIMLIKNO", "TCKimlikNo"},
                             {"SERINO", "NufusSerino"},
                             {"CUZDANNO", "NufusCuzdanno"},
                             {"BABAADI", "NufusBabaadi"},
                             {"ANAADI", "NufusAnneAdi"},
                             {"DOGUMYERI", "DogumYeri"},
                             {"DOGUMTARIHI", "DogumTarihi"},
                             {"MEDENIHALI", "MedeniHali"},
                             {"KANGRUBU", "Kangrubu"},
                             {"UYRUGU", "Uyrugu"},
                             {"DINI", "Dini"},
                             {"IL", "NufusIL"},
                             {"ILCE", "NufusILCE"},
                             {"MAHALLEKOY", "NufusMahalleKoy"},
                             {"CILTNO", "CiltNo"},
                             {"AILESIRANO", "AileSiraNo"},
                             {"SIRANO", "SiraNo"},
                             {"VERILDIGIYER", "Verildigiyer"},
                             {"VERILISNEDENI", "VerilisNedeni"},
                             {"KAYITNO", "KayitNo"},
                             {"VERILISTARIHI", "VerilisTarihi"},
                             {"ONCEKISOYADI", "OncekiSoyadi"},
                             {"EKKOD1", "Ekkod1"},
                             {"EKKOD2", "Ekkod2"},
                             {"EKKOD3", "Ekkod3"},
                             {"EKKOD4", "Ekkod4"},
                             {"EKKOD5", "Ekkod5"},
                             {"VERGIKNO", "VergiKarneNo"},
                             {"CZAMANI", "CalismaZamani"},
                             {"ACILKISI1", "AcilKisiAdi"},
                             {"ACILTEL1", "AcilTelefon"},
                             {"ACILKISI2", "AcilKisiAdi2"},
                             {"ACILTEL2", "AcilTelefon2"},
                             {"ELBISEBEDEN", "ElbiseBedeni"},
                             {"AYAKKABINO", "AyakkabiNo"},
                             {"EBBELGETURU", "EbildirgeBelgeTuru"},
                             {"EBKANUN", "EBildirgeKanun"},
                             {"EBICN", "EBildirgeCikisNedeni"},
                             {"EBGG", "EbildirgeGG"},
                             {"EBCG", "EbildirgeCG"},
                             {"AKTIF", "Aktif"},
                             {"DURUMU", "Durumu"},
                             {"SERVISKODU", "ServisKodu"},
                             {"BINISYERI", "BinisYeri"},
                             {"LOJMAN", "Lojman"},
                             {"ISKURICN", "IskurCikisNedeni"},
                             {"VERGIINDTUTAR", "VergiIndTutari"},
                             {"EKMALIYET", "EkMaliyet"},
                             {"EK2ICN", "Ek2IstenCikisNedeni"},
                             {"CARIKODU", "CariKodu"},
                             {"AGIES", "AGIEsVarmi"},
                             {"AGICCK", "AGCckVarmi"},
                             {"BANKAKODU", "Bankakodu"},
                             {"GRUBAGIRIS", "GrubaGiris"},
                             {"SENDIKALEKGELIR", "SendikaEkGelir"},
                             {"SENDIKA", "Sendika"},
                             {"VERGIDAIRESI", "VergiDairesi"},
                             {"ILKUCRET", "IlkUcreti"},
                             {"KIRAMI", "Kirami"},
                             {"KIRAUCRETI", "KiraUcreti"},
                             {"ASKERLIKDURUMNEDENI", "AskerlikDurumNedeni"},
                             {"AGHESAPLA", "AskeriGecHesapla"}};
// Department columns of VW_RAPOR, joined through the person's DEPT.
const Alias departmentAliases[] = {
    {"DEPKODU", "Depkodu"}, {"DEPADI", "DepAdi"}, {"MUHKODUISV", "MuhkoduISV"}, {"MUHKODUISS", "MuhkoduISS"}};
// Payroll columns of VW_RAPOR. Each VW_RAPOR row is one payroll, so these change from row to row
// while the card columns repeat for every payroll of the same person.
const Alias payrollAliases[] = {{"YIL", "BordroYili"},
                                {"AY", "BordroAyi"},
                                {"SSKESASGUN", "SSKEsasGun"},
                                {"CALESASGUN", "CalEsasGun"},
                                {"VERESASGUN", "VerEsasGun"},
                                {"CALGUN", "CalGunu"},
                                {"UCRET", "BordroUcret"},
                                {"UCRETTIP", "BordroUcretTipi"},
                                {"UCRETSTATU", "BordroUcretStatusu"},
                                {"AYLIKBRUT", "BordroAylikBrut"},
                                {"GUNLUKBRUT", "BordroGunlukBrut"},
                                {"SAATLIKBRUT", "BordroSaatlikBrut"},
                                {"SSKISCIY", "SSKIsciYuzde"},
                                {"SSKISVEY", "SSKIsveYuzde"},
                                {"SSKISCI", "SSKIsci"},
                                {"SSKISVE", "SSKIsveren"},
                                {"ISSISCIY", "IssizlikIsciYuzde"},
                                {"ISSISVY", "IssizlikIsverenYuzde"},
                                {"ISSISCI", "IssizlikIsci"},
                                {"ISSISVE", "IssizlikIsveren"},
                                {"DVBINDE", "DamgaBinde"},
                                {"GVDILIM1Y", "GelirVergiDilim1Yuzde"},
                                {"GVDILIM2Y", "GelirVergiDilim2Yuzde"},
                                {"SSKMATRAH", "SSKMatrah"},
                                {"ISSMATRAH", "IssizlikMatrah"},
                                {"DVMATRAH", "DamgaMatrah"},
                                {"GVMATRAH1", "GelirVergisiMatrah1"},
                                {"GVMATRAH2", "GelirVergisiMatrah2"},
                                {"GVMATRAH", "GelirVergisiMatrah"},
                                {"SSKTOPLAM", "SSKToplam"},
                                {"ISSIZLIKTOPLAM", "IssizlikToplam"},
                                {"DVTOPLAM", "DamgaToplam"},
                                {"GVTOPLAM", "GelirVergisiToplam"},
                                {"GVINDIRIM", "GelirVergiIndirim"},
                                {"HAYATSIND", "HayatSigortaIndirim"},
                                {"EKMUAFIYET", "Ekmuafiyet"},
                                {"KUMDEVIR", "BordroKumDevir"},
                                {"MKAZANC", "MesaiKazanc"},
                                {"EKKAZANC", "Ekkazanc"},
                                {"TKAZANC", "ToplamKazanc"},
                                {"TKESINTI", "ToplamKesinti"},
                                {"NETUCRET", "BordroNetUcret"},
                                {"ONCEKIBORC", "OncekiBorc"},
                                {"ONCEKIAVANS", "OncekiAvans"},
                                {"YUVARLAMA", "Yuvarlama"},
                                {"NETODENEN", "Netodenen"},
                                {"EKSIKGUNSEBEB", "BordroEksikGunSebebi"},
                                {"EGSAYI", "BordroEksikGunSayisi"},
                                {"SSKMATRAHUIZN", "SSKMAtrahUcretliIzin"},
                                {"HAYATSIND2", "HayatSigortaIndirim2"},
                                {"SSKISVEYUIZN", "SSKIsverenUcretliIzinYuzde"},
                                {"SSKTOPLAMUIZN", "SSKUcretliIzinToplam"},
                                {"SSKISCIUIZN", "SSKIsciUcretliIzin"},
                                {"SSKISVEUIZN", "SSKIsverenUcretliIzin"},
                                {"SSKMATRAHN", "SSKMatrahNormal"},
                                {"SSKISCIN", "SSKIsciNormal"},
                                {"SSKISVEN", "SSKIsverenNormal"},
                                {"SSKTOPLAMN", "SSKToplamNormal"},
                                {"ONCEKIBORC2", "OncekiBorc2"},
                                {"ONCEKIBORC3", "OncekiBorc3"},
                                {"ONCEKIBORC4", "OncekiBorc4"},
                                {"ONCEKIBORC5", "OncekiBorc5"},
                                {"ONCEKIBORC6", "OncekiBorc6"},
                                {"ONCEKIBORC7", "OncekiBorc7"},
                                {"AYLIKBRUT2", "BordroAylikBrut2"},
                                {"GVTOPLAMINDSIZ", "GelirVergisiIndsiz"},
                                {"AGIT", "Agit"},
                                {"AGIORAN", "AGIOran"}};
// Company columns, joined through the person's FIRMA rather than through the payroll's own
// company.
const Alias companyAliases[] = {{"FIRMAID", "FirmaID"},
                                {"KISAADI", "FirmaKisaAdi"},
                                {"UNVAN", "FirmaUnvani"},
                                {"YETKILI", "FirmaYetkilisi"},
                                {"GM", "FirmaGenelMuduru"},
                                {"MM", "FirmaMuhasebeMuduru"},
                                {"PM", "FirmaPersonelMuduru"},
                                {"ADRES1", "FirmaAdres1"},
                                {"ADRES2", "FirmaAdres2"},
                                {"ADRES3", "FirmaAdres3"},
                                {"PKODU", "FirmaPostaKodu"},
                                {"ILCE", "FirmaIlce"},
                                {"IL", "FirmaIL"},
                                {"ILKODU", "FirmaILkodu"},
                                {"TEL1", "FirmaTelefon1"},
                                {"TEL2", "FirmaTelefon2"},
                                {"TEL3", "FirmaTelefon3"},
                                {"FAX", "FirmaFax"},
                                {"EMAIL", "FirmaEMail"},
                                {"WEB", "FirmaWeb"},
                                {"VD", "FirmaVergiDaire"},
                                {"VDNO", "FirmaVergiDaireNo"},
                                {"BANKASUBESI", "FirmaBankaSubesi"},
                                {"BANKAHESAP", "FirmaBankaHesap"},
                                {"BANKAYETKILI", "FirmaBankaYetkili"},
                                {"BANKATEL", "FirmaBankaTelefon"},
                                {"TICSICILNO", "FirmaTicSicilNo"},
                                {"SSKSICILNO", "FirmaSSKSicilNo"},
                                {"SSKCD", "FirmaSSKCD"},
                                {"SSKMUDURLUK", "FirmaSSKMudurluk"},
                                {"BOLGECAL", "FirmaBolgeCalisma"},
                                {"BOLGECALNO", "FirmaBolgeCalismaNo"},
                                {"MMADI", "FirmaMaliMusavirAdi"},
                                {"MMSICILNO", "FirmaMaliMusavirSicilNo"},
                                {"MMARACINO", "FirmaMaliMusavirAraciNo"},
                                {"KURULUS", "FirmaKurulus"},
                                {"KAPSAM", "FirmaKapsami"},
                                {"CALISMAALANI", "FirmaCalismaAlani"},
                                {"ISKOLU", "FirmaIsKolu"},
                                {"TEHLIKESINIFI", "FirmaTehlikeSinifi"},
                                {"TEHLIKEDURUMU", "FirmaTehlikeDurumu"},
                                {"CALISMAGUNU", "FirmaCalismaGunu"},
                                {"CALISMASAATI", "FirmaCalismaSaati"}};
// Title columns, joined through the person's UNVANID.
const Alias titleAliases[] = {
    {"UNVANKODU", "UnvanKodu"}, {"UNVANADI", "UnvanAdi"}, {"DEPTKODU", "UnvanDeptKodu"}};

// Turns an alias table into select-list entries with the given table prefix; N is the array
// length, deduced from the array itself. Example: prefix "D." with {"DEPADI", "DepAdi"} gives
// "D.DEPADI AS DepAdi".
template <size_t N> QStringList aliased(const QString& prefix, const Alias (&aliases)[N])
{
    QStringList out;
    for (const Alias& a : aliases) {
        // The names are plain ASCII, so reading them as Latin-1 leaves them unchanged.
        const QString column = QString::fromLatin1(a.column);
        const QString alias = QString::fromLatin1(a.alias);
        // The comparison is case-sensitive, so "ADI" against "Adi" still gets an AS; only an exact
        // match is written without an alias.
        out << (column == alias ? prefix + column : prefix + column + QStringLiteral(" AS ") + alias);
    }
    return out;
}

// Replaces {NAME} tokens; unlike QString::arg it leaves the % of LIKE patterns alone.
QString fill(QString sql, const QList<QPair<QString, QString>>& values)
{
    // Tokens are replaced in list order, and every occurrence of a token changes. A value that
    // itself contains a later token is filled as well, and a token with no entry stays in the SQL
    // as written.
    for (const auto& [name, value] : values)
        sql.replace(u'{' + name + u'}', value);
    return sql;
}

// The days a weekly programme plans: one row per filled day column, GUN1 (Monday) to GUN7.
QString plannedDays(const Dialect& d)
{
    // Builds seven SELECTs, one per weekday column, and joins them so that each programme row
    // yields one row per filled day.
    QStringList days;
    for (int k = 0; k < 7; ++k) {
        // k runs from 0 to 6, so GUN1 pairs with ILKGUN plus 0 days and GUN7 with ILKGUN plus 6
        // days.
        const QString column = QStringLiteral("C.GUN") + QString::number(k + 1);
        // The shift is LEFT JOINed, so a day whose code has no PSHIFT row still appears, with
        // SAATB, SAATS and SAAT null. Example: GUN1 = 'A' and GUN3 = 'B' give two rows, dated
        // ILKGUN and ILKGUN + 2; the null and empty day columns give none.
        days << fill(
            QStringLiteral("SELECT C.SICILID, C.ILKGUN, {DAY} AS TARIH, {COL} AS SHIFTKODU, S.SAATB, "
                           "S.SAATS, {HOURS} AS SAAT FROM PCALISMA C LEFT JOIN PSHIFT S ON "
                           "S.SHIFTKODU = {COL} WHERE {COL} IS NOT NULL AND {COL} <> ''"),
            {{QStringLiteral("DAY"), d.addDays(QStringLiteral("C.ILKGUN"), QString::number(k))},
             {QStringLiteral("COL"), column},
             {QStringLiteral("HOURS"),
              d.hoursBetween(QStringLiteral("S.SAATB"), QStringLiteral("S.SAATS"))}});
    }
    // UNION ALL keeps duplicate rows, so two days with the same shift and hours both count in the
    // sums of the views built on this.
    return days.join(QStringLiteral(" UNION ALL "));
}

// Minutes of the day of a stored time.
QString minuteOfDay(const Dialect& d, const QString& e)
{
    // Example: 08:30 gives 8 * 60 + 30 = 510. The date is ignored, so times on different days
    // compare as if they fell on the same day.
    return QStringLiteral("(%1 * 60 + %2)").arg(d.hourOf(e), d.minuteOf(e));
}

// Tests a date against the year and month of payroll B in the enclosing query, so it only works
// where PBORDRO is aliased B. A null date makes the test null, which a CASE treats as not true.
QString inPayrollMonth(const Dialect& d, const QString& date)
{
    return QStringLiteral("(%1 = B.YIL AND %2 = B.AY)")
        .arg(d.datePart(QStringLiteral("YEAR"), date), d.datePart(QStringLiteral("MONTH"), date));
}

// Pairs each distinct entry punch (TIP '0') of a card number with that day's exit punches (TIP
// '1') at a different time. The LEFT JOIN keeps entries without an exit, with CSAAT, MESAI and
// MDAKIKA null; a day with two exits gives two rows; the INNER JOIN drops punches whose card
// number matches no person.
QString entryExitView(const Dialect& d)
{
    const QString entry = QStringLiteral("G.SAAT");
    const QString exit = QStringLiteral("C.SAAT");
    // Exit minus entry in minutes, measured within the day only.
    const QString minutes = QStringLiteral("(%1 - %2)").arg(minuteOfDay(d, exit), minuteOfDay(d, entry));
    // Dialect test for a card number made only of digits; it is used twice in the ORDER BY.
    const QString digits = d.isDigits(QStringLiteral("G.PDKSNO"));
    // MESAI divides the raw difference, cast to the float type so that 90 minutes gives 1.5 and
    // not 1, and it can be negative. MDAKIKA wraps the difference into 0..1439 because SQL's %
    // keeps the sign of the left side. Example: entry 22:00 (1320) and exit 06:00 (360) give a
    // difference of -960, MESAI -16.00, and MDAKIKA ((-960 % 1440) + 1440) % 1440 = 480. The whole
    // query is passed to d.limit with 1000000.
    return d.limit(
        fill(QStringLiteral(
                 "SELECT G.TARIH, G.PDKSNO, G.SAAT AS GSAAT, C.SAAT AS CSAAT, {MESAI} AS MESAI, P.ADI, "
                 "P.SOYADI, "
                 "(({MIN} % 1440) + 1440) % 1440 AS MDAKIKA "
                 "FROM (SELECT DISTINCT TARIH, PDKSNO, SAAT FROM PSGIRIS WHERE TIP = '0') G "
                 "INNER JOIN PSICIL P ON P.PDKSNO = G.PDKSNO "
                 "LEFT JOIN PSGIRIS C ON C.TIP = '1' AND C.TARIH = G.TARIH AND C.PDKSNO = G.PDKSNO AND "
                 "C.SAAT <> G.SAAT "
                 // numeric card numbers by their value (shorter first once leading zeros go), others after
                 "ORDER BY G.TARIH, CASE WHEN {DIGITS} THEN 0 ELSE 1 END, "
                 "CASE WHEN {DIGITS} THEN LENGTH(LTRIM(G.PDKSNO, '0')) ELSE 0 END, {PDKSNO}, G.SAAT, C.SAAT, "
                 "P.SICILID"),
             {{QStringLiteral("MESAI"),
               d.round2(QStringLiteral("CAST(%1 AS %2) / 60").arg(minutes, d.floatType()))},
              {QStringLiteral("MIN"), minutes},
              {QStringLiteral("DIGITS"), digits},
              {QStringLiteral("PDKSNO"), d.orderText(QStringLiteral("LTRIM(G.PDKSNO, '0')"))}}),
        1000000);
}

// The INNER JOIN drops persons without payrolls. The LEFT JOINs keep a payroll whose person has no
// department, company or title, with those columns null. The SQL is the same for both dialects, so
// the Dialect goes unused.
QString raporView(const Dialect&)
{
    // The prefixes must match the table aliases used in the FROM clause below.
    QStringList columns =
        aliased(QStringLiteral("P."), cardAliases) + aliased(QStringLiteral("D."), departmentAliases) +
        aliased(QStringLiteral("B."), payrollAliases) + aliased(QStringLiteral("F."), companyAliases) +
        aliased(QStringLiteral("U."), titleAliases);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM PSICIL P INNER JOIN PBORDRO B ON B.SICILID = P.SICILID "
               "LEFT JOIN PDEPARTMAN D ON P.DEPT = D.DEPKODU LEFT JOIN PFIRMA F ON P.FIRMA = F.FIRMAID "
               "LEFT JOIN PUNVAN U ON U.UNVANID = P.UNVANID");
}

// Payroll columns that QBORDRO passes through under their own names with a B. prefix; unlike
// payrollAliases, they get no aliases.
const char* const payrollAmountColumns[] = {
    "YIL",           "AY",          "SSKESASGUN",  "CALESASGUN",    "VERESASGUN",     "CALGUN",
    "UCRET",         "UCRETTIP",    "UCRETSTATU",  "AYLIKBRUT",     "GUNLUKBRUT",     "SAATLIKBRUT",
    "SSKISCIY",      "SSKISVEY",    "SSKISCI",     "SSKISVE",       "ISSISCIY",       "ISSISVY",
    "ISSISCI",       "ISSISVE",     "DVBINDE",     "GVDILIM1Y",     "GVDILIM2Y",      "GVDILIM3Y",
    "GVDILIM4Y",     "SSKMATRAH",   "ISSMATRAH",   "DVMATRAH",      "GVMATRAH1",      "GVMATRAH2",
    "GVMATRAH3",     "GVMATRAH4",   "GVMATRAH",    "SSKTOPLAM",     "ISSIZLIKTOPLAM", "DVTOPLAM",
    "GVTOPLAM",      "GVINDIRIM",   "HAYATSIND",   "HAYATSIND2",    "EKMUAFIYET",     "KUMDEVIR",
    "MKAZANC",       "EKKAZANC",    "TKAZANC",     "TKESINTI",      "NETUCRET",       "ONCEKIBORC",
    "ONCEKIAVANS",   "YUVARLAMA",   "NETODENEN",   "EKSIKGUNSEBEB", "ISEGIRIS",       "ISTENAYRILIS",
    "AGIT",          "EGSAYI",      "AGIORAN",     "SSKGUN",        "SSKMATRAHUIZN",  "SSKISVEYUIZN",
    "SSKTOPLAMUIZN", "SSKISCIUIZN", "SSKISVEUIZN", "SSKMATRAHN",    "SSKISCIN",       "SSKISVEN",
    "SSKTOPLAMN",    "ONCEKIBORC2", "ONCEKIBORC3", "ONCEKIBORC4",   "ONCEKIBORC5",    "ONCEKIBORC6",
    "ONCEKIBORC7",   "UIGUN",       "SSKINDTUTAR", "SSKISVEINDSIZ"};

// Whether work-time kind M is of the class: F overtime, R public holiday, N normal, H weekly rest. The
// prefixes hold no I, so SQLite's own case-blind LIKE matches as the Turkish upper case does, without a
// function call per line.
QString kindTest(const Dialect& d, const char* kind)
{
    const QString k = QString::fromLatin1(kind);
    // Any kind other than F, R or N falls to HAFTA, so H takes the default branch. Example: R on
    // SQLite gives M.MADI LIKE 'RESM%'.
    const QString prefix = k == QStringLiteral("F")   ? QStringLiteral("FAZLA")
                           : k == QStringLiteral("R") ? QStringLiteral("RESM")
                           : k == QStringLiteral("N") ? QStringLiteral("NORMAL")
                                                      : QStringLiteral("HAFTA");
    // PostgreSQL's LIKE tells case apart, so the name is upper-cased there with UPPER_TR before
    // matching; SQLite matches the stored name as it is.
    const QString name =
        d.kind() == DbKind::Sqlite ? QStringLiteral("M.MADI") : QStringLiteral("UPPER_TR(M.MADI)");
    return name + QStringLiteral(" LIKE '") + prefix + QStringLiteral("%'");
}

// Gives one row per payroll. Each row carries person, department, company, title and
// missing-day-reason columns, the raw payroll amounts, and the derived pay and counts for
// overtime, public-holiday, normal and weekly-rest work lines.
QString bordroView(const Dialect& d)
{
    // Fixed leading columns; ADISOYADI is the first and last name joined by one space through the
    // dialect's concatenation.
    QStringList columns = {
        QStringLiteral("B.BORDROID"),
        QStringLiteral("B.PFIRMAID AS FIRMAID"),
        QStringLiteral("B.SICILID"),
        QStringLiteral("P.ADI"),
        QStringLiteral("P.SOYADI"),
        d.concat({QStringLiteral("P.ADI"), QStringLiteral("' '"), QStringLiteral("P.SOYADI")}) +
            QStringLiteral(" AS ADISOYADI"),
        QStringLiteral("P.GOREVI"),
        QStringLiteral("P.SICILNO"),
        QStringLiteral("P.SSKNO"),
        QStringLiteral("D.DEPADI")};
    for (const char* c : payrollAmountColumns)
        columns << QStringLiteral("B.") + QString::fromLatin1(c);
    // Among the payroll amounts, only this one has a null turned into 0.
    columns << QStringLiteral("COALESCE(B.GVTOPLAMINDSIZ, 0) AS GVTOPLAMINDSIZ");
    // Further person, department, company and title columns, kept under their own names.
    for (const char* c :
         {"D.DEPKODU", "P.TCKIMLIKNO",   "P.DEPT",        "P.BORDROTIPI", "P.EMAIL",      "P.EK2ICN",
          "P.EBKANUN", "P.ONCEKISOYADI", "P.EBBELGETURU", "P.BANKASUBE",  "P.BANKAHESAP", "F.YETKILI",
          "F.UNVAN",   "F.VD",           "F.VDNO",        "F.TEL1",       "F.ADRES1",     "F.ADRES2",
          "F.IL",      "F.SSKSICILNO",   "F.SSKCD",       "U.UNVANKODU",  "U.UNVANADI"})
        columns << QString::fromLatin1(c);
    // Plain arithmetic on the previous-debt column: 10000 gives 10000 * 66 / 10000 = 66.
    columns << QStringLiteral("B.ONCEKIBORC * 66 / 10000 AS AVDV");
    // Work-time lines of the payroll by the prefix of their kind's name (nulls count as 0): hours and
    // days per prefix, priced with the payroll's own gross. The planners differ: SQLite looks each
    // payroll's lines up by key, PostgreSQL groups all lines in one pass and joins them.
    const QString hourly = QStringLiteral("COALESCE(B.SAATLIKBRUT, 0)");
    const QString daily = QStringLiteral("COALESCE(B.GUNLUKBRUT, 0)");
    const bool grouped = d.kind() == DbKind::Postgres;
    // In the grouped case the column name is the kind letter plus the first letter of the line
    // column. So sum("F", "SAAT") reads W.FS and sum("F", "GUN") reads W.FG, which are the names
    // the W subquery gives its sums. In both forms, COALESCE turns a payroll with no matching
    // lines into 0.
    auto sum = [&](const char* k, const char* column) {
        if (grouped)
            return QStringLiteral("COALESCE(W.%1%2, 0)")
                .arg(QString::fromLatin1(k), QString::fromLatin1(column).left(1));
        // Each call writes its own subquery over the payroll's lines joined to their kind. The
        // same kind's sum appears in several columns, so the same subquery text appears more than
        // once in the SQLite select list.
        return QStringLiteral(
                   "COALESCE((SELECT SUM(L.%1) FROM PBORDROMESAI L INNER JOIN PMESAI M ON M.MOTOID = "
                   "L.MESAIID WHERE L.BORDROID = B.BORDROID AND %2), 0)")
            .arg(QString::fromLatin1(column), kindTest(d, k));
    };
    // hours and days differ only in the line column they add up, SAAT or GUN.
    auto hours = [&](const char* k) { return sum(k, "SAAT"); };
    auto days = [&](const char* k) { return sum(k, "GUN"); };
    // Overtime pay is overtime hours times the hourly gross; overtime days do not enter it.
    // FAZLAMESAISAAT turns days into hours at 7.5 each: 3 hours and 2 days give 3 + 2 * 7.5 = 18.
    columns << QStringLiteral("%1 * %2 AS FAZLAMESAI").arg(hours("F"), hourly)
            << QStringLiteral("%1 + %2 * 7.5 AS FAZLAMESAISAAT").arg(hours("F"), days("F"));
    // For public-holiday, normal and weekly-rest work, the pay prices hours at the hourly gross
    // and days at the daily gross. The day count turns hours into days at 7.5 each: 15 hours and 1
    // day give 15 / 7.5 + 1 = 3. The decimal 7.5 keeps the division from being an integer one.
    for (const auto& [k, amount, count] : {std::tuple{"R", "RESMITATILTUTAR", "RESMITATILGUN"},
                                           std::tuple{"N", "NORMALMESAITUTAR", "NORMALMESAIGUN"},
                                           std::tuple{"H", "HAFTATATILITUTAR", "HAFTATATILIGUN"}})
        columns << QStringLiteral("%1 * %2 + %3 * %4 AS %5")
                       .arg(hours(k), hourly, days(k), daily, QString::fromLatin1(amount))
                << QStringLiteral("%1 / 7.5 + %2 AS %3").arg(hours(k), days(k), QString::fromLatin1(count));
    // Stays empty on SQLite, so the FROM clause gets no W join there.
    QString work;
    if (grouped) {
        QStringList sums;
        // Two conditional sums per kind, named by the kind letter plus S for hours and G for days
        // (FS, FG, RS, RG, NS, NG, HS, HG). Null line values count as 0.
        for (const char* k : {"F", "R", "N", "H"})
            sums << QStringLiteral("SUM(CASE WHEN %2 THEN COALESCE(L.SAAT, 0) ELSE 0 END) AS %1S, "
                                   "SUM(CASE WHEN %2 THEN COALESCE(L.GUN, 0) ELSE 0 END) AS %1G")
                        .arg(QString::fromLatin1(k), kindTest(d, k));
        // A LEFT JOIN, so a payroll with no work lines keeps its row and reads null sums, which
        // sum's COALESCE turns into 0. The trailing space keeps the join apart from the ORDER BY
        // that follows.
        work = QStringLiteral(
                   "LEFT JOIN (SELECT L.BORDROID, %1 FROM PBORDROMESAI L INNER JOIN PMESAI M ON M.MOTOID = "
                   "L.MESAIID GROUP BY L.BORDROID) W ON W.BORDROID = B.BORDROID ")
                   .arg(sums.join(QStringLiteral(", ")));
    }
    // The Treasury incentive the payroll stored; the flat 5 % only for payrolls without one.
    columns << QStringLiteral(
                   "COALESCE(B.HAZINEINDTUTAR, CASE WHEN P.EBKANUN = '05510' THEN B.SSKMATRAH * 5 / 100 "
                   "ELSE 0 END) AS SSKISV5510")
            << QStringLiteral("E.ACIKLAMA AS EKSIKGUNACIKLAMA");
    // The company is joined through the payroll's own PFIRMAID, not through the person's current
    // FIRMA as in VW_RAPOR, and the INNER JOIN drops payrolls whose person is not found. Rows are
    // ordered by department code using the dialect's text ordering, then by payroll id.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM PBORDRO B INNER JOIN PSICIL P ON P.SICILID = B.SICILID "
               "LEFT JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT LEFT JOIN PFIRMA F ON F.FIRMAID = B.PFIRMAID "
               "LEFT JOIN PUNVAN U ON U.UNVANID = P.UNVANID LEFT JOIN EBEGN E ON E.EGNKODU = "
               "B.EKSIKGUNSEBEB ") +
           work + QStringLiteral("ORDER BY ") + d.orderText(QStringLiteral("D.DEPKODU")) +
           QStringLiteral(", B.BORDROID");
}

// Lists hires and leavers together. A person with a hire date gives a row in state '0', and a
// person with a leaving date gives a row in state '1', so someone with both dates gives two rows.
QString iskurView(const Dialect& d)
{
    // Builds one half for the given date column. The state, reason and dismissal texts are pasted
    // inside single quotes, so they must not contain one.
    auto half = [&](const QString& date, const QString& state, const QString& reason,
                    const QString& dismissal) {
        // DURUMU values not named in the CASE fall to '9'. The month and year come from the same
        // date column as ALINMAAYRILMATAR.
        return fill(
            QStringLiteral("SELECT TCKIMLIKNO AS TCKNO, ADI AS AD, SOYADI AS SOYAD, CASE DURUMU WHEN "
                           "'ENGELLI' THEN '10' WHEN 'ESKIHUKUMLU' THEN '13' WHEN 'TERORMAGDURU' THEN '14' "
                           "ELSE '9' END AS SOSYALDURUM, '{STATE}' AS ISTIHDAMDURUMU, ISKURMESLEK AS "
                           "MESLEKKODU, {ISO} AS ALINMAAYRILMATAR, '{REASON}' AS ALINMAAYRILMADUR, "
                           "'{DISMISSAL}' AS ISTENCIKARMADUR, {MONTH} AS AY, {YEAR} AS YIL, BORDROTIPI, "
                           "FIRMA FROM PSICIL WHERE {DATE} IS NOT NULL"),
            {{QStringLiteral("STATE"), state},
             {QStringLiteral("ISO"), d.isoText(date)},
             {QStringLiteral("REASON"), reason},
             {QStringLiteral("DISMISSAL"), dismissal},
             {QStringLiteral("MONTH"), d.datePart(QStringLiteral("MONTH"), date)},
             {QStringLiteral("YEAR"), d.datePart(QStringLiteral("YEAR"), date)},
             {QStringLiteral("DATE"), date}});
    };
    // The hire half leaves the dismissal column as the empty string; only the leaving half fills
    // it.
    return half(QStringLiteral("ISEGIRIS"), QStringLiteral("0"), QString::fromUtf8("İhtiyaç"), QString()) +
           QStringLiteral(" UNION ALL ") +
           half(QStringLiteral("ISTENAYRILIS"), QStringLiteral("1"), QString::fromUtf8("Sözleşme İptali"),
                QStringLiteral("1"));
}

// Gives one row per payroll work line with its kind's flags and its priced pay: daily gross × days
// × factor plus hourly gross × hours × factor, each part 0 when null. Example: a daily gross of
// 100, 2 days and factor 1.5 give 300; an hourly gross of 12.5 and 4 hours add 75, so MESAIUCRET
// is 375.
QString bordroMesaiView(const Dialect&)
{
    // PDEPARTMAN is an INNER JOIN here, so lines of a payroll whose DEPT has no department row
    // drop out. PMESAI is LEFT JOINed; a line with no kind has a null KATSAYI, so both parts turn
    // 0 and MESAIUCRET is 0.
    return QStringLiteral(
        "SELECT B.YIL, B.AY, B.CALESASGUN, B.ADI, B.SOYADI, B.DEPT, D.DEPADI, M.MADI, L.GUN, L.SAAT, "
        "B.BORDROID, "
        "B.SICILID, L.MESAIID, B.SAATLIKBRUT, B.GUNLUKBRUT, "
        "COALESCE(B.GUNLUKBRUT * L.GUN * M.KATSAYI, 0) + COALESCE(B.SAATLIKBRUT * L.SAAT * M.KATSAYI, 0) AS "
        "MESAIUCRET, B.PFIRMAID, M.UIZN, M.MTURU, M.KVERGI, M.KDVERGI, M.KSSK, M.KISS, M.KATSAYI "
        "FROM PBORDROMESAI L INNER JOIN PBORDRO B ON B.BORDROID = L.BORDROID "
        "INNER JOIN PDEPARTMAN D ON D.DEPKODU = B.DEPT LEFT JOIN PMESAI M ON M.MOTOID = L.MESAIID");
}

// Gives one row per payroll addition. PBORDRO leads with LEFT JOINs, so a payroll with no
// additions still gives one row with the addition columns null.
QString bordroEklerView(const Dialect&)
{
    return QStringLiteral(
        "SELECT B.YIL, B.AY, B.CALESASGUN, B.ADI, B.SOYADI, B.DEPT, D.DEPADI, K.EKKODU, K.EKADI, E.TUTAR, "
        "E.NETTUTAR, B.BORDROID, B.SICILID, E.EKID, B.PFIRMAID, K.IKRAMIYE, K.KVERGI, K.KDVERGI, K.KSSK, "
        "K.KISS, "
        "K.KATSAYI FROM PBORDRO B LEFT JOIN PDEPARTMAN D ON D.DEPKODU = B.DEPT "
        "LEFT JOIN PBORDROEKLER E ON E.BORDROID = B.BORDROID LEFT JOIN PEKLER K ON K.EKOTOID = E.EKID");
}

// Planned hours per person and programme start, summed over the days of plannedDays. Days whose
// shift has no definition add nothing, since SUM skips nulls; if every day is undefined, SAAT is
// null.
QString calismaSaatView(const Dialect& d)
{
    return QStringLiteral("SELECT SICILID, ILKGUN, SUM(SAAT) AS SAAT FROM (%1) X GROUP BY SICILID, ILKGUN")
        .arg(plannedDays(d));
}

// Gives one row per planned day, with name, company, department and title taken from the QPSICIL
// view; that is why that view is among its reads.
QString hrCalismaView(const Dialect& d)
{
    return QStringLiteral(
               "SELECT X.SICILID, X.TARIH, X.SAAT, X.SHIFTKODU, Q.ADI, Q.SOYADI, Q.FIRMAKISAAD, "
               "Q.FIRMAUNVAN, Q.DEPADI, Q.UNVANI FROM (%1) X LEFT JOIN QPSICIL Q ON Q.SICILID = X.SICILID")
        .arg(plannedDays(d));
}

// Plans per person, shift and date: the hours are summed and the earliest start and latest end are
// kept. Two programmes planning the same shift on one date therefore merge into one row.
QString hrCalismaSaatView(const Dialect& d)
{
    return QStringLiteral(
               "SELECT SICILID, SHIFTKODU, TARIH, SUM(SAAT) AS SAAT, MIN(SAATB) AS SAATB, MAX(SAATS) AS "
               "SAATS FROM (%1) X GROUP BY SICILID, SHIFTKODU, TARIH")
        .arg(plannedDays(d));
}

// Builds a daily attendance grid: every calendar day from 365 days ago to today, crossed with
// every person, flagged 1 when the person has a PSGIRIS row that day with SEKLI = 0. Rows grow as
// days × persons: a full calendar gives 366 dates, so 200 persons give 73,200 rows.
QString puantajView(const Dialect& d)
{
    // Both dates go through dateOnly before they are compared, so a punch with a time of day still
    // matches its calendar date.
    return fill(
        QStringLiteral(
            "SELECT {MONTH} AS AY, {YEAR} AS YIL, {DAY} AS GUN, T.TARIH, P.SICILID, D.DEPADI, "
            "{NAME} AS ADI, P.CALISIYOR, CASE WHEN EXISTS (SELECT 1 FROM PSGIRIS G WHERE G.SICILID = "
            "P.SICILID AND {GDATE} = {TDATE} AND G.SEKLI = 0) THEN 1 ELSE 0 END AS PUANTAJ "
            "FROM TAKVIM T CROSS JOIN PSICIL P LEFT JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT "
            "WHERE T.TARIH >= {FROM} AND T.TARIH <= {TODAY} "
            "ORDER BY T.TARIH, {ODEP}, {ONAME}, P.SICILID"),
        {{QStringLiteral("MONTH"), d.datePart(QStringLiteral("MONTH"), QStringLiteral("T.TARIH"))},
         {QStringLiteral("YEAR"), d.datePart(QStringLiteral("YEAR"), QStringLiteral("T.TARIH"))},
         {QStringLiteral("DAY"), d.datePart(QStringLiteral("DAY"), QStringLiteral("T.TARIH"))},
         {QStringLiteral("NAME"),
          d.concat({QStringLiteral("P.ADI"), QStringLiteral("' '"), QStringLiteral("P.SOYADI")})},
         {QStringLiteral("GDATE"), d.dateOnly(QStringLiteral("G.TARIH"))},
         {QStringLiteral("TDATE"), d.dateOnly(QStringLiteral("T.TARIH"))},
         {QStringLiteral("FROM"), d.daysAgo(365)},
         {QStringLiteral("TODAY"), d.today()},
         {QStringLiteral("ODEP"), d.orderText(QStringLiteral("D.DEPADI"))},
         {QStringLiteral("ONAME"), d.orderText(d.concat({QStringLiteral("P.ADI"), QStringLiteral("' '"),
                                                         QStringLiteral("P.SOYADI")}))}});
}

// Gives one row per date and person: the first entry punch as SAATB, that time plus 8 hours as
// SAATS, and the latest exit punch of the day as SAATG (null when there is none). Example: a first
// entry at 08:15 gives SAATS 16:15.
QString girisCikisView(const Dialect& d)
{
    // The inner query groups entry punches by date, so several entries in one day reduce to the
    // earliest. Persons missing from PSICIL drop out through the INNER JOIN.
    return fill(QStringLiteral(
                    "SELECT X.TARIH, X.AY, X.SICILID, D.DEPADI, P.ADI, P.SOYADI, X.SAATB, {PLUS8} AS SAATS, "
                    "(SELECT MAX(C.SAAT) FROM PSGIRIS C WHERE C.TIP = '1' AND C.SICILID = X.SICILID AND "
                    "{CDATE} = X.TARIH) AS SAATG FROM (SELECT {GDATE} AS TARIH, {MONTH} AS AY, G.SICILID, "
                    "MIN(G.SAAT) AS SAATB FROM PSGIRIS G WHERE G.TIP = '0' GROUP BY {GDATE}, {MONTH}, "
                    "G.SICILID) X INNER JOIN PSICIL P ON P.SICILID = X.SICILID LEFT JOIN PDEPARTMAN D ON "
                    "D.DEPKODU = P.DEPT"),
                {{QStringLiteral("GDATE"), d.dateOnly(QStringLiteral("G.TARIH"))},
                 {QStringLiteral("CDATE"), d.dateOnly(QStringLiteral("C.TARIH"))},
                 {QStringLiteral("MONTH"), d.datePart(QStringLiteral("MONTH"), QStringLiteral("G.TARIH"))},
                 {QStringLiteral("PLUS8"), d.addHours(QStringLiteral("X.SAATB"), QStringLiteral("8"))}});
}

// Each calendar date is LEFT JOINed to the shifts planned for it. A date with no plan still gives
// one row with nulls, and a date planned for several people gives one row for each.
QString shiftView(const Dialect& d)
{
    // Where QHR_PDKS_PUANTAJ flags the person as present on that date, SHIFTKODU is the code with
    // '+' in front, so 'A' becomes '+A'; SKODU carries the plain code. The name is cut to 20
    // characters and the department to 15.
    return fill(
        QStringLiteral(
            "SELECT {DAY} AS GUN, {MONTH} AS AY, {YEAR} AS YIL, T.TARIH, {NAME} AS ADI, {DEP} AS DEPADI, "
            "CASE WHEN Z.PUANTAJ = 1 THEN {PLUS} ELSE C.SHIFTKODU END AS SHIFTKODU, C.SHIFTKODU AS SKODU "
            "FROM TAKVIM T LEFT JOIN QHR_PCALISMA_SAAT C ON C.TARIH = T.TARIH "
            "LEFT JOIN PSICIL P ON P.SICILID = C.SICILID LEFT JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT "
            "LEFT JOIN QHR_PDKS_PUANTAJ Z ON Z.SICILID = C.SICILID AND Z.TARIH = T.TARIH"),
        {{QStringLiteral("MONTH"), d.datePart(QStringLiteral("MONTH"), QStringLiteral("T.TARIH"))},
         {QStringLiteral("YEAR"), d.datePart(QStringLiteral("YEAR"), QStringLiteral("T.TARIH"))},
         {QStringLiteral("DAY"), d.datePart(QStringLiteral("DAY"), QStringLiteral("T.TARIH"))},
         {QStringLiteral("NAME"),
          Dialect::leftText(
              d.concat({QStringLiteral("P.ADI"), QStringLiteral("' '"), QStringLiteral("P.SOYADI")}), 20)},
         {QStringLiteral("DEP"), Dialect::leftText(QStringLiteral("D.DEPADI"), 15)},
         {QStringLiteral("PLUS"), d.concat({QStringLiteral("'+'"), QStringLiteral("C.SHIFTKODU")})}});
}

// Sets a status per planned shift day, tested in order: no entry row gives GELMEDI, a first entry
// after the planned start gives GEC, a last exit before the planned end gives ERKEN, and anything
// else gives TANIMSIZ. Late wins over early: with a plan of 08:00-17:00, an entry at 08:10 and an
// exit at 16:00 give GEC.
QString shiftDurumView(const Dialect& d)
{
    // G.SAATS, which the entry-exit view fills from the first entry, is null when the LEFT JOIN
    // found no row. The minute tests compare times of day only.
    return fill(
        QStringLiteral(
            "SELECT C.TARIH, {MONTH} AS AY, {YEAR} AS YIL, C.SHIFTKODU, Q.ADI, Q.SOYADI, Q.DEPADI, Q.UNVANI, "
            // late: first entry after the planned start; early: last exit before the planned end
            "CASE WHEN G.SAATS IS NULL THEN 'GELMEDI' WHEN {GSTART} > {CSTART} THEN 'GEC' "
            "WHEN G.SAATG IS NOT NULL AND {GEND} < {CEND} THEN 'ERKEN' ELSE 'TANIMSIZ' END AS DURUM "
            "FROM QHR_PCALISMA_SAAT C INNER JOIN QPSICIL Q ON Q.SICILID = C.SICILID "
            "LEFT JOIN QHR_PDKS_GIRISCIKIS G ON G.TARIH = C.TARIH AND G.SICILID = C.SICILID "
            "WHERE C.TARIH IS NOT NULL"),
        {{QStringLiteral("MONTH"), d.datePart(QStringLiteral("MONTH"), QStringLiteral("C.TARIH"))},
         {QStringLiteral("YEAR"), d.datePart(QStringLiteral("YEAR"), QStringLiteral("C.TARIH"))},
         {QStringLiteral("GSTART"), minuteOfDay(d, QStringLiteral("G.SAATB"))},
         {QStringLiteral("CSTART"), minuteOfDay(d, QStringLiteral("C.SAATB"))},
         {QStringLiteral("GEND"), minuteOfDay(d, QStringLiteral("G.SAATG"))},
         {QStringLiteral("CEND"), minuteOfDay(d, QStringLiteral("C.SAATS"))}});
}

// Gives one row per payroll of an active person (AKTIF neither null nor 0), with text fields cut
// to fixed lengths and bases rounded to two places. The entry day, leaving reason and leaving day
// are filled only when the date falls in the payroll's own year and month. Otherwise those columns
// are null, since the CASEs have no ELSE.
QString ebildirgeView(const Dialect& d)
{
    // Additions count only when KSSK = 1; IKRAMIYE takes those whose IKRAMIYE flag is 1 or null.
    // Paid-leave days sum the lines whose kind has UIZN = 1. These sums are null, not 0, when
    // nothing matches. Example: for a payroll of month 3, a hire date in month 3 of the same year
    // sets GIRISGUN, while a hire date in month 2 leaves it null.
    return fill(
        QStringLiteral(
            "SELECT B.PFIRMAID AS FIRMAID, B.YIL, B.AY, {L18ADI} AS ADI, {L18SOYADI} AS SOYADI, "
            "{L11TC} AS TCKIMLIKNO, {L13SSK} AS SSKNO, B.SICILID, B.EGSAYI, B.EKSIKGUNSEBEB, "
            "{L2BELGE} AS EBBELGETURU, {L5KANUN} AS EBKANUN, B.SSKESASGUN, {RMATRAH} AS SSKMATRAH, "
            "{L18ONCEKI} AS ONCEKISOYADI, P.BORDROTIPI, "
            "CASE WHEN {OUTIN} THEN P.EBICN END AS EBICN, "
            "CASE WHEN {ININ} THEN {INDDMM} END AS GIRISGUN, "
            "CASE WHEN {OUTIN} THEN {OUTDDMM} END AS CIKISGUN, B.MKAZANC, "
            "(SELECT SUM(E.TUTAR) FROM QHR_BORDROEKLER E WHERE E.BORDROID = B.BORDROID AND E.KSSK = 1) AS "
            "EKKAZANC, "
            "(SELECT SUM(E.TUTAR) FROM QHR_BORDROEKLER E WHERE E.BORDROID = B.BORDROID AND E.KSSK = 1 AND "
            "(E.IKRAMIYE = 1 OR E.IKRAMIYE IS NULL)) AS IKRAMIYE, "
            "(SELECT SUM(M.GUN) FROM QHR_BORDROMESAI M WHERE M.BORDROID = B.BORDROID AND M.UIZN = 1) AS "
            "UCRETLIIZINGUN, {RUIZN} AS UIPEK, P.SGKMESLEK AS MESLEKKOD "
            "FROM PBORDRO B INNER JOIN PSICIL P ON P.SICILID = B.SICILID WHERE COALESCE(P.AKTIF, 0) <> 0"),
        {{QStringLiteral("L18ADI"), Dialect::leftText(QStringLiteral("P.ADI"), 18)},
         {QStringLiteral("L18SOYADI"), Dialect::leftText(QStringLiteral("P.SOYADI"), 18)},
         {QStringLiteral("L11TC"), Dialect::leftText(QStringLiteral("P.TCKIMLIKNO"), 11)},
         {QStringLiteral("L13SSK"), Dialect::leftText(QStringLiteral("P.SSKNO"), 13)},
         {QStringLiteral("L2BELGE"), Dialect::leftText(QStringLiteral("P.EBBELGETURU"), 2)},
         {QStringLiteral("L5KANUN"), Dialect::leftText(QStringLiteral("P.EBKANUN"), 5)},
         {QStringLiteral("L18ONCEKI"), Dialect::leftText(QStringLiteral("P.ONCEKISOYADI"), 18)},
         {QStringLiteral("RMATRAH"), d.round2(QStringLiteral("B.SSKMATRAH"))},
         {QStringLiteral("RUIZN"), d.round2(QStringLiteral("B.SSKMATRAHUIZN"))},
         {QStringLiteral("OUTIN"), inPayrollMonth(d, QStringLiteral("P.ISTENAYRILIS"))},
         {QStringLiteral("ININ"), inPayrollMonth(d, QStringLiteral("P.ISEGIRIS"))},
         {QStringLiteral("INDDMM"), d.dayMonthText(QStringLiteral("P.ISEGIRIS"))},
         {QStringLiteral("OUTDDMM"), d.dayMonthText(QStringLiteral("P.ISTENAYRILIS"))}});
}

// Classes each payroll as '011'/'ASGARİ' when its monthly gross equals the minimum wage for its
// company and month, and as '012'/'DİĞER' otherwise. The amounts are then summed per company,
// year, month and class, with CALISAN the number of payrolls in each group. When several parameter
// rows cover the month, the largest AUBUYUK is used.
QString muhtasarView(const Dialect& d)
{
    // The minimum wage of the payroll's company and month; compared in whole kuruş.
    const QString minimum = QStringLiteral(
        "(SELECT MAX(R.AUBUYUK) FROM PPARAMETRE R WHERE R.FIRMAID = B.PFIRMAID AND R.YIL = B.YIL AND "
        "R.AY <= B.AY AND B.AY <= R.AYBITIS)");
    // Both sides are rounded to two places first, so a gross of 17002.123 matches a parameter of
    // 17002.12. With no PPARAMETRE row covering the month the maximum is null, the test is not
    // true, and the payroll is classed '012'.
    const QString isMinimum =
        QStringLiteral("%1 = %2").arg(d.round2(QStringLiteral("B.AYLIKBRUT")), d.round2(minimum));
    // AYADI comes from Dialect::monthName applied to the grouped AY column.
    return fill(
        QStringLiteral(
            "SELECT COUNT(*) AS CALISAN, FIRMAID, YIL, AY, {AYADI} AS AYADI, SNO, TUR, "
            "SUM(GVTOPLAMINDSIZ) AS GVINDSIZ, SUM(AGIT) AS AGIT, SUM(GVTOPLAM) AS GV, SUM(TKAZANC) AS "
            "TKAZANC, "
            "SUM(GVMATRAH) AS GVMATRAH, SUM(DVTOPLAM) AS DVTOPLAM FROM ("
            "SELECT B.PFIRMAID AS FIRMAID, B.YIL, B.AY, CASE WHEN {MIN} THEN '011' ELSE '012' END AS SNO, "
            "CASE WHEN {MIN} THEN 'ASGARİ' ELSE 'DİĞER' END AS TUR, B.GVTOPLAMINDSIZ, B.AGIT, B.GVTOPLAM, "
            "B.TKAZANC, B.GVMATRAH, B.DVTOPLAM FROM PBORDRO B) X GROUP BY FIRMAID, YIL, AY, SNO, TUR"),
        {{QStringLiteral("AYADI"), Dialect::monthName(QStringLiteral("AY"))},
         {QStringLiteral("MIN"), isMinimum}});
}

// Gives the editable time-sheet rows: one per payroll work line, plus one row with null line
// columns for each payroll that has no lines. L.PBORDROMESAI carries the line's key, which the
// trigger uses to find the row to change.
QString vwPuantajView(const Dialect&)
{
    return QStringLiteral(
        "SELECT B.YIL, B.AY, D.DEPADI, M.MADI, L.PBORDROMESAI, L.MESAIID, B.BORDROID, L.GUN, L.SAAT, L.RGUN, "
        "B.ADI, B.SOYADI FROM PBORDRO B LEFT JOIN PBORDROMESAI L ON L.BORDROID = B.BORDROID "
        "LEFT JOIN PMESAI M ON M.MOTOID = L.MESAIID LEFT JOIN PDEPARTMAN D ON D.DEPKODU = B.DEPT");
}

// The time sheet writes days and hours through the view.
QStringList vwPuantajTriggers(const Dialect& d)
{
    // SQLite accepts the INSTEAD OF trigger with its body written inline.
    if (d.kind() == DbKind::Sqlite)
        return {QStringLiteral("CREATE TRIGGER VW_PUANTAJ_GUNCELLE INSTEAD OF UPDATE ON VW_PUANTAJ BEGIN "
                               "UPDATE PBORDROMESAI SET GUN = NEW.GUN, SAAT = NEW.SAAT, RGUN = NEW.RGUN "
                               "WHERE PBORDROMESAI = OLD.PBORDROMESAI; END")};
    // PostgreSQL needs the trigger function first, so it comes before the trigger in the list. An
    // INSTEAD OF trigger there must be FOR EACH ROW, and returning NEW counts the row as updated.
    // Both forms write only GUN, SAAT and RGUN; edits to other view columns are dropped, and a row
    // without a line matches nothing.
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION VW_PUANTAJ_GUNCELLE() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN UPDATE PBORDROMESAI SET GUN = NEW.GUN, SAAT = NEW.SAAT, RGUN = NEW.RGUN "
                       "WHERE PBORDROMESAI = OLD.PBORDROMESAI; RETURN NEW; END$$"),
        QStringLiteral("CREATE TRIGGER VW_PUANTAJ_GUNCELLE INSTEAD OF UPDATE ON VW_PUANTAJ FOR EACH ROW "
                       "EXECUTE FUNCTION VW_PUANTAJ_GUNCELLE()")};
}

// Builds the salary-report rows: for each payroll, the listed amounts, company, group and
// department, plus bonus and social-aid additions. The net paid is split between the configured
// bank and all other payment.
QString maasView(const Dialect& d)
{
    QStringList columns = {QStringLiteral("B.BORDROID"), QStringLiteral("B.AY"),
                           QStringLiteral("B.YIL"),      QStringLiteral("B.PFIRMAID AS FIRMA"),
                           QStringLiteral("P.GRUBU"),    QStringLiteral("D.DEPKODU"),
                           QStringLiteral("D.DEPADI"),   QStringLiteral("F.UNVAN")};
    for (const char* c :
         {"SSKMATRAH",   "SSKISCI",        "SSKISVE",     "ISSISCI",     "ISSISVE",     "GVTOPLAM",
          "DVTOPLAM",    "GVTOPLAMINDSIZ", "AGIT",        "MKAZANC",     "EKKAZANC",    "TKAZANC",
          "TKESINTI",    "NETUCRET",       "ONCEKIAVANS", "ONCEKIBORC",  "ONCEKIBORC2", "ONCEKIBORC3",
          "ONCEKIBORC4", "ONCEKIBORC5",    "ONCEKIBORC6", "ONCEKIBORC7", "NETODENEN",   "EKMUAFIYET"})
        columns << QStringLiteral("B.") + QString::fromLatin1(c);
    // The bank whose transfers the salary report lists apart; none when the setting is empty.
    const QString bank = QStringLiteral("COALESCE((SELECT MAX(VALUESTR) FROM CONFIG WHERE SECTIONSTR = "
                                        "'Bordro' AND KEYNAME = 'Maas Raporu Banka "
                                        "Kodu'), '')");
    // QString::arg fills both %1 with the same subquery. The test is true only when the setting is
    // non-empty and equals the person's BANKAKODU.
    const QString toBank = QStringLiteral("(%1 <> '' AND P.BANKAKODU = %1)").arg(bank);
    // NETODENENAKBANK and NETODENENBK split NETODENEN (null taken as 0), so their sum always
    // equals it. A net of 5000 with a matching bank gives 5000 and 0; with the setting empty, it
    // gives 0 and 5000. KISIADET is 1 per row, so its sum counts payrolls. SSOYALYRD upper-cases
    // addition names with UPPER_TR in both dialects.
    columns
        << QStringLiteral("COALESCE(B.EKMUAFIYET, 0) AS SENDIKA") << QStringLiteral("1 AS KISIADET")
        << fill(QStringLiteral(
                    "COALESCE((SELECT SUM(E.TUTAR) FROM PBORDROEKLER E INNER JOIN PEKLER K ON "
                    "K.EKOTOID = E.EKID WHERE E.BORDROID = B.BORDROID AND K.IKRAMIYE = 1), 0) AS IKRAMIYE"),
                {})
        << QStringLiteral("COALESCE((SELECT SUM(E.TUTAR) FROM PBORDROEKLER E INNER JOIN PEKLER K ON "
                          "K.EKOTOID = E.EKID WHERE E.BORDROID = B.BORDROID AND UPPER_TR(K.EKADI) LIKE "
                          "'SOSYAL YARDIM%'), 0) AS SSOYALYRD")
        << QStringLiteral("CASE WHEN %1 THEN COALESCE(B.NETODENEN, 0) ELSE 0 END AS NETODENENAKBANK")
               .arg(toBank)
        << QStringLiteral("CASE WHEN %1 THEN 0 ELSE COALESCE(B.NETODENEN, 0) END AS NETODENENBK").arg(toBank);
    (void)d;
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM PBORDRO B INNER JOIN PSICIL P ON P.SICILID = B.SICILID "
               "LEFT JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT LEFT JOIN PFIRMA F ON F.FIRMAID = B.PFIRMAID");
}

// Gives the personnel card: every PSICIL column plus company, branch, title and department
// details. All the joins are LEFT JOINs, so persons without those details keep their row.
QString psicilView(const Dialect& d)
{
    // ADSOYAD reads as first name, last name and the company short name in brackets, with each
    // null part as empty text. A missing surname gives the first name, two spaces, then the
    // bracketed company.
    return QStringLiteral(
               "SELECT P.*, F.SSKSICILNO, F.SSKCD, F.ADRES1 AS ISYERIADRESI1, F.ADRES2 AS ISYERIADRESI2, "
               "F.KISAADI AS FIRMAKISAAD, F.UNVAN AS FIRMAUNVAN, S.KODU AS SUBEKODU, S.ADI AS SUBAADI, "
               "D.DEPADI, "
               "U.UNVANKODU, U.UNVANADI AS UNVANI, D.MUHKODUISCI, D.MUHKODUISV, D.MUHKODUISS, "
               "D.MASRAFKODU, ") +
           d.concat({QStringLiteral("COALESCE(P.ADI, '')"), QStringLiteral("' '"),
                     QStringLiteral("COALESCE(P.SOYADI, '')"), QStringLiteral("' ('"),
                     QStringLiteral("COALESCE(F.KISAADI, '')"), QStringLiteral("')'")}) +
           QStringLiteral(
               " AS ADSOYAD FROM PSICIL P LEFT JOIN PSUBE S ON S.SUBEID = P.SUBEID "
               "LEFT JOIN PUNVAN U ON U.UNVANID = P.UNVANID LEFT JOIN PFIRMA F ON F.FIRMAID = P.FIRMA "
               "LEFT JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT");
}

// Gives one row per PEGITIMD line, with the session's date, time, subject and place and the
// person's details. The INNER JOINs drop lines whose person or session is not found.
QString egitimView(const Dialect&)
{
    return QStringLiteral(
        "SELECT E.TARIH, E.SAAT, E.KONU, E.YER, D.DEPADI, U.UNVANADI, P.ADI, P.SOYADI, P.SICILNO, P.SICILID, "
        "ED.EGITIMDID FROM PEGITIMD ED INNER JOIN PSICIL P ON P.SICILID = ED.SICILID "
        "INNER JOIN PEGITIM E ON E.EGITIMID = ED.EGITIMID LEFT JOIN PUNVAN U ON U.UNVANID = P.UNVANID "
        "LEFT JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT");
}

} // namespace

// Adds the views so that each view that reads another view comes after it. QPSICIL comes before
// QHR_PCALISMA; QHR_PCALISMA_SAAT and QHR_PDKS_PUANTAJ before QHR_PDKS_SHIFT; QHR_PDKS_GIRISCIKIS
// before QHR_PDKS_SHIFT_DURUM; and the two payroll detail views before QHR_EBILDIRGE.
void registerCompanyViews(SchemaCatalogue& c)
{
    // Turns the Latin-1 name and version into QString and hands both builders to the catalogue.
    // The after-builder defaults to empty, so only a view that passes one gets follow-up
    // statements.
    auto add = [&](const char* name, const char* version, const QStringList& reads,
                   std::function<QString(const Dialect&)> select,
                   std::function<QStringList(const Dialect&)> after = {}) {
        c.addView({QString::fromLatin1(name), QString::fromLatin1(version), reads, std::move(select),
                   std::move(after)});
    };
    add("QGIRISCIKIS", "1", {"PSGIRIS", "PSICIL"}, entryExitView);
    add("VW_RAPOR", "1", {"PSICIL", "PBORDRO", "PDEPARTMAN", "PFIRMA", "PUNVAN"}, raporView);
    add("QPEGITIMD", "5", {"PEGITIMD", "PEGITIM", "PSICIL", "PUNVAN", "PDEPARTMAN"}, egitimView);
    add("QPSICIL", "4", {"PSICIL", "PFIRMA", "PSUBE", "PUNVAN", "PDEPARTMAN"}, psicilView);
    // Lists PBORDROMESAI and PMESAI because both dialects read the work lines for the overtime and
    // holiday columns.
    add("QBORDRO", "13",
        {"PBORDRO", "PSICIL", "PDEPARTMAN", "PFIRMA", "PUNVAN", "EBEGN", "PBORDROMESAI", "PMESAI"},
        bordroView);
    add("QHR_ISKUR_ISEGIRISCIKIS", "4", {"PSICIL"}, iskurView);
    add("QHR_BORDROMESAI", "2", {"PBORDROMESAI", "PBORDRO", "PDEPARTMAN", "PMESAI"}, bordroMesaiView);
    add("QHR_BORDROEKLER", "2", {"PBORDRO", "PDEPARTMAN", "PBORDROEKLER", "PEKLER"}, bordroEklerView);
    add("VW_PCALISMA_SAAT", "1", {"PCALISMA", "PSHIFT"}, calismaSaatView);
    add("QHR_PCALISMA", "1", {"PCALISMA", "PSHIFT", "QPSICIL"}, hrCalismaView);
    add("QHR_PCALISMA_SAAT", "3", {"PCALISMA", "PSHIFT"}, hrCalismaSaatView);
    add("QHR_PDKS_PUANTAJ", "2", {"TAKVIM", "PSICIL", "PDEPARTMAN", "PSGIRIS"}, puantajView);
    add("QHR_PDKS_GIRISCIKIS", "3", {"PSGIRIS", "PSICIL", "PDEPARTMAN"}, girisCikisView);
    // Reads two views built in this file, QHR_PCALISMA_SAAT and QHR_PDKS_PUANTAJ, both added
    // above.
    add("QHR_PDKS_SHIFT", "4", {"TAKVIM", "QHR_PCALISMA_SAAT", "PSICIL", "PDEPARTMAN", "QHR_PDKS_PUANTAJ"},
        shiftView);
    add("QHR_PDKS_SHIFT_DURUM", "1", {"QHR_PCALISMA_SAAT", "QPSICIL", "QHR_PDKS_GIRISCIKIS"}, shiftDurumView);
    // Reads QHR_BORDROEKLER and QHR_BORDROMESAI, both added above.
    add("QHR_EBILDIRGE", "7", {"PBORDRO", "PSICIL", "QHR_BORDROEKLER", "QHR_BORDROMESAI"}, ebildirgeView);
    add("QMUHTASAR", "3", {"PBORDRO", "PPARAMETRE"}, muhtasarView);
    // The only view with an after-builder; vwPuantajTriggers makes it updatable.
    add("VW_PUANTAJ", "1", {"PBORDRO", "PBORDROMESAI", "PMESAI", "PDEPARTMAN"}, vwPuantajView,
        vwPuantajTriggers);
    // CONFIG is listed because the bank setting is read inside the view's SQL.
    add("QMAAS", "1", {"PBORDRO", "PSICIL", "PDEPARTMAN", "PFIRMA", "PBORDROEKLER", "PEKLER", "CONFIG"},
        maasView);
}

} // namespace personel
