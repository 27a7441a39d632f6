/*
 * Holds the fixed choice lists of the company card and the yearly plan quantities of the title
 * card, together with the checks and sums built on them. checkCompanyCard first validates each
 * choice column the dataset has, then hands over to checkCompanyRequiredFields, so a bad choice is
 * reported before a missing field. The title helpers name month columns through monthColumn. They
 * also select the five quantities that carry a total, and they sum a quantity against the
 * headcount columns P01..P12.
 */
#include "personnel/PersonnelCards.h"

#include "core/Errors.h"
#include "core/Money.h"
#include "personnel/PersonnelRules.h"
#include "services/DDSet.h"

namespace personel::personnel {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// An empty value is no choice yet: the card may be saved without one.
bool isEmptyChoice(const Choice& choice, const QVariant& value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return true;
    // The dataset saves an empty number column as 0.
    return choice.numeric && value.toString().trimmed() == QStringLiteral("0");
}

} // namespace

const QList<Choice>& companyChoices()
{
    // Built once on first use and kept for the program's life, so companyChoice can hand out
    // pointers into it.
    static const QList<Choice> choices = [] {
        QStringList classes;
        for (int n = 1; n <= 12; ++n)
            classes << QString::number(n);
        return QList<Choice>{
            {QStringLiteral("KAPSAM"), QStringLiteral("Kapsam"), {QStringLiteral("Kamu"), u8("Özel")}},
            {QStringLiteral("TEHLIKEDURUMU"),
             QStringLiteral("Tehlike Durumu"),
             {QStringLiteral("Alt"), QStringLiteral("Normal"), u8("Üst")}},
            {QStringLiteral("TEHLIKESINIFI"), u8("Tehlike Sınıfı"), classes, true},
        };
    }();
    return choices;
}

const Choice* companyChoice(const QString& field)
{
    for (const Choice& c : companyChoices())
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void checkChoice(const Choice& choice, const QVariant& value)
{
    if (isEmptyChoice(choice, value))
        return;
    const QString text = value.toString().trimmed();
    // The match is exact after trimming: "kamu" is refused although "Kamu" is allowed.
    if (choice.values.contains(text))
        return;
    throw AppError(u8("%1 için geçersiz değer: %2 (izin verilenler: %3)")
                       .arg(choice.caption, text, choice.values.join(QStringLiteral(", "))));
}

void checkCompanyCard(const TDDSet& company)
{
    for (const Choice& c : companyChoices())
        if (company.fieldIndex(c.field) >= 0)
            checkChoice(c, company.fieldValue(c.field));
    checkCompanyRequiredFields(company);
}

const QList<TitleQuantity>& titleQuantities()
{
    static const QList<TitleQuantity> quantities = {
        {QStringLiteral("M"), u8("Bütçe Maaş"), QStringLiteral("BTOPLAM"), u8("Bütçe Toplam Değeri")},
        {QStringLiteral("P"), u8("Çalışan Pers."), QString(), QString()},
        {QStringLiteral("ISC"), u8("SGK İşçi"), QStringLiteral("ISCTOPLAM"), u8("SGK İşçi Toplam Değeri")},
        {QStringLiteral("ISV"), u8("SGK İşveren"), QStringLiteral("ISVTOPLAM"),
         u8("SGK İşveren Toplam Değeri")},
        {QStringLiteral("GV"), QStringLiteral("Gelir Vergisi"), QStringLiteral("GVTOPLAM"),
         QStringLiteral("Gelir Vergisi Toplam Değeri")},
        {QStringLiteral("DV"), QStringLiteral("Damga Vergisi"), QStringLiteral("DVTOPLAM"),
         u8("Damga Vergisi Toplam Değeri")},
        {QStringLiteral("MIN"), QStringLiteral("En Az Maaş"), QString(), QString()},
        {QStringLiteral("MAX"), u8("En Çok Maaş"), QString(), QString()},
    };
    return quantities;
}

QList<TitleQuantity> titleBudgetQuantities()
{
    QList<TitleQuantity> out;
    for (const TitleQuantity& q : titleQuantities())
        if (!q.total.isEmpty())
            out << q;
    return out;
}

TitleQuantity titleBudgetQuantity(const QString& prefix)
{
    const QList<TitleQuantity> budget = titleBudgetQuantities();
    QStringList allowed;
    for (const TitleQuantity& q : budget) {
        if (q.prefix.compare(prefix.trimmed(), Qt::CaseInsensitive) == 0)
            return q;
        // A match returns at once. Otherwise the loop has seen all five quantities, and the error
        // lists M, ISC, ISV, GV and DV.
        allowed << q.prefix;
    }
    throw AppError(u8("Geçersiz bütçe kalemi: %1 (izin verilenler: %2)")
                       .arg(prefix, allowed.join(QStringLiteral(", "))));
}

QString monthColumn(const QString& prefix, int month)
{
    // monthColumn("ISC", 3) gives "ISC03".
    return prefix + QString::number(month).rightJustified(2, u'0');
}

double titleTotal(const std::function<QVariant(const QString&)>& value, const QString& prefix)
{
    const QString headcount = QStringLiteral("P");
    double total = 0;
    for (int month = 1; month <= 12; ++month)
        // A null reads as 0.
        total +=
            value(monthColumn(prefix, month)).toDouble() * value(monthColumn(headcount, month)).toDouble();
    return roundAmount(total, 2);
}

double titleTotal(const TDDSet& titles, int row, const QString& prefix)
{
    return titleTotal(
        [&](const QString& column) {
            // A column left out of the statement must not read as a month of 0.
            const int at = titles.fieldIndex(column);
            if (at < 0)
                throw AppError(u8("Alan bulunamadı: %1.%2").arg(titles.TableNameFind(), column));
            return titles.value(row, at);
        },
        prefix);
}

void copyJanuary(TDDSet& titles, const QString& prefix)
{
    // Going through titleBudgetQuantity makes "isc" write ISC02..ISC12. It also makes an unknown
    // prefix throw before any column changes.
    const QString p = titleBudgetQuantity(prefix).prefix;
    // The January value is copied as it is, null included.
    const QVariant january = titles.fieldValue(monthColumn(p, 1));
    for (int month = 2; month <= 12; ++month)
        titles.setFieldValue(monthColumn(p, month), january);
}

} // namespace personel::personnel
