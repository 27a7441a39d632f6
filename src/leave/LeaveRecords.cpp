/*
 * Loads an employee's PIZIN leave rows, splits a leave's booked days across calendar months,
 * checks a leave and stores it. forMonth reads every row through ofEmployee and sums
 * leaveDaysInMonth by kind. add confirms that the employee exists, runs checkLeave, then inserts
 * the row and reads back its id in one transaction.
 */
#include "leave/LeaveRecords.h"

#include "core/Errors.h"
#include "services/Dialect.h"
#include "services/Services.h"

#include <QDateTime>
#include <QSqlRecord>
#include <algorithm>

namespace personel::leave {

const QString kPaidLeave = QStringLiteral("UCRETLIIZIN");
const QString kUnpaidLeave = QStringLiteral("UCRETSIZIZIN");

namespace {

QDate dateOf(const QVariant& v)
{
    return Dialect::dateFromValue(v);
}

} // namespace

int leaveDaysInMonth(const LeaveRecord& r, int year, int month)
{
    const QDate first(year, month, 1);
    const QDate afterLast = first.addMonths(1);
    // A leave with no valid start or no positive day count adds nothing to any month.
    if (!r.start.isValid() || r.days <= 0)
        return 0;
    const QDate end = r.end.isValid() ? r.end : r.start.addDays(r.days);
    if (r.start >= afterLast || end < first)
        return 0;
    // before counts the calendar days between the start and this month, clamped to 0..days. The
    // month the leave ends in takes all remaining days. Example: 5 days from the 30th of a 31-day
    // month, returning on the 3rd: the first month gets min(2, 5) = 2, the next 5 - 2 = 3.
    const int before = int(std::clamp<qint64>(r.start.daysTo(first), 0, r.days));
    if (end <= afterLast)
        return r.days - before; // the month the leave ends in takes the rest
    const QDate from = std::max(r.start, first);
    const int inMonth = int(std::max<qint64>(0, from.daysTo(afterLast)));
    return std::min(inMonth, r.days - before);
}

QList<LeaveRecord> LeaveRecords::ofEmployee(int sicilId)
{
    QList<LeaveRecord> out;
    SqlResult q = m_services.RunSql2(
        QStringLiteral(
            "SELECT IZINID, SICILID, IZINTUR, IZINTIPI, IZINMESAIID, IZINBAS, IZINSON, IZINGUN, "
            "IZINHAK, IZINKULLAN, RAPORLU, IZINEBEGN FROM PIZIN WHERE SICILID = ? ORDER BY IZINBAS, "
            "IZINID"),
        {sicilId});
    for (; !q.eof(); q.next()) {
        LeaveRecord r;
        r.id = q.value(0).toInt();
        r.sicilId = q.value(1).toInt();
        r.kind = q.value(2).toString();
        r.type = q.value(3).toString();
        r.mesaiId = q.value(4).toInt();
        r.start = dateOf(q.value(5));
        r.end = dateOf(q.value(6));
        r.days = q.value(7).toInt();
        r.earned = q.value(8).toDouble();
        r.used = q.value(9).toDouble();
        r.reported = q.value(10).toInt() == 1;
        r.reason = q.value(11).toString();
        out.append(r);
    }
    return out;
}

MonthLeave LeaveRecords::forMonth(int sicilId, int year, int month)
{
    MonthLeave m;
    const QDate first(year, month, 1);
    const QDate last(year, month, first.daysInMonth());
    for (const LeaveRecord& r : ofEmployee(sicilId)) {
        if (!r.start.isValid() || r.start > last)
            continue;
        // Paid leave needs a return date after the month's first day and unpaid leave one on or
        // after it. Unpaid leave counts only when marked reported.
        if (r.kind == kPaidLeave && r.end > first) {
            m.paidDays += leaveDaysInMonth(r, year, month);
        } else if (r.kind == kUnpaidLeave && r.reported && r.end >= first) {
            const int days = leaveDaysInMonth(r, year, month);
            m.unpaidReportedDays += days;
            // The kept reason is the greatest by QString ordering among the month's reported
            // unpaid leaves.
            if (r.reason > m.unpaidReason)
                m.unpaidReason = r.reason;
        }
    }
    return m;
}

void checkLeave(const LeaveRecord& r)
{
    const auto refuse = [](const char* text) { return AppError(QString::fromUtf8(text)); };
    if (!r.start.isValid() || !r.end.isValid())
        throw refuse("İzine Çıkış ve İzinden Dönüş Tarihlerini Giriniz..");
    if (r.start > r.end)
        throw refuse("İzine Çıkış Tarihi İzinden Dönüş Tarihinden Sonra Olamaz..");
    if (r.days <= 0)
        throw refuse("İzin Gün Sayısı Sıfırdan Büyük Olmalıdır..");
    // The days the payroll books cannot be more than the calendar holds; the return date is let
    // count too, as it is often typed as the last day of leave.
    const qint64 span = r.start.daysTo(r.end) + 1;
    if (r.days > span)
        throw AppError(
            QString::fromUtf8("İzin Gün Sayısı (%1) İzine Çıkış ve İzinden Dönüş Tarihleri Arasındaki "
                              "%2 Günden Fazla Olamaz..")
                .arg(r.days)
                .arg(span));
}

int LeaveRecords::add(const LeaveRecord& r)
{
    if (r.sicilId <= 0 || !m_services.RecordExists2(
                              QStringLiteral("SELECT SICILID FROM PSICIL WHERE SICILID = ?"), {r.sicilId}))
        throw AppError(QString::fromUtf8("Sicil Listesinden Personeli Seçerek Kayıt Ekleyiniz.."));
    checkLeave(r);
    const QDateTime now = m_services.clock().now();
    Transaction tx(m_services.db());
    m_services.RunSql2(
        QStringLiteral("INSERT INTO PIZIN (SICILID, TARIH, SAAT, IZINTUR, IZINTIPI, IZINMESAIID, IZINBAS, "
                       "IZINSON, IZINGUN, IZINHAK, IZINKULLAN, IZINDONEMYIL, RAPORLU, IZINEBEGN) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.sicilId, now.date(), now, r.kind, r.type, r.mesaiId == 0 ? QVariant() : QVariant(r.mesaiId),
         r.start, r.end, r.days, r.earned, r.used, r.start.year(), r.reported ? 1 : 0,
         r.reason.isEmpty() ? QVariant() : QVariant(r.reason)});
    // The id is read back as the employee's highest IZINID inside the same transaction, before the
    // commit.
    const int id =
        m_services.RunSql2(QStringLiteral("SELECT MAX(IZINID) FROM PIZIN WHERE SICILID = ?"), {r.sicilId})
            .value(0)
            .toInt();
    if (!tx.commit())
        throw AppError(m_services.db().lastErrorText());
    return id;
}

} // namespace personel::leave
