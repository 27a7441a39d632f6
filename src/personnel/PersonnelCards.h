#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

namespace personel {
class Services;
class TDDSet;
} // namespace personel

namespace personel::personnel {

// A fixed choice list of a card column: the value is stored as the text shown ("Kamu", "12").
struct Choice
{
    QString field;
    QString caption;
    QStringList values;
    // Kept in a number column, where the dataset saves an empty value as 0: 0 counts as no choice.
    bool numeric = false;
};

// The company card's choice lists: KAPSAM "Kamu"/"Özel", TEHLIKEDURUMU "Alt"/"Normal"/"Üst",
// TEHLIKESINIFI "1".."12".
const QList<Choice>& companyChoices();
// The choice list of a company column, or nullptr.
const Choice* companyChoice(const QString& field);
// Throws AppError naming the field and the allowed values when a non-empty value is not one of them.
void checkChoice(const Choice& choice, const QVariant& value);

// What a company card must hold before it is saved, from every screen and command: its choice lists,
// then the required fields in their order (checkCompanyRequiredFields); the first failure is thrown.
void checkCompanyCard(const TDDSet& company);

// One quantity of the title's yearly plan: twelve columns PREFIX01..PREFIX12.
struct TitleQuantity
{
    QString prefix;       // "M", "P", "ISC", ...
    QString caption;      // "Bütçe Maaş", "Çalışan Pers.", ...
    QString total;        // the calculated total over the year ("BTOPLAM"); empty for P, MIN, MAX
    QString totalCaption; // "Bütçe Toplam Değeri", ...
};
// The eight quantities in the order the title screen shows them: M, P, ISC, ISV, GV, DV, MIN, MAX.
const QList<TitleQuantity>& titleQuantities();
// The five that have a total and a January copy button: M, ISC, ISV, GV, DV.
QList<TitleQuantity> titleBudgetQuantities();
// The quantity of a prefix given on the command line ("M", "isc"); throws AppError naming the allowed ones.
TitleQuantity titleBudgetQuantity(const QString& prefix);
// "M01".."M12".
QString monthColumn(const QString& prefix, int month);

// Sum over the twelve months of the month's value times the month's headcount (P01..P12); a null
// value or headcount counts 0. `value` gives a column of the title row.
double titleTotal(const std::function<QVariant(const QString&)>& value, const QString& prefix);
// The same over row `row` of an open dataset of PUNVAN.
double titleTotal(const TDDSet& titles, int row, const QString& prefix);

// Sets February..December of one quantity to its January value in the current row, which is being
// edited; nothing else changes.
void copyJanuary(TDDSet& titles, const QString& prefix);

} // namespace personel::personnel
