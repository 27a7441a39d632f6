/*
 * Implements and registers the leave add, leave list, rate get and rate set commands. Each command
 * first pulls its named options out of the argument list, then rejects leftover words with
 * expectArgs and checks screen or table rights through Access. Only after that does it call
 * LeaveRecords or Rates. A missing required option ends the command as a usage error through
 * requiredDate or requiredNumber, which wrap the optional readers declared in Cli.h.
 */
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

// Reads a required date option. missingOption does not return, so the dereference below runs only
// when the option was given.
QDate requiredDate(QStringList& args, const QString& name)
{
    const std::optional<QDate> d = dateOption(args, name);
    if (!d)
        missingOption(name);
    return *d;
}

// Works like requiredDate, for a whole-number option read with numberOption.
int requiredNumber(QStringList& args, const QString& name)
{
    const std::optional<int> n = numberOption(args, name);
    if (!n)
        missingOption(name);
    return *n;
}

int leaveAdd(Context& ctx, QStringList args)
{
    LeaveRecord r;
    r.reported = takeFlag(args, QStringLiteral("--reported"));
    r.sicilId = requiredNumber(args, QStringLiteral("--sicil"));
    const QString kind = takeOption(args, QStringLiteral("--kind"));
    if (kind.isEmpty())
        missingOption(QStringLiteral("--kind"));
    // The kind is upper-cased before the check, so "ucretliizin" is accepted, while an error
    // message shows the word as typed.
    r.kind = kind.toUpper();
    if (r.kind != kPaidLeave && r.kind != kUnpaidLeave)
        badValue(QStringLiteral("--kind"), kind, QString::fromUtf8("UCRETLIIZIN ya da UCRETSIZIZIN olmalı"));
    r.start = requiredDate(args, QStringLiteral("--from"));
    r.end = requiredDate(args, QStringLiteral("--to"));
    r.days = requiredNumber(args, QStringLiteral("--days"));
    r.type = takeOption(args, QStringLiteral("--type"));
    // An absent --item stores 0 in mesaiId.
    r.mesaiId = numberOption(args, QStringLiteral("--item")).value_or(0);
    r.reason = takeOption(args, QStringLiteral("--reason"));
    // All options have been taken by now, so any leftover word, such as a misspelt option, is a
    // usage error.
    expectArgs(args, 0, 0);
    // The right checked depends on the kind: paid leave needs edit rights on the paid leave list
    // screen, unpaid leave on the unpaid one.
    Access(ctx.services())
        .requireScreenEdit(r.kind == kPaidLeave ? QString::fromUtf8("Ücretli İzin Listesi")
                                                : QString::fromUtf8("Ücretsiz İzin Listesi"));
    // Prints the number that LeaveRecords::add returns for the stored record.
    ctx.print(QString::number(LeaveRecords(ctx.services()).add(r)));
    return 0;
}

int leaveList(Context& ctx, QStringList args)
{
    const int sicilId = requiredNumber(args, QStringLiteral("--sicil"));
    const std::optional<Period> period = periodOption(args, QStringLiteral("--period"));
    expectArgs(args, 0, 0);
    Access(ctx.services()).requireTableRead(QStringLiteral("PIZIN"));
    LeaveRecords records(ctx.services());
    const QList<LeaveRecord> rows = records.ofEmployee(sicilId);
    QJsonArray out;
    for (const LeaveRecord& r : rows) {
        // Rows are first built as JSON objects keyed by the table's column names. The text output
        // below reads back from these same objects, so both modes show the same values.
        QJsonObject o{{QStringLiteral("IZINID"), r.id},
                      {QStringLiteral("IZINTUR"), r.kind},
                      {QStringLiteral("IZINTIPI"), r.type},
                      {QStringLiteral("IZINBAS"), r.start.toString(Qt::ISODate)},
                      {QStringLiteral("IZINSON"), r.end.toString(Qt::ISODate)},
                      {QStringLiteral("IZINGUN"), r.days},
                      {QStringLiteral("RAPORLU"), r.reported ? 1 : 0},
                      {QStringLiteral("IZINEBEGN"), r.reason}};
        // MONTHDAYS, the days of this leave that leaveDaysInMonth counts for the given month, is
        // added only with --period.
        if (period)
            o.insert(QStringLiteral("MONTHDAYS"), leaveDaysInMonth(r, period->year, period->month));
        out.append(o);
    }
    // JSON mode returns here, so the month summary line appears only in text output.
    if (ctx.options.json) {
        ctx.printJson(out);
        return 0;
    }
    for (const QJsonValue& v : out) {
        const QJsonObject o = v.toObject();
        // The first arg fills %1 with the id, the three-string arg fills %2 to %4, and the last
        // fills %5. For id 7, UCRETLIIZIN, 2026-03-02 to 2026-03-09 and 5 days, the line is "7
        // UCRETLIIZIN 2026-03-02 2026-03-09 5".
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
        // The summary comes from forMonth, separately from the per-row MONTHDAYS values. It prints
        // paidDays, unpaidReportedDays and unpaidReason after their labels.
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
    const QString column = takeOption(args, QStringLiteral("--column"));
    expectArgs(args, 2, 2);
    // The second word is the date; dateValue names it "tarih" in a usage error.
    const QDate day = dateValue(QString::fromUtf8("tarih"), args.at(1));
    // The currency code is upper-cased before the lookup. An absent --column passes an empty
    // column name to rateOn.
    const std::optional<double> rate = Rates(ctx.services()).rateOn(args.at(0).toUpper(), column, day);
    // A missing rate is an AppError showing the day as dd.MM.yyyy, so 2026-03-02 appears as
    // 02.03.2026.
    if (!rate)
        throw AppError(args.at(0).toUpper() + QString::fromUtf8(" Dövizi İçin ") +
                       day.toString(QStringLiteral("dd.MM.yyyy")) +
                       QString::fromUtf8(" Tarihli Kur Bulunamadı."));
    // Up to 15 significant digits are printed, so a rate such as 36.452137 keeps all its digits
    // instead of being cut to six.
    ctx.print(QString::number(*rate, 'g', 15));
    return 0;
}

int rateSet(Context& ctx, QStringList args)
{
    const QString column = takeOption(args, QStringLiteral("--column"));
    expectArgs(args, 3, 3);
    const QDate day = dateValue(QString::fromUtf8("tarih"), args.at(1));
    bool ok = false;
    const double value = args.at(2).toDouble(&ok);
    if (!ok)
        badValue(QStringLiteral("kur"), args.at(2),
                 QString::fromUtf8("ondalık ayırıcısı \".\" olan, sıfırdan büyük bir sayı olmalı"));
    // The service refuses a rate that is not a finite number above 0 (Qt reads "nan" and "inf").
    Access(ctx.services()).requireScreenEdit(QStringLiteral("Gunluk Kur Girisi"));
    // The code word is passed as typed. Per the command's help, an empty column writes all four
    // rate columns.
    Rates(ctx.services()).setRate(args.at(0), day, value, column);
    return 0;
}

} // namespace

void registerLeaveCommands(CommandTable& table)
{
    // These option entries are shared by the help lists of several commands.
    const OptionHelp sicil{QStringLiteral("--sicil"), QStringLiteral("N"),
                           QString::fromUtf8("personelin sicil numarası (SICILID)")};
    const OptionHelp code{QStringLiteral("CODE"), QString(), QString::fromUtf8("döviz kodu, ör. USD")};
    const OptionHelp day{QStringLiteral("YYYY-MM-DD"), QString(), QString::fromUtf8("kurun günü")};
    const OptionHelp column{QStringLiteral("--column"), QStringLiteral("KUR1..KUR4"),
                            QString::fromUtf8("kur sütunu (set'te verilmezse dördü birden)")};
    table.add(
        {QStringLiteral("leave add"),
         QStringLiteral("--sicil N --kind UCRETLIIZIN|UCRETSIZIZIN --from DATE --to DATE --days N "
                        "[--type T] [--item MESAIID] [--reported] [--reason CODE]"),
         QString::fromUtf8("Personelin iznini kaydeder (dönüş tarihi --to)."),
         leaveAdd,
         {sicil,
          {QStringLiteral("--kind"), QStringLiteral("UCRETLIIZIN|UCRETSIZIZIN"),
           QString::fromUtf8("ücretli ya da ücretsiz izin")},
          {QStringLiteral("--from"), QStringLiteral("DATE"),
           QString::fromUtf8("iznin başladığı gün (YYYY-AA-GG)")},
          {QStringLiteral("--to"), QStringLiteral("DATE"), QString::fromUtf8("işe dönüş günü (YYYY-AA-GG)")},
          {QStringLiteral("--days"), QStringLiteral("N"), QString::fromUtf8("izin gün sayısı")},
          {QStringLiteral("--type"), QStringLiteral("T"), QString::fromUtf8("izin tipi")},
          {QStringLiteral("--item"), QStringLiteral("MESAIID"),
           QString::fromUtf8("iznin bordroda düştüğü mesai kalemi")},
          {QStringLiteral("--reported"), QString(), QString::fromUtf8("raporlu izin")},
          {QStringLiteral("--reason"), QStringLiteral("CODE"),
           QString::fromUtf8("eksik gün nedeni kodu (IZINEBEGN)")}},
         QStringLiteral("leave add --sicil 12 --kind UCRETLIIZIN --from 2026-03-02 --to 2026-03-09 "
                        "--days 5")});
    table.add({QStringLiteral("leave list"),
               QStringLiteral("--sicil N [--period YYYY-MM] [--json]"),
               QString::fromUtf8("Personelin izinleri; --period ile o ayın bordrosunun saydığı günler."),
               leaveList,
               {sicil,
                {QStringLiteral("--period"), QStringLiteral("YYYY-MM"),
                 QString::fromUtf8("bu ayın bordrosuna düşen günler de")},
                {QStringLiteral("--json"), QString(), QString::fromUtf8("izinler JSON nesneleri olarak")}},
               QStringLiteral("leave list --sicil 12 --period 2026-03")});
    table.add({QStringLiteral("rate get"),
               QStringLiteral("CODE YYYY-MM-DD [--column KUR1..KUR4]"),
               QString::fromUtf8("Bir dövizin bir gün için kayıtlı kuru (yoksa hata)."),
               rateGet,
               {code, day, column},
               QStringLiteral("rate get USD 2026-03-02 --column KUR3")});
    table.add(
        {QStringLiteral("rate set"),
         QStringLiteral("CODE YYYY-MM-DD VALUE [--column KUR1..KUR4]"),
         QString::fromUtf8("Bir dövizin bir günkü kurunu kaydeder (sütun verilmezse dört kur sütununa)."),
         rateSet,
         {code,
          day,
          {QStringLiteral("VALUE"), QString(),
           QString::fromUtf8("kur: ondalık ayırıcısı \".\" olan, sıfırdan büyük sayı")},
          column},
         QStringLiteral("rate set USD 2026-03-02 36.4521")});
}

} // namespace personel::cli
