/*
 * Turns a stored payroll into lines a clerk can read or print. readPayrollSheet gathers the
 * PBORDRO row, the company's name, and the work-time and item rows with the names of their kinds
 * into a PayrollSheet. payrollStatement then reads nothing from the database and lays that sheet
 * out through Lines, which keeps captions and values in fixed columns and sets sections apart with
 * a blank line. turkishMoney and quantity format amounts and counts of days or hours, and shown
 * decides which optional lines appear.
 */
#include "payroll/PayrollStatement.h"

#include "core/Errors.h"
#include "core/Money.h"
#include "services/Services.h"

#include <cmath>

namespace personel::payroll {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The value column starts at the same place at every indent. The caption is padded to
// kCaptionWidth - indent + 2, so indent plus caption is always 36 characters, and the value is
// right-aligned in kValueWidth after that. A caption longer than its padding is not cut, so it
// pushes its value to the right.
constexpr int kCaptionWidth = 34;
constexpr int kValueWidth = 18;

// A count of days or hours: whole numbers bare, fractions with a decimal comma.
QString quantity(double v)
{
    // Rounding comes first, so a value a hair off a whole number still prints bare. For example,
    // 7.5 becomes "7.50", loses its trailing zero and prints as "7,5", while 30.0 prints as "30".
    const double r = roundAmount(v, 2);
    if (r == std::floor(r))
        return QString::number(qint64(r));
    QString text = QString::number(r, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    return text.replace(u'.', u',');
}

class Lines
{
public:
    // Each section after the first is set off by an empty line; the header fields before the first
    // heading get none.
    void heading(const QString& text)
    {
        if (!m_lines.isEmpty())
            m_lines.append(QString());
        m_lines.append(text);
    }
    void field(const QString& caption, const QString& value)
    {
        // Header fields use a narrower caption column of 20 characters, and their values are not
        // aligned.
        m_lines.append(caption.leftJustified(20) + QStringLiteral(": ") + value);
    }
    // Sub-lines of a total are indented further, so the total stands out.
    void value(const QString& caption, const QString& text, int indent = 2)
    {
        m_lines.append(QString(indent, u' ') + caption.leftJustified(kCaptionWidth - indent + 2) +
                       text.rightJustified(kValueWidth));
    }
    void money(const QString& caption, double amount, int indent = 2)
    {
        value(caption, turkishMoney(amount), indent);
    }
    QStringList take() { return m_lines; }

private:
    QStringList m_lines;
};

// Hides an amount that would print as 0,00 once rounded to cents, including small negative
// leftovers.
bool shown(double amount)
{
    return std::abs(amount) >= 0.005;
}

} // namespace

QString turkishMoney(double amount)
{
    const double r = roundAmount(amount, 2);
    // Cents as a whole number, so the digits are exact and -0,00 never appears.
    const qint64 cents = qint64(std::llround(r * 100));
    // The sign is kept apart and added once at the end, so the digit grouping and the two-digit
    // cents work on the absolute value.
    const qint64 whole = std::abs(cents) / 100;
    const int fraction = int(std::abs(cents) % 100);
    QString digits = QString::number(whole);
    // Puts a dot every three digits from the right. For 1234567.891 the cents are 123456789 and
    // the whole part 1234567 becomes "1.234.567", so the result is "1.234.567,89".
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return (cents < 0 ? QStringLiteral("-") : QString()) + digits + u',' +
           QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

QString payrollNotFoundMessage(int bordroId)
{
    return QString::number(bordroId) +
           u8(" IDNolu Bordro Bulunamamıştır; Veya SicilID,YIL ve AY Değerlerinden Biri Tanımsızdır.");
}

// Throws before reading anything else when the payroll row is missing. The company, work-time and
// item lookups that follow only add to the sheet, and their parts stay empty when they find
// nothing.
PayrollSheet readPayrollSheet(Services& s, int bordroId)
{
    PayrollSheet sheet;
    SqlResult r = s.RunSql2(QStringLiteral("SELECT * FROM PBORDRO WHERE BORDROID = ?"), {bordroId});
    if (r.eof())
        throw AppError(payrollNotFoundMessage(bordroId));
    sheet.payroll = rowOf(r);

    SqlResult c = s.RunSql2(QStringLiteral("SELECT UNVAN, KISAADI FROM PFIRMA WHERE FIRMAID = ?"),
                            {sheet.payroll.value(QStringLiteral("PFIRMAID"))});
    // The company's full title is used when it is not blank, else its short name; with no company
    // row, companyName stays empty.
    if (!c.eof())
        sheet.companyName = !c.value(0).toString().trimmed().isEmpty() ? c.value(0).toString().trimmed()
                                                                       : c.value(1).toString().trimmed();

    // The LEFT JOIN keeps work-time rows whose kind no longer exists, and the rows come in the
    // order of their own ids.
    SqlResult w = s.RunSql2(QStringLiteral("SELECT M.MADI, B.MESAIID, B.GUN, B.SAAT FROM PBORDROMESAI B LEFT "
                                           "JOIN PMESAI M ON M.MOTOID = B.MESAIID WHERE B.BORDROID = ? "
                                           "ORDER BY B.PBORDROMESAI"),
                            {bordroId});
    for (; !w.eof(); w.next()) {
        const QString name = w.value(0).toString().trimmed();
        // A kind with no name, or with no kind row at all, is shown as "Mesai" followed by its id.
        sheet.work.append({name.isEmpty() ? u8("Mesai ") + w.value(1).toString() : name,
                           w.value(2).toDouble(), w.value(3).toDouble()});
    }

    SqlResult i = s.RunSql2(QStringLiteral("SELECT E.EKADI, B.EKID, B.TUTAR, E.KATSAYI FROM PBORDROEKLER B "
                                           "LEFT JOIN PEKLER E ON E.EKOTOID = B.EKID WHERE B.BORDROID = ? "
                                           "ORDER BY B.PBORDROEKID"),
                            {bordroId});
    for (; !i.eof(); i.next()) {
        const QString name = i.value(0).toString().trimmed();
        // The item's sign comes from its kind, as the earnings add it up.
        const double sign = i.value(3).toDouble() < 0 ? -1 : 1;
        // An item whose kind row is missing reads a null KATSAYI, which counts as 0, so its amount
        // stays positive.
        sheet.items.append(
            {name.isEmpty() ? u8("Ek ") + i.value(1).toString() : name, sign * i.value(2).toDouble()});
    }
    return sheet;
}

QStringList payrollStatement(const PayrollSheet& sheet)
{
    const Row& p = sheet.payroll;
    // Every amount is read through Row::num, so a null column prints as 0,00.
    const auto v = [&](const char* column) { return p.num(QString::fromLatin1(column)); };
    Lines out;

    out.field(u8("Bordro No"), p.text(QStringLiteral("BORDROID")));
    out.field(u8("Sicil No"), p.text(QStringLiteral("SICILNO")));
    out.field(u8("Adı Soyadı"),
              (p.text(QStringLiteral("ADI")) + u' ' + p.text(QStringLiteral("SOYADI"))).trimmed());
    out.field(u8("Firma"), (p.text(QStringLiteral("PFIRMAID")) + u' ' + sheet.companyName).trimmed());
    out.field(u8("Dönem"), QStringLiteral("%1/%2")
                               .arg(p.integer(QStringLiteral("YIL")))
                               .arg(p.integer(QStringLiteral("AY")), 2, 10, QLatin1Char('0')));
    const std::pair<const char*, const char*> dates[] = {{"İşe Giriş", "ISEGIRIS"},
                                                         {"İşten Ayrılış", "ISTENAYRILIS"}};
    for (const auto& [caption, column] : dates) {
        const QDate d = p.date(QString::fromLatin1(column));
        // A null or invalid date, or the value 30.12.1899, leaves the field off the page.
        if (d.isValid() && d != QDate(1899, 12, 30))
            out.field(u8(caption), d.toString(QStringLiteral("dd.MM.yyyy")));
    }
    QStringList wageType;
    for (const char* c : {"UCRETTIP", "UCRETSTATU"})
        if (!p.text(QString::fromLatin1(c)).trimmed().isEmpty())
            wageType.append(p.text(QString::fromLatin1(c)).trimmed());
    // Wage type and status are joined with a slash, and either one is skipped when it is blank.
    out.field(u8("Ücret Tipi"), wageType.join(QStringLiteral(" / ")));

    out.heading(u8("Günler"));
    out.value(u8("SSK Gün"), quantity(v("SSKESASGUN")));
    // The missing-day line appears only when EGSAYI is not zero, while the social-security day
    // line is always printed.
    if (v("EGSAYI") != 0)
        out.value(u8("Eksik Gün"), quantity(v("EGSAYI")));
    // Kinds the month did not use stay off the page.
    for (const PayrollSheet::Work& w : sheet.work)
        if (shown(w.days) || shown(w.hours))
            out.value(w.name, quantity(w.days) + u8(" Gün ") + quantity(w.hours) + u8(" Saat"), 4);

    out.heading(u8("Kazançlar"));
    out.money(u8("Aylık Brüt"), v("AYLIKBRUT"));
    out.money(u8("Mesai Kazanç"), v("MKAZANC"));
    for (const PayrollSheet::Item& i : sheet.items)
        out.money(i.name, i.amount, 4);
    out.money(u8("Ek Kazanç"), v("EKKAZANC"));
    out.money(u8("Toplam Kazanç"), v("TKAZANC"));

    out.heading(u8("Kesintiler"));
    out.money(u8("SGK İşçi"), v("SSKISCI"));
    out.money(u8("İşsizlik İşçi"), v("ISSISCI"));
    // The tax is shown with what lowered it, so the clerk sees how the payable amount came about.
    const bool taxExempt = !p.isNull(QStringLiteral("AUGVISTISNA"));
    // The breakdown under income tax appears when an exemption is recorded (AUGVISTISNA is not
    // null, even if it is zero) or when an allowance amount is shown. Its lines are printed
    // negative, so they read as reductions of the computed tax.
    if (taxExempt || shown(v("AGIT"))) {
        out.money(u8("Hesaplanan Gelir Vergisi"), v("GVTOPLAMINDSIZ"), 4);
        if (shown(v("AGIT")))
            out.money(u8("AGI Tutar"), -v("AGIT"), 4);
        if (taxExempt)
            out.money(u8("Asgari Ücret GV İstisnası"), -v("AUGVISTISNA"), 4);
    }
    out.money(u8("Gelir Vergisi"), v("GVTOPLAM"));
    if (!p.isNull(QStringLiteral("AUDVISTISNA"))) {
        out.money(u8("Hesaplanan Damga Vergisi"), v("DVTOPLAMISTSIZ"), 4);
        out.money(u8("Asgari Ücret DV İstisnası"), -v("AUDVISTISNA"), 4);
    }
    out.money(u8("Damga Vergisi"), v("DVTOPLAM"));
    // Whatever else the total holds (an exemption counted as a deduction, the employer's share of
    // stamp duty taken back), so the column adds up to it.
    const double other = v("TKESINTI") - v("SSKISCI") - v("ISSISCI") - v("GVTOPLAM") - v("DVTOPLAM");
    // For example, TKESINTI 1000 with SSKISCI 140, ISSISCI 10, GVTOPLAM 150 and DVTOPLAM 7,59
    // leaves 692,41 on this line; a remainder under half a cent is not printed.
    if (shown(other))
        out.money(u8("Diğer Kesintiler"), other);
    out.money(u8("TKesinti"), v("TKESINTI"));

    out.heading(u8("Net"));
    out.money(u8("Net Ücret"), v("NETUCRET"));
    if (shown(v("ONCEKIBORC")))
        out.money(u8("Önceki Borç"), -v("ONCEKIBORC"), 4);
    // Previous debts 2 to 7 are separate columns, and each is printed only when it is not zero.
    for (int k = 2; k <= 7; ++k)
        if (shown(p.num(QStringLiteral("ONCEKIBORC%1").arg(k))))
            out.money(u8("Önceki Borç %1").arg(k), -p.num(QStringLiteral("ONCEKIBORC%1").arg(k)), 4);
    if (shown(v("ONCEKIAVANS")))
        out.money(u8("Önceki Avans"), -v("ONCEKIAVANS"), 4);
    if (shown(v("YUVARLAMA")))
        out.money(u8("Yuvarlama"), -v("YUVARLAMA"), 4);
    out.money(u8("Net Ödenen"), v("NETODENEN"));

    out.heading(u8("İşveren Maliyeti"));
    out.money(u8("SGK İşveren"), v("SSKISVE"));
    out.money(u8("İşsizlik İşveren"), v("ISSISVE"));
    // Incentive lines appear only when an incentive amount was stored.
    if (shown(v("SSKINDTUTAR")))
        out.money(u8("SGK Teşviki"), v("SSKINDTUTAR"));
    if (shown(v("HAZINEINDTUTAR")))
        out.money(u8("Hazine Teşviki"), v("HAZINEINDTUTAR"));
    return out.take();
}

} // namespace personel::payroll
