#include "Cli.h"
#include "core/Errors.h"
#include "currency/Rates.h"
#include "leave/LeaveRecords.h"
#include "services/Access.h"
#include "services/Services.h"

#include <QJsonArray>
#include <QJsonObject>

namespace personel::cli {

namespace {

using namespace personel::leave;

QDate dateOption(QStringList& args, const QString& name, const QString& synopsis)
{
    const QDate d = QDate::fromString(takeOption(args, name), Qt::ISODate);
    if (!d.isValid())
        throw UsageError(name + QStringLiteral(" needs a date YYYY-MM-DD; expected: ") + synopsis);
    return d;
}

int numberOption(QStringList& args, const QString& name, const QString& synopsis)
{
    bool ok = false;
    const int n = takeOption(args, name).toInt(&ok);
    if (!ok)
        throw UsageError(name + QStringLiteral(" needs a number; expected: ") + synopsis);
    return n;
}

int leaveAdd(Context& ctx, QStringList args)
{
    const QString synopsis = QStringLiteral(
        "leave add --sicil N --kind UCRETLIIZIN|UCRETSIZIZIN --from YYYY-MM-DD --to YYYY-MM-DD --days N "
        "[--type T] [--item MESAIID] [--reported] [--reason CODE]");
    LeaveRecord r;
    r.reported = takeFlag(args, QStringLiteral("--reported"));
    r.sicilId = numberOption(args, QStringLiteral("--sicil"), synopsis);
    r.kind = takeOption(args, QStringLiteral("--kind")).toUpper();
    if (r.kind != kPaidLeave && r.kind != kUnpaidLeave)
        throw UsageError(QStringLiteral("--kind is UCRETLIIZIN or UCRETSIZIZIN; expected: ") + synopsis);
    r.start = dateOption(args, QStringLiteral("--from"), synopsis);
    r.end = dateOption(args, QStringLiteral("--to"), synopsis);
    r.days = numberOption(args, QStringLiteral("--days"), synopsis);
    r.type = takeOption(args, QStringLiteral("--type"));
    const QString item = takeOption(args, QStringLiteral("--item"));
    r.mesaiId = item.toInt();
    r.reason = takeOption(args, QStringLiteral("--reason"));
    expectArgs(args, 0, 0, synopsis);
    Access(ctx.services())
        .requireScreenEdit(r.kind == kPaidLeave ? QString::fromUtf8("Ücretli İzin Listesi")
                                                : QString::fromUtf8("Ücretsiz İzin Listesi"));
    ctx.print(QString::number(LeaveRecords(ctx.services()).add(r)));
    return 0;
}

int leaveList(Context& ctx, QStringList args)
{
    const QString synopsis = QStringLiteral("leave list --sicil N [--period YYYY-MM]");
    const int sicilId = numberOption(args, QStringLiteral("--sicil"), synopsis);
    const QString periodText = takeOption(args, QStringLiteral("--period"));
    expectArgs(args, 0, 0, synopsis);
    Access(ctx.services()).requireTableRead(QStringLiteral("PIZIN"));
    LeaveRecords records(ctx.services());
    const QList<LeaveRecord> rows = records.ofEmployee(sicilId);
    std::optional<Period> period;
    if (!periodText.isEmpty()) {
        period = Period::parse(periodText);
        if (!period || !period->isValid())
            throw UsageError(QStringLiteral("--period needs YYYY-MM"));
    }
    QJsonArray out;
    for (const LeaveRecord& r : rows) {
        QJsonObject o{{QStringLiteral("IZINID"), r.id},
                      {QStringLiteral("IZINTUR"), r.kind},
                      {QStringLiteral("IZINTIPI"), r.type},
                      {QStringLiteral("IZINBAS"), r.start.toString(Qt::ISODate)},
                      {QStringLiteral("IZINSON"), r.end.toString(Qt::ISODate)},
                      {QStringLiteral("IZINGUN"), r.days},
                      {QStringLiteral("RAPORLU"), r.reported ? 1 : 0},
                      {QStringLiteral("IZINEBEGN"), r.reason}};
        if (period)
            o.insert(QStringLiteral("MONTHDAYS"), leaveDaysInMonth(r, period->year, period->month));
        out.append(o);
    }
    if (ctx.options.json) {
        ctx.printJson(out);
        return 0;
    }
    for (const QJsonValue& v : out) {
        const QJsonObject o = v.toObject();
        QString line = QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(o.value(QStringLiteral("IZINID")).toInt())
                           .arg(o.value(QStringLiteral("IZINTUR")).toString(),
                                o.value(QStringLiteral("IZINBAS")).toString(),
                                o.value(QStringLiteral("IZINSON")).toString())
                           .arg(o.value(QStringLiteral("IZINGUN")).toInt());
        if (period)
            line += QStringLiteral(" %1").arg(o.value(QStringLiteral("MONTHDAYS")).toInt());
        ctx.print(line);
    }
    if (period) {
        const MonthLeave m = records.forMonth(sicilId, period->year, period->month);
        ctx.print(QStringLiteral("UCRETLIIZIN %1 UCRETSIZIZIN %2 IZINEBEGN %3")
                      .arg(m.paidDays)
                      .arg(m.unpaidReportedDays)
                      .arg(m.unpaidReason));
    }
    return 0;
}

int rateGet(Context& ctx, QStringList args)
{
    const QString synopsis = QStringLiteral("rate get CODE YYYY-MM-DD [--column KUR1..KUR4]");
    const QString column = takeOption(args, QStringLiteral("--column"));
    expectArgs(args, 2, 2, synopsis);
    const QDate day = QDate::fromString(args.at(1), Qt::ISODate);
    if (!day.isValid())
        throw UsageError(QStringLiteral("the date is YYYY-MM-DD; expected: ") + synopsis);
    const std::optional<double> rate = Rates(ctx.services()).rateOn(args.at(0).toUpper(), column, day);
    if (!rate)
        throw AppError(args.at(0).toUpper() + QString::fromUtf8(" Dövizi İçin ") +
                       day.toString(QStringLiteral("dd.MM.yyyy")) +
                       QString::fromUtf8(" Tarihli Kur Bulunamadı."));
    ctx.print(QString::number(*rate, 'g', 15));
    return 0;
}

int rateSet(Context& ctx, QStringList args)
{
    const QString synopsis = QStringLiteral("rate set CODE YYYY-MM-DD VALUE [--column KUR1..KUR4]");
    const QString column = takeOption(args, QStringLiteral("--column"));
    expectArgs(args, 3, 3, synopsis);
    const QDate day = QDate::fromString(args.at(1), Qt::ISODate);
    bool ok = false;
    const double value = args.at(2).toDouble(&ok);
    if (!day.isValid() || !ok)
        throw UsageError(
            QStringLiteral("the date is YYYY-MM-DD and the rate a positive number with \".\"; expected: ") +
            synopsis);
    // The service refuses a rate that is not a finite number above 0 (Qt reads "nan" and "inf").
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Gunluk Kur Girisi"));
    Rates(ctx.services()).setRate(args.at(0), day, value, column);
    return 0;
}

} // namespace

void registerLeaveCommands(CommandTable& table)
{
    table.add(
        {QStringLiteral("leave add"),
         QStringLiteral("--sicil N --kind UCRETLIIZIN|UCRETSIZIZIN --from DATE --to DATE --days N [--type T] "
                        "[--item MESAIID] [--reported] [--reason CODE]"),
         QStringLiteral("record a leave of an employee (the return date is --to)"), leaveAdd});
    table.add(
        {QStringLiteral("leave list"), QStringLiteral("--sicil N [--period YYYY-MM] [--json]"),
         QStringLiteral("an employee's leave rows; with --period the days the payroll of that month counts"),
         leaveList});
    table.add(
        {QStringLiteral("rate get"), QStringLiteral("CODE YYYY-MM-DD [--column KUR1..KUR4]"),
         QStringLiteral("the stored exchange rate of a currency on a day (an error when there is none)"),
         rateGet});
    table.add(
        {QStringLiteral("rate set"), QStringLiteral("CODE YYYY-MM-DD VALUE [--column KUR1..KUR4]"),
         QStringLiteral("store the rate of a currency for a day (all four rate columns unless one is named)"),
         rateSet});
}

} // namespace personel::cli
