#include "PayrollReportData.h"

#include "services/Database.h"
#include "services/Services.h"
#include "services/SettingsStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace personel::payroll {

namespace {

// A chosen code matches itself only: LIKE's wildcards in it are taken literally.
QString exactPattern(const QString& code)
{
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

} // namespace

ReportSet runReportSet(Services& services, const QString& name, const QString& sql,
                       const QVariantList& values)
{
    ReportSet set;
    set.name = name;
    Database& db = services.db();
    QSqlQuery q = db.newQuery();
    if (!db.exec(q, sql, values)) {
        set.error = Database::errorText(q.lastError());
        return set;
    }
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        set.columns << r.fieldName(i).toUpper();
    while (q.next()) {
        QVariantList row;
        row.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            row << q.value(i);
        set.rows << row;
    }
    return set;
}

ReportSet paySlipRows(Services& s, int month, int year, const QString& department, int employee,
                      const QString& group)
{
    const Dialect& d = s.db().dialect();
    const QString travel = s.settings().ReadSetting(
        QStringLiteral("Bordro"), QStringLiteral("Hesap Pusulasi Yol Yardimi Deseni"), QString());
    QVariantList values;
    // Days and item sums of the month's payrolls, one grouped pass each instead of a look-up per slip.
    QStringList dayColumns;
    for (const Pattern& k : dayKinds)
        dayColumns << QStringLiteral(
                          "SUM(CASE WHEN UPPER_TR(M.MADI) LIKE UPPER_TR('%1') THEN COALESCE(L.GUN, 0) ELSE "
                          "0 END) AS %2")
                          .arg(QString::fromUtf8(k.pattern), QString::fromLatin1(k.column));
    QStringList itemColumns;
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
    values << month << year << travel << travel << month << year << month << year << exactPattern(department)
           << employee << employee << exactPattern(group);
    return runReportSet(s, QStringLiteral("frDB"), sql, values);
}

} // namespace personel::payroll
