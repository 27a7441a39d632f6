/*
 * Builds the data sets behind the payroll reports: each function assembles parameterised SQL, runs
 * it through runOn and returns one or more named ReportSet results holding upper-cased column
 * names and rows. A query that fails leaves its error text in its set instead of throwing.
 * AppError is thrown only for checks made before or between queries: a required group, a failed
 * department or parameter read, a zero minimum wage, or an unknown sort column. Multi-set reports
 * name their sets frDB, frDB2, frDB3 and so on in the order a report expects them, and failedSets
 * gathers the errors of such a list. Bound values are appended in the exact order in which their
 * placeholders occur in the SQL text.
 */
#include "PayrollReportData.h"

#include "core/Errors.h"
#include "services/Database.h"
#include "services/SchemaCatalogue.h"
#include "services/Services.h"
#include "services/SettingsStore.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace personel::payroll {

namespace {

// A chosen code matches itself only: LIKE's wildcards in it are taken literally.
QString exactPattern(const QString& code)
{
    // An empty code matches everything, NULL columns included, because the queries compare through
    // COALESCE(…, ''). Otherwise each wildcard and each backslash gets a backslash in front, to
    // match the queries' ESCAPE '\\': A_1 becomes A\_1.
    if (code.isEmpty())
        return QStringLiteral("%");
    QString out;
    for (const QChar c : code) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

// One kind of line recognised by its name: a LIKE pattern, and the column name under which its sum
// is reported.
struct Pattern
{
    const char* pattern;
    const char* column;
};

// Work-time kinds by the beginning of their name: days and the day's share of the monthly earnings.
const Pattern dayKinds[] = {{"NORMAL%", "N"},  {"HAFTA%", "H"},     {"YILLIK%", "YILIZIN"},
                            {"DINI%", "DINI"}, {"RESMI%", "RESMI"}, {"YILBASI%", "YLB"}};

// Extra-pay items by name.
const Pattern itemKinds[] = {{"PRİM%", "PRIM"},
                             {"İKRAMİYE%", "IKRAMIYE"},
                             {"İhbar%", "IHBAR"},
                             {"PERFORMANS PRİMİ%", "PERFPRIM"},
                             {"SOSYAL YARDIM%", "SYARDIM"},
                             {"İŞGÖREMEZLİK%", "ISGORMEZLIK"},
                             {"ULAŞIM%", "ULASIM"},
                             {"KASA TAZMİNATI%", "KASA"},
                             {"%ÇOCUK%", "COCUK"},
                             {"YILLIK İZİN ÜCRETİ%", "YILIZIN"},
                             {"EĞİTİM YARDIMI%", "EGITIM"},
                             {"ÖLÜM YARDIMI%", "OLUM"}};

// Runs one statement and gathers the whole result in memory. On failure only the name and the
// error are filled, and columns and rows stay empty. Column names are upper-cased whatever case
// the driver reports them in.
ReportSet runOn(Database& db, const QString& name, const QString& sql, const QVariantList& values)
{
    ReportSet set;
    set.name = name;
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, sql, values)) {
        set.error = Database::errorText(q.lastError());
        return set;
    }
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        set.columns << r.fieldName(i).toUpper();
    // Each row holds one value per column, in column order.
    while (q.next()) {
        QVariantList row;
        row.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            row << q.value(i);
        set.rows << row;
    }
    return set;
}

} // namespace

// Runs on the main connection, s.db(); only monthlySummary picks another connection, and it calls
// runOn directly.
ReportSet runReportSet(Services& services, const QString& name, const QString& sql,
                       const QVariantList& values)
{
    return runOn(services.db(), name, sql, values);
}

// Pay-slip rows of all payrolls of a month, narrowed by department code and group (exact matches,
// empty for all) and by employee id (0 for all). Day and item sums come from two grouped
// subqueries, W and X. Each is limited to the month's payrolls and left-joined, so a payroll
// without lines still appears with zeros. A payroll whose card is missing is dropped by the inner
// join.
ReportSet paySlipRows(Services& s, int month, int year, const QString& department, int employee,
                      const QString& group)
{
    const Dialect& d = s.db().dialect();
    // The travel-allowance pattern is used as a LIKE pattern exactly as stored, wildcards
    // included. When it is empty, YOLYARDIMI is 0 for every payroll.
    const QString travel = s.settings().ReadSetting(
        QStringLiteral("Bordro"), QStringLiteral("Hesap Pusulasi Yol Yardimi Deseni"), QString());
    QVariantList values;
    // Days and item sums of the month's payrolls, one grouped pass each instead of a look-up per slip.
    QStringList dayColumns;
    // The same column, YILIZIN, appears in both tables, yet the output names stay distinct: day
    // kinds become the column plus GUN and plus TUTAR, while items keep the bare column name.
    for (const Pattern& k : dayKinds)
        dayColumns << QStringLiteral(
                          "SUM(CASE WHEN UPPER_TR(M.MADI) LIKE UPPER_TR('%1') THEN COALESCE(L.GUN, 0) ELSE "
                          "0 END) AS %2")
                          .arg(QString::fromUtf8(k.pattern), QString::fromLatin1(k.column));
    QStringList itemColumns;
    // The name and the pattern both go through UPPER_TR, so the match ignores case. Only the child
    // pattern matches anywhere in the name; the others match only at its start.
    for (const Pattern& k : itemKinds)
        itemColumns << QStringLiteral(
                           "SUM(CASE WHEN UPPER_TR(K.EKADI) LIKE UPPER_TR('%1') THEN COALESCE(E.TUTAR, 0) "
                           "ELSE 0 END) AS %2")
                           .arg(QString::fromUtf8(k.pattern), QString::fromLatin1(k.column));
    itemColumns << QStringLiteral("SUM(CASE WHEN ? <> '' AND UPPER_TR(K.EKADI) LIKE UPPER_TR(?) THEN "
                                  "COALESCE(E.TUTAR, 0) ELSE 0 END) AS YOLYARDIMI");
    QStringList columns = {
        d.concat({Dialect::monthName(QStringLiteral("B.AY")), QStringLiteral("' '"),
                  QStringLiteral("CAST(B.YIL AS VARCHAR(4))"), QString::fromUtf8("' MAAŞ BORDROSU '")}) +
            QStringLiteral(" AS AYADI"),
        QStringLiteral("B.SICILID"),
        d.concat({QStringLiteral("P.ADI"), QStringLiteral("' '"), QStringLiteral("P.SOYADI")}) +
            QStringLiteral(" AS ADISOYADI"),
        QStringLiteral("F.UNVAN AS FIRMA"),
        QStringLiteral("D.DEPADI"),
        QStringLiteral("D.DEPKODU"),
        QStringLiteral("P.SICILNO"),
        QStringLiteral("P.SSKNO"),
        QStringLiteral("P.CINSIYETI AS CNSYT"),
        QStringLiteral("P.MEDENIHALI AS MHAL"),
        QStringLiteral("B.AYLIKBRUT"),
        QStringLiteral("B.NETUCRET AS UCRET"),
        QStringLiteral("P.UCRET AS PUCRET"),
        QStringLiteral("SUBSTR(P.UCRETTIPI, 1, 1) AS UT"),
        QStringLiteral("P.ISEGIRIS"),
        QStringLiteral("P.ISTENAYRILIS"),
        QStringLiteral("P.GOREVI"),
        QStringLiteral("P.GRUBU"),
        QStringLiteral("P.ADI"),
        QStringLiteral("F.SSKSICILNO AS FIRMASSKSICIL"),
        QStringLiteral("P.TCKIMLIKNO AS TCKIMLIK"),
        QStringLiteral("P.AGICCK AS CCK")};
    // A day's share of the monthly earnings; a month of no insured days counts as one.
    const QString dayShare =
        QStringLiteral("COALESCE(B.MKAZANC, 0) / (CASE WHEN COALESCE(B.SSKESASGUN, 0) = 0 THEN 1 "
                       "ELSE B.SSKESASGUN END)");
    // Each day kind gives its days and their amount, which is the days times the day's share.
    // Example: MKAZANC 3000 over 30 insured days, with 26 normal days, gives NGUN 26 and NTUTAR
    // 2600. With SSKESASGUN 0 the share is the whole 3000.
    for (const Pattern& k : dayKinds) {
        const QString c = QString::fromLatin1(k.column);
        const QString days = QStringLiteral("COALESCE(W.%1, 0)").arg(c);
        columns << days + QStringLiteral(" AS %1GUN").arg(c)
                << QStringLiteral("%1 * %2 AS %3TUTAR").arg(dayShare, days, c);
    }
    columns << QStringLiteral("B.SSKESASGUN AS TGUN");
    for (const Pattern& k : itemKinds)
        columns << QStringLiteral("COALESCE(X.%1, 0) AS %1").arg(QString::fromLatin1(k.column));
    columns << QStringLiteral("COALESCE(X.YOLYARDIMI, 0) AS YOLYARDIMI")
            << QStringLiteral("COALESCE(B.EKMUAFIYET, 0) AS SENDIKA");
    for (const char* c : {"HAYATSIND",
                          "HAYATSIND2",
                          "SSKMATRAH",
                          "GVMATRAH",
                          "GVTOPLAM",
                          "KUMDEVIR AS KUMMATRAH",
                          "DVMATRAH",
                          "SSKISCI",
                          "DVTOPLAM",
                          "ISSISCI AS ISSIZISCI",
                          "ONCEKIAVANS",
                          "ONCEKIBORC",
                          "ONCEKIBORC2",
                          "ONCEKIBORC3",
                          "ONCEKIBORC4 AS ONCEKIBORC4YB",
                          "ONCEKIBORC5",
                          "ONCEKIBORC6",
                          "ONCEKIBORC7",
                          "EKKAZANC",
                          "MKAZANC",
                          "NETUCRET",
                          "NETODENEN",
                          "AGIT",
                          "GVTOPLAMINDSIZ",
                          "SSKISVE",
                          "ISSMATRAH",
                          "ISSISVE",
                          "TKAZANC",
                          "TKESINTI AS KESINTIT",
                          "NETUCRET AS NISTIHKAK",
                          "SSKESASGUN AS GUN",
                          "GVINDIRIM",
                          "BORDROID",
                          "AUGVISTISNA",
                          "AUDVISTISNA"})
        columns << QStringLiteral("B.") + QString::fromLatin1(c);

    // Sorted by department code, first name and surname, with the payroll id last so that equal
    // names always come out in the same order.
    const QString sql =
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(
            " FROM PBORDRO B INNER JOIN PSICIL P ON P.SICILID = B.SICILID "
            "LEFT JOIN PDEPARTMAN D ON D.DEPKODU = B.DEPT LEFT JOIN PFIRMA F ON F.FIRMAID = B.PFIRMAID "
            "LEFT JOIN (SELECT L.BORDROID, %1 FROM PBORDROMESAI L INNER JOIN PMESAI M ON M.MOTOID = "
            "L.MESAIID INNER JOIN PBORDRO B1 ON B1.BORDROID = L.BORDROID WHERE B1.AY = ? AND B1.YIL = ? "
            "GROUP BY L.BORDROID) W ON W.BORDROID = B.BORDROID "
            "LEFT JOIN (SELECT E.BORDROID, %2 FROM PBORDROEKLER E INNER JOIN PEKLER K ON K.EKOTOID = "
            "E.EKID INNER JOIN PBORDRO B2 ON B2.BORDROID = E.BORDROID WHERE B2.AY = ? AND B2.YIL = ? "
            "GROUP BY E.BORDROID) X ON X.BORDROID = B.BORDROID "
            "WHERE B.AY = ? AND B.YIL = ? AND COALESCE(B.DEPT, '') LIKE ? ESCAPE '\\' AND "
            "(? = 0 OR B.SICILID = ?) AND COALESCE(P.GRUBU, '') LIKE ? ESCAPE '\\' ORDER BY ")
            .arg(dayColumns.join(QStringLiteral(", ")), itemColumns.join(QStringLiteral(", "))) +
        QStringList{d.orderText(QStringLiteral("D.DEPKODU")), d.orderText(QStringLiteral("P.ADI")),
                    d.orderText(QStringLiteral("P.SOYADI")), QStringLiteral("B.BORDROID")}
            .join(QStringLiteral(", "));
    // The order follows the placeholders: the month and year of W, then the travel pattern twice
    // inside X's YOLYARDIMI column, then the month and year of X, and finally the outer WHERE's
    // month, year, department, employee twice and group.
    values << month << year << travel << travel << month << year << month << year << exactPattern(department)
           << employee << employee << exactPattern(group);
    return runReportSet(s, QStringLiteral("frDB"), sql, values);
}

} // namespace personel::payroll

namespace personel::payroll {

namespace {

// 0 gives frDB, and any other i gives frDB followed by i + 1: 1 gives frDB2, 5 gives frDB6.
QString setName(int i)
{
    return i == 0 ? QStringLiteral("frDB") : QStringLiteral("frDB") + QString::number(i + 1);
}

// The filter F of the summary as bound conditions on the card P.
struct Filter
{
    // Starts as an always-true condition so that each add can prefix AND, and an empty filter is
    // still valid SQL.
    QString sql = QStringLiteral("1 = 1");
    QVariantList values;
    // Conditions and their bound values grow in step, so the values stay in placeholder order.
    void add(const QString& condition, const QVariantList& bound = {})
    {
        sql += QStringLiteral(" AND ") + condition;
        values += bound;
    }
};

// Filters on the card, not on the fields copied into the payroll: an employee moved to another
// department is summed under the new one. A company of 0 and empty text choices add nothing. Typed
// SQL is translated by the dialect and wrapped in parentheses so that an OR inside it cannot
// escape the AND chain; it carries no bound values.
Filter summaryFilter(const Dialect& d, const SummaryChoices& c)
{
    Filter f;
    if (!c.department.isEmpty())
        f.add(QStringLiteral("P.DEPT = ?"), {c.department});
    if (!c.payrollType.isEmpty())
        f.add(QStringLiteral("P.BORDROTIPI = ?"), {c.payrollType});
    if (!c.group.isEmpty())
        f.add(QStringLiteral("P.GRUBU = ?"), {c.group});
    if (c.company != 0)
        f.add(QStringLiteral("P.FIRMA = ?"), {c.company});
    if (c.activeOnly)
        f.add(QStringLiteral("P.AKTIF = 1"));
    if (!c.extra.trimmed().isEmpty())
        f.add(u'(' + d.translateUserSql(c.extra) + u')');
    return f;
}

// Both spellings of each sex are counted. A card with any other value falls into neither list, but
// is still counted in TCALISAN.
const QString men = QStringLiteral("P.CINSIYETI IN ('BAY', 'Erkek')");
const QString women = QString::fromUtf8("P.CINSIYETI IN ('BAYAN', 'Kadın')");

} // namespace

// The heading combines the chosen department name and payroll type, using the all-departments and
// all-types texts when a choice is empty.
QString summaryTitle(const SummaryChoices& c)
{
    const QString dept = c.department.isEmpty() ? QString::fromUtf8("TÜM DEPARTMANLAR")
                                                : QStringLiteral("Departman : ") + c.departmentName;
    const QString type = c.payrollType.isEmpty() ? QString::fromUtf8("TÜM BORDRO TİPLERİ")
                                                 : QStringLiteral("Bordro Tipi : ") + c.payrollType;
    return dept + QStringLiteral("   ") + type;
}

// Returns six sets, frDB to frDB6: head counts per company, payroll totals, deduction totals,
// work-time kinds, extra items, and totals per payroll type. Every set but the first reads the
// month's payrolls through the same join to the card and the same filter F. With perDepartment,
// the period and department columns and the PSAYI count are dropped, and bases are summed
// regardless of their totals.
QList<ReportSet> monthlySummary(Services& s, int month, int year, const SummaryChoices& c, bool perDepartment)
{
    // Typed conditions only ever reach the read-only connection.
    Database& db = c.extra.trimmed().isEmpty() ? s.db() : s.readOnlyDb();
    const Dialect& d = db.dialect();
    const Filter f = summaryFilter(d, c);
    // The month as a half-open date range: start is the 1st, and next is the 1st of the following
    // month. For December, next is 1 January of the following year.
    const QDate start(year, month, 1);
    const QDate next = start.addMonths(1);
    // atStart counts those hired before the 1st and not gone before it, that is, those at work as
    // the month began. hired and left test whether the hire or leave date falls within the month.
    const QString atStart =
        QStringLiteral("(P.ISEGIRIS < ? AND (P.ISTENAYRILIS IS NULL OR P.ISTENAYRILIS >= ?))");
    const QString hired = QStringLiteral("(P.ISEGIRIS >= ? AND P.ISEGIRIS < ?)");
    const QString left = QStringLiteral("(P.ISTENAYRILIS >= ? AND P.ISTENAYRILIS < ?)");
    const QVariantList range = {start, next};
    const QVariantList startTwice = {start, start};
    QList<ReportSet> sets;

    // Head counts over the cards of F; every company row carries the same counts.
    {
        QString sql = QStringLiteral("SELECT F.FIRMAID, ");
        QVariantList values;
        if (!perDepartment) {
            sql += QStringLiteral("? AS AKTIFDONEMAY, ? AS AKTIFDONEMYIL, ");
            values << month << year;
        }
        sql += QStringLiteral("? AS BASLIK, ");
        values << summaryTitle(c);
        if (!perDepartment) {
            sql += QStringLiteral("? AS DEPT, ");
            values << c.department;
        }
        sql +=
            QStringLiteral("C.GECENAYBAY, C.GECENAYBAYAN, C.ISEGIRENBAY, C.ISEGIRENBAYAN, C.ISTENAYRILANBAY, "
                           "C.ISTENAYRILANBAYAN, C.TCALISAN FROM PFIRMA F CROSS JOIN (SELECT ");
        struct Count
        {
            QString condition;
            QVariantList values;
            const char* name;
        };
        // Each count's bound values follow its condition's placeholders. TCALISAN counts everyone
        // at work at some time in the month, so it takes atStart's two starts and then hired's
        // range.
        const QList<Count> counts = {
            {men + QStringLiteral(" AND ") + atStart, startTwice, "GECENAYBAY"},
            {women + QStringLiteral(" AND ") + atStart, startTwice, "GECENAYBAYAN"},
            {men + QStringLiteral(" AND ") + hired, range, "ISEGIRENBAY"},
            {women + QStringLiteral(" AND ") + hired, range, "ISEGIRENBAYAN"},
            {men + QStringLiteral(" AND ") + left, range, "ISTENAYRILANBAY"},
            {women + QStringLiteral(" AND ") + left, range, "ISTENAYRILANBAYAN"},
            {atStart + QStringLiteral(" OR ") + hired, startTwice + range, "TCALISAN"},
        };
        QStringList parts;
        for (const Count& k : counts) {
            parts << QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0) AS %2")
                         .arg(k.condition, QString::fromLatin1(k.name));
            values += k.values;
        }
        sql += parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM PSICIL P WHERE ") + f.sql +
               QStringLiteral(") C");
        values += f.values;
        // A company choice keeps only that company's row; otherwise every company gets a row.
        if (c.company != 0) {
            sql += QStringLiteral(" WHERE F.FIRMAID = ?");
            values << c.company;
        }
        sets << runOn(db, setName(0), sql + QStringLiteral(" ORDER BY F.FIRMAID"), values);
    }

    // The shared tail of the payroll queries. payrollValues binds the year before the month to
    // match it, followed by F's values.
    const QString payrolls =
        QStringLiteral(" FROM PBORDRO B INNER JOIN PSICIL P ON P.SICILID = B.SICILID WHERE "
                       "B.YIL = ? AND B.AY = ? AND ") +
        f.sql;
    const QVariantList payrollValues = QVariantList{year, month} + f.values;
    // EKMALIYET is the GNETODENEN total minus the NETODENEN total, with a NULL total counted as 0.
    sets << runOn(
        db, setName(1),
        QStringLiteral("SELECT COALESCE(SUM(B.GNETODENEN), 0) - COALESCE(SUM(B.NETODENEN), 0) AS EKMALIYET, "
                       "SUM(B.SSKESASGUN) AS GUN, COUNT(*) AS BORDRO, SUM(B.MKAZANC) AS TMKAZANC, "
                       "SUM(B.ONCEKIBORC) AS TBORC, SUM(B.ONCEKIAVANS) AS TAVANS, SUM(B.EKKAZANC) AS "
                       "TEKKAZANC, SUM(B.TKAZANC) AS TTKAZANC") +
            payrolls,
        payrollValues);
    // The per-department variant sums every base, also of payrolls without the premium or tax.
    auto base = [&](const char* column, const char* total) {
        // Example: a payroll with SSKMATRAH 1000 and SSKTOPLAM 0 adds 1000 to TSSKMATRAH in the
        // per-department variant and 0 in the company summary.
        return perDepartment ? QStringLiteral("SUM(B.%1)").arg(QString::fromLatin1(column))
                             : QStringLiteral("SUM(CASE WHEN B.%2 > 0 THEN B.%1 ELSE 0 END)")
                                   .arg(QString::fromLatin1(column), QString::fromLatin1(total));
    };
    QStringList deductions = {base("SSKMATRAH", "SSKTOPLAM") + QStringLiteral(" AS TSSKMATRAH"),
                              base("ISSMATRAH", "ISSIZLIKTOPLAM") + QStringLiteral(" AS TISSMATRAH"),
                              base("DVMATRAH", "DVTOPLAM") + QStringLiteral(" AS TDVMATRAH"),
                              base("GVMATRAH", "GVTOPLAM") + QStringLiteral(" AS TGVMATRAH")};
    for (const char* c2 : {"SSKISCI", "SSKISVE", "ISSISCI", "ISSISVE", "DVTOPLAM"})
        deductions << QStringLiteral("SUM(B.%1) AS T%1").arg(QString::fromLatin1(c2));
    // TAGIT adds, per payroll, the smaller of the tax before allowance and the allowance. When
    // either is NULL it adds the allowance alone, or 0 if that is NULL. Example: tax 300 and
    // allowance 450 add 300.
    deductions << QStringLiteral("SUM(B.GVTOPLAM) AS TGVERGISI")
               << QStringLiteral(
                      "COALESCE(SUM(B.SSKISCI), 0) + COALESCE(SUM(B.ISSISCI), 0) + COALESCE(SUM(B.DVTOPLAM), "
                      "0) + COALESCE(SUM(B.GVTOPLAM), 0) AS TISCIKESINTI")
               << QStringLiteral("COALESCE(SUM(B.SSKISVE), 0) + COALESCE(SUM(B.ISSISVE), 0) AS TISVEKESINTI")
               << QStringLiteral("SUM(B.TKESINTI) AS TTKESINTI")
               << QStringLiteral("SUM(B.ONCEKIBORC) AS TBORC1")
               << QStringLiteral("SUM(B.ONCEKIAVANS) AS TAVANS")
               << QStringLiteral("SUM(B.GVTOPLAMINDSIZ) AS TGVTAAHKUK")
               << QStringLiteral("SUM(B.SSKISVEINDSIZ) AS SSKISVEINDSIZ")
               << QStringLiteral("SUM(B.AGIT) AS AG")
               << QStringLiteral(
                      "SUM(CASE WHEN B.GVTOPLAMINDSIZ IS NULL OR B.AGIT IS NULL THEN COALESCE(B.AGIT, 0) "
                      "WHEN B.GVTOPLAMINDSIZ < B.AGIT THEN B.GVTOPLAMINDSIZ ELSE B.AGIT END) AS TAGIT");
    for (int i = 2; i <= 7; ++i)
        deductions << QStringLiteral("SUM(B.ONCEKIBORC%1) AS TBORC%1").arg(i);
    // SENDIKA and EKMUAFIYET are the same sum under two names.
    deductions << QStringLiteral("SUM(B.EKMUAFIYET) AS SENDIKA")
               << QStringLiteral("SUM(B.EKMUAFIYET) AS EKMUAFIYET");
    sets << runOn(db, setName(2),
                  QStringLiteral("SELECT ") + deductions.join(QStringLiteral(", ")) + payrolls,
                  payrollValues);
    // Per work-time kind, earnings are days times coefficient times daily gross, plus hours times
    // coefficient times hourly gross. Example: 2 days at coefficient 1.5 and daily gross 100 give
    // 300.
    sets << runOn(
        db, setName(3),
        QStringLiteral("SELECT M.MADI, M.MOTOID, SUM(L.GUN) AS GUN, SUM(L.SAAT) AS SAAT, "
                       "SUM(COALESCE(L.GUN, 0) * M.KATSAYI * COALESCE(B.GUNLUKBRUT, 0) + COALESCE(L.SAAT, 0) "
                       "* M.KATSAYI * COALESCE(B.SAATLIKBRUT, 0)) AS MKAZANC FROM PBORDROMESAI L INNER JOIN "
                       "PMESAI M ON M.MOTOID = L.MESAIID INNER JOIN PBORDRO B ON B.BORDROID = L.BORDROID "
                       "INNER JOIN PSICIL P ON P.SICILID = B.SICILID WHERE B.YIL = ? AND B.AY = ? AND ") +
            f.sql + QStringLiteral(" GROUP BY M.MADI, M.MOTOID ORDER BY M.MOTOID"),
        payrollValues);
    // Extra items are summed by name with their coefficient, so items that share a name but have
    // different ids fall into one row.
    sets << runOn(
        db, setName(4),
        QStringLiteral("SELECT K.EKADI, SUM(E.TUTAR * K.KATSAYI) AS EKTUTAR FROM PBORDROEKLER E INNER JOIN "
                       "PEKLER K ON K.EKOTOID = E.EKID INNER JOIN PBORDRO B ON B.BORDROID = E.BORDROID "
                       "INNER JOIN PSICIL P ON P.SICILID = B.SICILID WHERE B.YIL = ? AND B.AY = ? AND ") +
            f.sql + QStringLiteral(" GROUP BY K.EKADI ORDER BY ") + d.orderText(QStringLiteral("K.EKADI")),
        payrollValues);
    QStringList types = {QStringLiteral("P.BORDROTIPI")};
    if (!perDepartment)
        types << QStringLiteral("COUNT(*) AS PSAYI");
    types << QStringLiteral("SUM(B.SSKESASGUN) AS TGUN")
          << (perDepartment ? QStringLiteral("SUM(B.SSKMATRAH)")
                            : QStringLiteral("SUM(CASE WHEN B.SSKTOPLAM > 0 THEN B.SSKMATRAH ELSE 0 END)")) +
                 QStringLiteral(" AS SSKMATRAH")
          << QStringLiteral("SUM(B.SSKTOPLAM) AS SSKPRIM") << QStringLiteral("SUM(B.SSKISCI) AS SSKISCIPAYI")
          << QStringLiteral("SUM(B.SSKISVE) AS SSKISVERENPAYI")
          // the stored Treasury incentive; the flat 5 % only where none was stored
          << QStringLiteral(
                 "SUM(COALESCE(B.HAZINEINDTUTAR, CASE WHEN P.EBKANUN = '05510' THEN B.SSKMATRAH * 5 / 100 "
                 "ELSE 0 END)) AS SSKISV5510")
          << QStringLiteral("SUM(B.SSKTOPLAMN) AS XSSKPRIMINDSIZ")
          << QStringLiteral("SUM(B.SSKISVEINDSIZ) AS XSSKISVEINDSIZ");
    // Only payrolls whose card's department exists in PDEPARTMAN are counted per payroll type.
    sets << runOn(db, setName(5),
                  QStringLiteral("SELECT ") + types.join(QStringLiteral(", ")) + payrolls +
                      QStringLiteral(
                          " AND P.DEPT IN (SELECT DEPKODU FROM PDEPARTMAN) GROUP BY P.BORDROTIPI ORDER BY ") +
                      d.orderText(QStringLiteral("P.BORDROTIPI")),
                  payrollValues);
    return sets;
}

QList<QList<ReportSet>> summaryPerDepartment(Services& s, int month, int year, const SummaryChoices& c)
{
    // When the Icmal setting requires a group, a missing group stops the report before any query
    // runs.
    if (c.group.isEmpty() &&
        s.settings().ReadSetting(QStringLiteral("Icmal"), QString::fromUtf8("Icmalde Grup Seçmek Zorunlu"),
                                 QStringLiteral("0")) == QStringLiteral("1"))
        throw AppError(QString::fromUtf8("Grubu Seçiniz..."));
    const ReportSet departments =
        runReportSet(s, QStringLiteral("PDEPARTMAN"),
                     QStringLiteral("SELECT DEPKODU, DEPADI FROM PDEPARTMAN ORDER BY ") +
                         s.dialect().orderText(QStringLiteral("DEPKODU")),
                     {});
    // Without the department list no summary can be built, so its error is thrown rather than
    // returned.
    if (!departments.error.isEmpty())
        throw AppError(departments.error);
    QList<QList<ReportSet>> out;
    for (const QVariantList& dep : departments.rows) {
        // Each department's choices copy only the type, group and company. activeOnly and typed
        // conditions are not carried over, so these summaries are not filtered by them and run on
        // the main connection.
        SummaryChoices one;
        one.department = dep.value(0).toString();
        one.departmentName = dep.value(1).toString();
        one.payrollType = c.payrollType;
        one.group = c.group;
        one.company = c.company;
        // Every department gets its six sets, whether or not it has payrolls.
        out << monthlySummary(s, month, year, one, true);
    }
    return out;
}

// Reads from QMAAS for one month, optionally narrowed to one company and one group. Department
// mode returns a single set summed per department. The other mode returns three sets: the amount
// lines, the company name, and the union dues total.
QList<ReportSet> salaryReport(Services& s, int month, int year, SalaryMode mode, const QString& group,
                              int company)
{
    QString where = QStringLiteral(" WHERE AY = ? AND YIL = ?");
    QVariantList values = {month, year};
    if (company != 0) {
        where += QStringLiteral(" AND FIRMA = ?");
        values << company;
    }
    if (!group.isEmpty()) {
        where += QStringLiteral(" AND GRUBU = ?");
        values << group;
    }
    const Dialect& d = s.dialect();
    if (mode == SalaryMode::Department)
        return {runReportSet(
            s, setName(0),
            QStringLiteral(
                "SELECT DEPKODU, DEPADI, SUM(EKKAZANC) AS EKKAZANC, SUM(MKAZANC) AS MESAIKAZANC, "
                "SUM(SENDIKA) AS SENDIKA, SUM(KISIADET) AS KISIADET, SUM(IKRAMIYE) AS IKRAMIYE, "
                "SUM(SSOYALYRD) AS SOSYALYARDIM, MAX(AY) AS AY, MAX(YIL) AS YIL, MAX(UNVAN) AS UNVAN, "
                "SUM(SSKMATRAH) AS SSKMATRAH, SUM(SSKISVE) AS SSKISVE, SUM(ISSISVE) AS ISSISVE, "
                "SUM(TKAZANC) AS MKAZANC FROM QMAAS") +
                where + QStringLiteral(" GROUP BY DEPKODU, DEPADI ORDER BY ") +
                d.orderText(QStringLiteral("DEPKODU")) + QStringLiteral(", ") +
                d.orderText(QStringLiteral("DEPADI")),
            values)};
    struct Line
    {
        const char* type;
        const char* amount;
    };
    // AVANSLAR adds the previous advance and the debt columns, except ONCEKIBORC4, which has its
    // own line.
    const Line lines[] = {
        {"SOSYAL SİGORTA İŞÇİ", "SUM(SSKISCI)"},
        {"SOSYAL SİGORTA İŞVEREN", "SUM(SSKISVE)"},
        {"GELİR VERGİSİ", "SUM(GVTOPLAM)"},
        {"PUL VERGİSİ", "SUM(DVTOPLAM)"},
        {"İŞSİZLİK SİGORTA İŞÇİ", "SUM(ISSISCI)"},
        {"İŞSİZLİK SİGORTA İŞVEREN", "SUM(ISSISVE)"},
        {"AVANSLAR",
         "COALESCE(SUM(ONCEKIAVANS), 0) + COALESCE(SUM(ONCEKIBORC), 0) + COALESCE(SUM(ONCEKIBORC2), 0) + "
         "COALESCE(SUM(ONCEKIBORC3), 0) + COALESCE(SUM(ONCEKIBORC5), 0) + COALESCE(SUM(ONCEKIBORC6), 0) + "
         "COALESCE(SUM(ONCEKIBORC7), 0)"},
        {"MAAŞ YABANCI", "SUM(ONCEKIBORC4)"},
        {"NET MAAŞLAR BK.", "SUM(NETODENENBK)"},
        {"NET MAAŞLAR AKBANK", "SUM(NETODENENAKBANK)"},
        {"SENDİKA KESİNTİSİ", "SUM(SENDIKA)"},
    };
    // One row per line in the table's order; the amount column is named after the first line's column.
    QStringList parts;
    QVariantList all;
    int order = 0;
    for (const Line& l : lines) {
        parts << QStringLiteral("SELECT %1 AS SIRA, ? AS TUR, %2 AS SSKISCI FROM QMAAS")
                         .arg(++order)
                         .arg(QString::fromUtf8(l.amount)) +
                     where;
        all << QString::fromUtf8(l.type) << values;
    }
    QList<ReportSet> sets;
    sets << runReportSet(s, setName(0),
                         QStringLiteral("SELECT TUR, SSKISCI FROM (") +
                             parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") X ORDER BY SIRA"),
                         all);
    sets << runReportSet(s, setName(1), QStringLiteral("SELECT MAX(UNVAN) AS FIRMA FROM QMAAS") + where,
                         values);
    sets << runReportSet(
        s, setName(2),
        QString::fromUtf8("SELECT 'SENDİKA KESİNTİSİ' AS TUR, SUM(SENDIKA) AS SENDIKA FROM QMAAS") + where,
        values);
    return sets;
}

// The minimum-living-allowance payroll of a company's month. frDB holds the matching parameter
// rows. frDB2 has one row per payroll of the month, with the allowance by rate and, for each of
// the year's twelve months, the smaller of tax and allowance.
QList<ReportSet> allowancePayroll(Services& s, int month, int year, int company)
{
    const QString type = s.settings().ReadSetting(QStringLiteral("Bordro"),
                                                  QStringLiteral("Asgari Gecim Hesaplama Bordro Tipi"),
                                                  QStringLiteral("NORMAL"));
    const QString order =
        s.settings().ReadSetting(QStringLiteral("Bordro"), QStringLiteral("Asgari Gecim Hesaplama Siralama"),
                                 QStringLiteral("PSICIL.ADI,PSICIL.SOYADI"));
    // The sort setting names columns; each is checked against the card, never pasted as it is.
    QStringList orderBy;
    const Dialect& d = s.dialect();
    // Example: "PSICIL.ADI, pbordro.netucret" gives P.ADI, B.NETUCRET. A term without a dot is a
    // card column; otherwise the table is the text before the first dot and the column the text
    // after the last. A non-plain name, another table, or a column unknown to the catalogue
    // throws, naming the term.
    for (QString term : order.split(u',', Qt::SkipEmptyParts)) {
        term = term.trimmed();
        const QString column = term.section(u'.', -1).trimmed().toUpper();
        const QString table =
            term.contains(u'.') ? term.section(u'.', 0, 0).trimmed().toUpper() : QStringLiteral("PSICIL");
        static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_]+$"));
        const TableDef* t = SchemaCatalogue::instance().table(table);
        if (!plain.match(column).hasMatch() ||
            (table != QStringLiteral("PSICIL") && table != QStringLiteral("PBORDRO")) || !t ||
            !t->column(column))
            throw AppError(QString::fromUtf8("Sıralama ayarında bilinmeyen alan: %1 (Bordro / Asgari Gecim "
                                             "Hesaplama Siralama)")
                               .arg(term));
        orderBy << d.orderText(
            (table == QStringLiteral("PSICIL") ? QStringLiteral("P.") : QStringLiteral("B.")) + column);
    }
    QList<ReportSet> sets;
    // Parameter rows of the year whose month range covers the month, for the type and company,
    // lowest id first; the first row's AGITUTAR is the minimum used.
    ReportSet head = runReportSet(
        s, setName(0),
        QStringLiteral(
            "SELECT COALESCE(AGITUTAR, 0) AS SSKTABAN, COALESCE(AGITUTAR, 0) * 12 AS YILLIKAUCRET, YIL, AY, "
            "AYBITIS FROM PPARAMETRE WHERE YIL = ? AND AY <= ? AND AYBITIS >= ? AND BORDROTIPI = ? AND "
            "FIRMAID = ? ORDER BY PARAMETREID"),
        {year, month, month, type, company});
    if (!head.error.isEmpty())
        throw AppError(head.error);
    // No row, a NULL amount or a 0 amount all stop the report.
    const double minimum = head.rows.isEmpty() ? 0 : head.rows.first().value(0).toDouble();
    if (minimum == 0)
        throw AppError(
            QString::fromUtf8("Asgari Ücret Brüt Tutarı Sıfır Olamaz.Parametrelerden Kontrol Ediniz.."));
    QStringList months;
    // The yearly minimum is bound first because it fills the CAST placeholder in the select list;
    // next comes the year once for each month subquery, then the WHERE's year, month and company.
    // Example: 20000 a month gives 240000, and AGIORAN 50 then gives AGITUTAR 120000.
    QVariantList values = {minimum * 12};
    for (int m = 1; m <= 12; ++m) {
        // AGITn reads the employee's payroll of month n of the year and takes the smaller of tax
        // and allowance, or whichever of the two is not NULL.
        months
            << QStringLiteral(
                   "(SELECT CASE WHEN X.GVTOPLAMINDSIZ IS NULL OR X.AGIT IS NULL THEN COALESCE(X.AGIT, "
                   "X.GVTOPLAMINDSIZ) WHEN X.GVTOPLAMINDSIZ < X.AGIT THEN X.GVTOPLAMINDSIZ ELSE X.AGIT END "
                   "FROM PBORDRO X WHERE X.SICILID = B.SICILID AND X.YIL = ? AND X.AY = %1) AS AGIT%1")
                   .arg(m);
        values << year;
    }
    values << year << month << company;
    sets << head;
    // CAST turns the bound amount into the dialect's floating type before the rate is applied.
    sets << runReportSet(
        s, setName(1),
        QStringLiteral("SELECT %1 AS ADISOYADI, B.AGIORAN, CAST(? AS %2) * B.AGIORAN / 100 AS AGITUTAR, "
                       "B.AGIT AS HSPTUTAR, %3 FROM PBORDRO B INNER JOIN PSICIL P ON P.SICILID = "
                       "B.SICILID WHERE B.YIL = ? AND B.AY = ? AND P.FIRMA = ? ORDER BY %4")
            .arg(d.concat({QStringLiteral("P.ADI"), QStringLiteral("' '"), QStringLiteral("P.SOYADI")}),
                 d.floatType(), months.join(QStringLiteral(", ")),
                 (orderBy + QStringList{QStringLiteral("B.BORDROID")}).join(QStringLiteral(", "))),
        values);
    return sets;
}

// Work-time lines of a company's month, selected by the payroll's company and shown with the name
// copied into the payroll. The inner join leaves out cards whose department is not in PDEPARTMAN,
// while a line of unknown kind stays with an empty MESAI. Rows are ordered by department name,
// then employee, then line id.
ReportSet timeSheet(Services& s, int month, int year, int company)
{
    const Dialect& d = s.dialect();
    return runReportSet(
        s, setName(0),
        QStringLiteral(
            "SELECT D.DEPADI, M.MADI AS MESAI, %1 AS SICILADSOYAD, L.GUN, L.SAAT FROM PBORDROMESAI L INNER "
            "JOIN PBORDRO B ON B.BORDROID = L.BORDROID INNER JOIN PSICIL P ON P.SICILID = B.SICILID INNER "
            "JOIN PDEPARTMAN D ON D.DEPKODU = P.DEPT LEFT JOIN PMESAI M ON M.MOTOID = L.MESAIID WHERE B.YIL "
            "= ? AND B.AY = ? AND B.PFIRMAID = ? ORDER BY %2, B.SICILID, L.PBORDROMESAI")
            .arg(d.concat({QStringLiteral("B.ADI"), QStringLiteral("' '"), QStringLiteral("B.SOYADI")}),
                 d.orderText(QStringLiteral("D.DEPADI"))),
        {year, month, company});
}

// All QMUHTASAR rows of a company's year, ordered by month and then SNO.
ReportSet withholding(Services& s, int year, int company)
{
    return runReportSet(
        s, setName(0),
        QStringLiteral("SELECT * FROM QMUHTASAR WHERE FIRMAID = ? AND YIL = ? ORDER BY AY, SNO"),
        {company, year});
}

// Three sets for one payroll: the QBORDRO row with the company's YETKILI, its work-time lines, and
// those of its extra items that have an item id.
QList<ReportSet> paySlip(Services& s, int payrollId)
{
    const Dialect& d = s.dialect();
    QList<ReportSet> sets;
    sets << runReportSet(
        s, setName(0),
        QStringLiteral("SELECT Q.*, F.YETKILI AS FYETKILI FROM QBORDRO Q LEFT JOIN PFIRMA F ON "
                       "F.FIRMAID = Q.FIRMAID WHERE Q.BORDROID = ?"),
        {payrollId});
    sets << runReportSet(
        s, setName(1),
        QStringLiteral("SELECT MADI, GUN, SAAT, MESAIUCRET FROM QHR_BORDROMESAI WHERE BORDROID = ? "
                       "ORDER BY MESAIID"),
        {payrollId});
    sets << runReportSet(
        s, setName(2),
        QStringLiteral("SELECT EKKODU, EKADI, TUTAR, NETTUTAR FROM QHR_BORDROEKLER WHERE BORDROID = ? "
                       "AND EKID IS NOT NULL ORDER BY ") +
            d.orderText(QStringLiteral("EKKODU")) + QStringLiteral(", ") +
            d.orderText(QStringLiteral("EKADI")),
        {payrollId});
    return sets;
}

// Only sets from index 1 onwards are examined, so an error in the first set is not listed. Each
// error is returned with the Query Calismadi prefix.
QStringList failedSets(const QList<ReportSet>& sets)
{
    QStringList out;
    for (int i = 1; i < sets.size(); ++i)
        if (!sets[i].error.isEmpty())
            out << QStringLiteral("Query Calismadi : ") + sets[i].error;
    return out;
}

} // namespace personel::payroll
