/*
 * Builds a fixed report-test data set and renders query results as comparable text. ReportDatabase
 * creates a database for one backend and starts an Environment on it. It then creates the whole
 * schema and calls seedReportFixture, which adds all rows inside one transaction committed at its
 * end. Seeded dates come from reportDates, so the data follows the current day and tests can
 * compute the same anchors. dumpRows runs a query and turns each row into tab-separated cells with
 * uniform null, number and date text, optionally sorted.
 */
#include "ReportFixture.h"
#include "schema/AllTables.h"
#include "services/Database.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace personel::test {

namespace {

// Builds one "?" placeholder per column, so columns and values must have the same length and
// order. The table and column names go into the SQL text, while the values are bound. Any failure
// throws with the SQL and the driver's error text, which stops the seeding.
void insert(Database& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q = db.newQuery();
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    if (!db.exec(q, sql, values))
        throw std::runtime_error((sql + u' ' + Database::errorText(q.lastError())).toStdString());
}

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

ReportDates reportDates()
{
    ReportDates d;
    d.today = QDate::currentDate();
    // First day of the current month; previousMonth is the first day of the month before.
    d.month = QDate(d.today.year(), d.today.month(), 1);
    d.previousMonth = d.month.addMonths(-1);
    // Monday of the previous week. On a Wednesday (dayOfWeek 3) this is -(3-1)-7 = -9 days. On a
    // Monday it is -7, and on a Sunday it is -13.
    d.monday = d.today.addDays(-(d.today.dayOfWeek() - 1) - 7);
    return d;
}

void seedReportFixture(Services& s)
{
    Database& db = s.db();
    const ReportDates d = reportDates();
    // Nothing below is committed until t.commit() at the end; an exception from insert leaves that
    // call unreached.
    Transaction t(db);
    const QStringList company = {"FIRMAID", "KISAADI", "UNVAN", "YETKILI", "SSKSICILNO", "ADRES1", "IL"};
    insert(db, "PFIRMA", company,
           {1, u8("ALFA"), u8("Alfa Tekstil A.Ş."), u8("Şükrü Öztürk"), "1234567", u8("Çarşı Cd. 1"),
            u8("İzmir")});
    insert(
        db, "PFIRMA", company,
        {2, u8("BETA"), u8("Beta Gıda Ltd."), u8("İlker Ünlü"), "7654321", u8("Liman Sk. 2"), u8("Lefkoşa")});
    insert(db, "PFIRMA", company,
           {3, u8("GAMA"), u8("Gama İnşaat"), u8("Ömer Çakır"), "5555555", u8("Sanayi 3"), u8("Ankara")});
    const QStringList dept = {"DEPKODU", "DEPADI", "MUHKODUISCI", "MASRAFKODU"};
    insert(db, "PDEPARTMAN", dept, {"01", u8("Üretim"), "770.01", "M1"});
    insert(db, "PDEPARTMAN", dept, {"02", u8("İdare"), "770.02", "M2"});
    insert(db, "PDEPARTMAN", dept, {"03", u8("Satış"), "760.01", "M3"});
    insert(db, "PUNVAN", {"UNVANID", "UNVANKODU", "UNVANADI"}, {1, "U1", u8("Usta")});
    insert(db, "PUNVAN", {"UNVANID", "UNVANKODU", "UNVANADI"}, {2, "M1", u8("Müdür")});
    insert(db, "PSUBE", {"SUBEID", "KODU", "ADI"}, {1, "MRK", u8("Merkez")});
    insert(db, "EBEGN", {"EGNKODU", "ACIKLAMA"}, {"01", u8("İSTİRAHAT")});
    insert(db, "EBEGN", {"EGNKODU", "ACIKLAMA"}, {"07", u8("PUANTAJ KAYITLARI")});

    // No kind has id 4. Only id 5 has coefficient 1.5, and only id 6 has UIZN set. The payroll
    // lines below use ids 1, 2, 3, 5 and 6.
    const QStringList kind = {"MOTOID", "MADI", "KATSAYI", "UIZN", "KSSK"};
    insert(db, "PMESAI", kind, {1, "NORMAL", 1.0, 0, 1});
    insert(db, "PMESAI", kind, {2, u8("HAFTA TATİLİ"), 1.0, 0, 1});
    insert(db, "PMESAI", kind, {3, u8("RESMİ TATİL"), 1.0, 0, 1});
    insert(db, "PMESAI", kind, {5, u8("FAZLA MESAİ"), 1.5, 0, 1});
    insert(db, "PMESAI", kind, {6, u8("ÜCRETLİ İZİN"), 1.0, 1, 1});
    // Item 3 has a null IKRAMIYE and item 4 a negative coefficient, so reports see both edge
    // cases.
    const QStringList item = {"EKOTOID", "EKKODU", "EKADI", "KATSAYI", "KSSK", "IKRAMIYE"};
    insert(db, "PEKLER", item, {1, "P", u8("PRİM"), 1.0, 1, 0});
    insert(db, "PEKLER", item, {2, "I", u8("İKRAMİYE"), 1.0, 1, 1});
    insert(db, "PEKLER", item, {3, "S", u8("Sosyal Yardım Yakacak"), 1.0, 0, QVariant()});
    insert(db, "PEKLER", item, {4, "K", u8("İCRA KESİNTİSİ"), -1.0, 0, 0});

    // Minimum wage 20,002.50 for every company through the year.
    for (int f = 1; f <= 3; ++f)
        insert(db, "PPARAMETRE", {"FIRMAID", "YIL", "AY", "AYBITIS", "BORDROTIPI", "AUBUYUK", "AGITUTAR"},
               {f, d.month.year(), 1, 12, "NORMAL", 20002.5, 20002.5});

    // One employee card. An invalid left date means the person is still employed, and empty
    // strings are stored as given.
    struct Card
    {
        int id;
        const char* name;
        const char* surname;
        const char* gender;
        int company;
        const char* dept;
        const char* pdks;
        QDate hired;
        QDate left;
        int active;
        const char* law;
        const char* bank;
        const char* group;
        const char* state;
    };
    const QDate longAgo(2015, 3, 2);
    // The cards differ on purpose. Gender is spelled BAYAN/Kadın and BAY/Erkek, and card 2 has
    // very long names and empty law and bank codes. PDKS numbers include "9" and a zero-led "010".
    // Card 4 leaves on the 10th of this month, card 5 is hired on its 1st, and card 7 is inactive.
    // Card 8 has department "99" and no PDKS number.
    const QList<Card> cards = {
        {1, "Çağla", "Şen", "BAYAN", 1, "01", "10", longAgo, {}, 1, "05510", "AKB", "A", ""},
        {2,
         "İsmail Abdurrahman Hakkı",
         "Öztürkmenoğulları",
         "BAY",
         1,
         "02",
         "9",
         longAgo,
         {},
         1,
         "",
         "",
         "A",
         "ENGELLI"},
        {3, "Ömer", "Işık", "Erkek", 1, "01", "A7", longAgo, {}, 1, "05510", "GAR", "B", ""},
        {4, "Şule", "Çelik", "Kadın", 2, "03", "010", longAgo, d.month.addDays(9), 1, "", "AKB", "B", ""},
        {5, "Ümit", "Ağa", "BAY", 2, "02", "2", d.month, {}, 1, "", "", "A", "ESKIHUKUMLU"},
        {6, "Ali", "Ünal", "BAY", 3, "01", "11", longAgo, {}, 1, "", "", "A", ""},
        {7, "Ayşe", "İnce", "BAYAN", 1, "03", "B1", longAgo, {}, 0, "", "", "B", ""},
        {8, "Zeynep", "Uğur", "Kadın", 2, "99", "", longAgo, {}, 1, "", "", "A", ""},
    };
    for (const Card& c : cards) {
        // Derived values: SICILNO is zero-padded, so card 1 gets "S001". UNVANID is id%2+1, so odd
        // cards get title 2 and even cards title 1. CALISIYOR is 0 and EBICN "03" only for card 4,
        // the one with a leaving date. SUBEID is set only for cards 1-4, and only card 3 is
        // "MEMUR".
        insert(db, "PSICIL", {"SICILID",      "SICILNO", "ADI",        "SOYADI",      "CINSIYETI",
                              "FIRMA",        "DEPT",    "UNVANID",    "PDKSNO",      "ISEGIRIS",
                              "ISTENAYRILIS", "AKTIF",   "CALISIYOR",  "EBKANUN",     "BANKAKODU",
                              "GRUBU",        "DURUMU",  "TCKIMLIKNO", "SSKNO",       "SUBEID",
                              "BORDROTIPI",   "EBICN",   "SGKMESLEK",  "ISKURMESLEK", "GOREVI"},
               {c.id,
                QStringLiteral("S%1").arg(c.id, 3, 10, QChar(u'0')),
                u8(c.name),
                u8(c.surname),
                u8(c.gender),
                c.company,
                u8(c.dept),
                c.id % 2 + 1,
                u8(c.pdks),
                c.hired,
                c.left.isValid() ? QVariant(c.left) : QVariant(),
                c.active,
                c.left.isValid() ? 0 : 1,
                u8(c.law),
                u8(c.bank),
                u8(c.group),
                u8(c.state),
                QStringLiteral("1234567890%1").arg(c.id),
                QStringLiteral("SSK-%1-0000000000").arg(c.id),
                c.id <= 4 ? QVariant(1) : QVariant(),
                c.id == 3 ? "MEMUR" : "NORMAL",
                c.left.isValid() ? "03" : "",
                "7111.01",
                "1234",
                "Usta"});
    }

    // Two months of payrolls; card 5 joined this month, card 8's department does not exist.
    int payrollId = 0;
    int lineId = 0;
    // Card 5's hire date is after the previous month's first day, so it is skipped there: 7
    // payrolls for last month plus 8 for this month, ids 1 to 15.
    for (const QDate& month : {d.previousMonth, d.month}) {
        for (const Card& c : cards) {
            if (c.hired > month)
                continue;
            const int id = ++payrollId;
            // Card 1 earns exactly the seeded minimum wage and card 2 just below it, to test
            // rounding. The others get 30000 + id*1111.11 + month, for example card 3 in March
            // gets 30000 + 3333.33 + 3 = 33336.33.
            const double gross = c.id == 1   ? 20002.5
                                 : c.id == 2 ? 20002.499
                                             : 30000 + c.id * 1111.11 + month.month();
            // For card 1 the premium is 20002.5*0.14 = 2800.35 and the tax is 3000.375-10 =
            // 2990.375; card 6 pays no tax.
            const double premium = gross * 0.14;
            const double tax = c.id == 6 ? 0 : gross * 0.15 - 10;
            const QVariant treasury = c.id == 3 ? QVariant(gross * 0.02) : QVariant();
            // Values are positional and must follow the column list exactly. Card 6 also gets
            // SSKTOPLAM 0. NETODENEN is 100 below NETUCRET. Only card 2 has an advance (250), only
            // card 4 a fourth-kind debt, and only card 1 a non-null EKMUAFIYET. Only card 7 has
            // missing days (2, reason "01").
            insert(db, "PBORDRO",
                   {"BORDROID",
                    "SICILID",
                    "PFIRMAID",
                    "YIL",
                    "AY",
                    "ADI",
                    "SOYADI",
                    "DEPT",
                    "BORDROTIP",
                    "ISEGIRIS",
                    "ISTENAYRILIS",
                    "SSKESASGUN",
                    "CALESASGUN",
                    "AYLIKBRUT",
                    "GUNLUKBRUT",
                    "SAATLIKBRUT",
                    "SSKMATRAH",
                    "SSKISCI",
                    "SSKISVE",
                    "SSKTOPLAM",
                    "ISSMATRAH",
                    "ISSISCI",
                    "ISSISVE",
                    "ISSIZLIKTOPLAM",
                    "DVMATRAH",
                    "DVTOPLAM",
                    "GVMATRAH",
                    "GVTOPLAM",
                    "GVTOPLAMINDSIZ",
                    "AGIT",
                    "AGIORAN",
                    "MKAZANC",
                    "EKKAZANC",
                    "TKAZANC",
                    "TKESINTI",
                    "NETUCRET",
                    "NETODENEN",
                    "GNETODENEN",
                    "ONCEKIBORC",
                    "ONCEKIAVANS",
                    "ONCEKIBORC4",
                    "EKMUAFIYET",
                    "EKSIKGUNSEBEB",
                    "EGSAYI",
                    "SSKMATRAHUIZN",
                    "SSKTOPLAMN",
                    "SSKISVEINDSIZ",
                    "HAZINEINDTUTAR"},
                   {id,
                    c.id,
                    c.company,
                    month.year(),
                    month.month(),
                    u8(c.name),
                    u8(c.surname),
                    u8(c.dept),
                    "NORMAL",
                    c.hired,
                    c.left.isValid() ? QVariant(c.left) : QVariant(),
                    30,
                    30,
                    gross,
                    gross / 30,
                    gross / 225,
                    gross,
                    premium,
                    gross * 0.155,
                    c.id == 6 ? 0.0 : premium + gross * 0.155,
                    gross,
                    gross * 0.01,
                    gross * 0.02,
                    gross * 0.03,
                    gross,
                    gross * 0.00759,
                    gross * 0.85,
                    tax,
                    tax + 1500,
                    1500.25,
                    50 + c.id,
                    gross,
                    c.id * 100.0,
                    gross + c.id * 100.0,
                    premium + tax,
                    gross - premium - tax,
                    gross - premium - tax - 100,
                    gross - premium,
                    100.0,
                    c.id == 2 ? 250.0 : 0.0,
                    c.id == 4 ? 75.5 : 0.0,
                    c.id == 1 ? 12.5 : QVariant(),
                    c.id == 7 ? "01" : "",
                    c.id == 7 ? 2 : 0,
                    c.id == 3 ? 1333.33 : 0.0,
                    premium,
                    gross * 0.05,
                    treasury});
            // Skipping here leaves card 6's payrolls with no hour lines and no extra-pay rows.
            if (c.id == 6)
                continue; // a payroll without lines
            // The column named like its table holds the line id, taken from the running lineId
            // counter.
            const QStringList line = {"PBORDROMESAI", "BORDROID", "MESAIID", "GUN", "SAAT", "RGUN"};
            // Every payroll with lines has 26 normal days and 4 weekly-holiday days, the latter
            // with null hours.
            insert(db, "PBORDROMESAI", line, {++lineId, id, 1, 26.0, 0.0, 0.0});
            insert(db, "PBORDROMESAI", line, {++lineId, id, 2, 4.0, QVariant(), 0.0});
            // Odd cards add overtime hours of 5.5+id, so card 1 gets 6.5. Cards 3 and 4 add two
            // paid-leave days, and card 2 one public-holiday day with 3 hours.
            if (c.id % 2 == 1)
                insert(db, "PBORDROMESAI", line, {++lineId, id, 5, 0.0, 5.5 + c.id, 0.0});
            if (c.id == 3 || c.id == 4)
                insert(db, "PBORDROMESAI", line, {++lineId, id, 6, 2.0, 0.0, 0.0});
            if (c.id == 2)
                insert(db, "PBORDROMESAI", line, {++lineId, id, 3, 1.0, 3.0, 1.0});
            const QStringList extra = {"BORDROID", "EKID", "TUTAR", "NETTUTAR"};
            // Every payroll gets item 1 with amount 1000.25+id. Cards 1-3 also get items 2 and 4,
            // and cards 1 and 4 get item 3, whose IKRAMIYE is null.
            insert(db, "PBORDROEKLER", extra, {id, 1, 1000.25 + c.id, 800.0});
            if (c.id <= 3) {
                insert(db, "PBORDROEKLER", extra, {id, 2, 500.0, 400.0});
                insert(db, "PBORDROEKLER", extra, {id, 4, 50.0, 50.0});
            }
            if (c.id == 1 || c.id == 4)
                insert(db, "PBORDROEKLER", extra, {id, 3, 300.0, 300.0});
        }
    }

    // One training on d.monday at 09:30, attended by cards 1 and 4.
    insert(db, "PEGITIM", {"EGITIMID", "TARIH", "SAAT", "KONU", "YER"},
           {1, d.monday, QDateTime(d.monday, QTime(9, 30)), u8("İş Güvenliği"), u8("Toplantı Salonu")});
    insert(db, "PEGITIMD", {"SICILID", "EGITIMID"}, {1, 1});
    insert(db, "PEGITIMD", {"SICILID", "EGITIMID"}, {4, 1});

    // Shift start and end are stored as date-times on this one fixed date, so the night shift's
    // end (06:30) sorts before its start (22:00).
    const QDate base(1899, 12, 30);
    const QStringList shift = {"SHIFTID", "SHIFTKODU", "SAATB", "SAATS", "ACIKLAMA"};
    insert(db, "PSHIFT", shift,
           {1, "S1", QDateTime(base, QTime(8, 0)), QDateTime(base, QTime(16, 0)), u8("Gündüz")});
    insert(db, "PSHIFT", shift,
           {2, "GECE", QDateTime(base, QTime(22, 0)), QDateTime(base, QTime(6, 30)), u8("Gece")});
    const QStringList week = {"SICILID", "ILKGUN", "SONGUN", "GUN1", "GUN2",
                              "GUN3",    "GUN4",   "GUN5",   "GUN6", "GUN7"};
    // Card 1 works S1 Monday to Friday, GECE on Saturday and nothing on Sunday. Card 3's week
    // mixes empty codes with a null Thursday.
    insert(db, "PCALISMA", week,
           {1, d.monday, d.monday.addDays(6), "S1", "S1", "S1", "S1", "S1", "GECE", ""});
    insert(db, "PCALISMA", week,
           {3, d.monday, d.monday.addDays(6), "S1", "S1", "", QVariant(), "S1", "", ""});

    // Punches of card 1 (PDKS 10) and card 3 (A7) in the programme's week: on time, late, early,
    // absent; the same entry read twice; a reader no card matches.
    struct Punch
    {
        int card;
        const char* pdks;
        int day;
        QTime at;
        const char* type;
    };
    // Cards 4 and 5 also have an early punch on day 4 although they have no weekly programme.
    const QList<Punch> punches = {
        {1, "10", 0, QTime(7, 55), "0"},  {1, "10", 0, QTime(16, 5), "1"},  {1, "10", 1, QTime(8, 20), "0"},
        {1, "10", 1, QTime(8, 20), "0"},  {1, "10", 1, QTime(16, 30), "1"}, {1, "10", 2, QTime(7, 50), "0"},
        {1, "10", 2, QTime(14, 45), "1"}, {3, "A7", 0, QTime(8, 0), "0"},   {3, "A7", 0, QTime(12, 15), "1"},
        {0, "77", 0, QTime(9, 0), "0"},   {4, "010", 4, QTime(6, 0), "0"},  {5, "2", 4, QTime(6, 0), "0"},
    };
    for (const Punch& p : punches) {
        // Day numbers count from d.monday, so day 4 is that week's Friday.
        const QDate day = d.monday.addDays(p.day);
        insert(db, "PSGIRIS", {"SICILID", "TARIH", "SAAT", "TIP", "PDKSNO", "SEKLI"},
               {p.card, day, QDateTime(day, p.at), p.type, u8(p.pdks), 0});
    }

    // The USER and TABLE column names go through the dialect instead of being written literally.
    insert(db, "LOG",
           {"TARIH", "SAAT", db.dialect().name("USER"), "ISLEM", db.dialect().name("TABLE"), "KAYITNO",
            "DEGISIKLIK", "ICERIK1"},
           {d.today, "10:15:00", "ADMIN", u8("Değiştirme"), "PSICIL", "1", u8("ADI:Çağla->Çağla"),
            u8("ADI: Çağla")});

    // Periods of two users; the largest month and year belong to different users.
    const QStringList period = {"DONEMAY", "DONEMYIL", "FIRMAID", "USERK"};
    insert(db, "DONEM", period, {12, d.month.year() - 1, 1, "AHMET"});
    insert(db, "DONEM", period, {d.month.month(), d.month.year(), 1, "ADMIN"});
    // A failed commit throws with the database's last error text.
    if (!t.commit())
        throw std::runtime_error(db.lastErrorText().toStdString());
}

// Order matters: tables are registered before the Environment connects, and the schema is created
// before any row is seeded. The connection name includes the backend name, so each backend gets a
// different name.
ReportDatabase::ReportDatabase(Backend backend) : m_db(backend)
{
    registerAllTables();
    StartOptions o;
    o.dataDir = m_db.tempPath() + QStringLiteral("/data");
    o.dbUrl = m_db.url();
    o.connectionName = QStringLiteral("report-") + QString::fromLatin1(backendName(backend));
    m_env = std::make_unique<Environment>(o, m_io);
    m_env->connect();
    SchemaUpgrade(services()).createAll();
    seedReportFixture(services());
}

// The SQL must return rows. Execution errors throw with the SQL and the driver error, as insert
// does.
QString dumpRows(Database& db, const QString& sql, bool sortRows)
{
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, sql))
        throw std::runtime_error((sql + u' ' + Database::errorText(q.lastError())).toStdString());
    // Matches date or date-time text returned as strings, so such values are printed the same way
    // as real date values.
    static const QRegularExpression moment(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    QStringList header;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        header << r.fieldName(i).toUpper();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = q.value(i);
            QString cell;
            // Nulls print as "-". Every numeric type prints with two decimals, so 20002.499
            // becomes 20002.50 and 30 becomes 30.00. Other types fall through to the text rules.
            if (v.isNull())
                cell = QStringLiteral("-");
            else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                cell = Dialect::isoMomentText(v);
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                     v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                     v.typeId() == QMetaType::ULongLong)
                cell = QString::number(v.toDouble(), 'f', 2);
            else if (moment.match(v.toString()).hasMatch())
                cell = Dialect::isoMomentText(v);
            else
                cell = v.toString();
            cells << cell;
        }
        rows << cells.join(u'\t');
    }
    // Sorting the row lines makes the result independent of the order in which the query returns
    // rows.
    if (sortRows)
        rows.sort();
    // Each row line ends with a newline. With no rows the result is just the header followed by
    // one newline, for example "A\tB\n".
    return header.join(u'\t') + u'\n' + rows.join(u'\n') +
           (rows.isEmpty() ? QString() : QStringLiteral("\n"));
}

} // namespace personel::test
