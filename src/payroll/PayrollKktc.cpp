/*
 * Sets the card-driven rates and the personal deductions of the Northern Cyprus rules on a payroll
 * row. unemploymentRates copies two rates from the card. afterTaxBase reads GVMATRAH as it stands
 * on entry and computes each deduction from the parameter row's yearly amount and the card's
 * flags. It stores every deduction in its own column, then writes GVMATRAH back reduced by their
 * sum, floored at zero.
 */
#include "payroll/PayrollKktc.h"

#include <algorithm>

namespace personel::payroll {

void KktcRules::unemploymentRates(Row& p, const Row& card)
{
    p.set(QStringLiteral("ISSISCIY"), card.num(QStringLiteral("KKTCIHTISCIORAN")));
    p.set(QStringLiteral("ISSISVY"), card.num(QStringLiteral("KKTCIHTISVEORAN")));
}

void KktcRules::afterTaxBase(Row& p, const Row& card, const Row& param)
{
    // Every deduction afresh, so a recalculation never accumulates them.
    const double y = param.num(QStringLiteral("KKTCYILLIKMUAFIYET")) / 12;
    // g is the base as it stands on entry. Only special is a percentage of it, while the other
    // deductions are percentages of y, and g is overwritten only at the end.
    const double g = p.num(QStringLiteral("GVMATRAH"));
    // A yearly 120000 gives a monthly y of 10000, so a parameter column holding 15 gives 1500.
    const auto percentOfY = [&](const char* column) {
        return y * param.num(QString::fromLatin1(column)) / 100;
    };
    const auto cardFlag = [&](const char* column) { return card.flag(QString::fromLatin1(column)); };

    p.set(QStringLiteral("KKTCNETSAFIKAZANC"), p.num(QStringLiteral("TKAZANC")) -
                                                   p.num(QStringLiteral("SSKISCI")) -
                                                   p.num(QStringLiteral("ISSISCI")));
    double special = 0;
    // The local flag wins. The foreign rate is used only when the local flag is off, and with
    // neither flag special stays 0.
    if (cardFlag("KKTCYERLIMUAFIYET"))
        special = g * param.num(QStringLiteral("KKTCYERLIVERGIIND")) / 100;
    else if (cardFlag("KKTCYABANCIMUAFIYET"))
        special = g * param.num(QStringLiteral("KKTCYABANCIVERGIIND")) / 100;
    const double personal = y;
    const double spouse = cardFlag("KKTCESINDIRIMI") ? percentOfY("KKTCESINDIRIMI") : 0;
    const double alimony = cardFlag("KKTCNAFAKAINDIRIMI") ? percentOfY("KKTCNAFAKAIND") : 0;
    double children = 0;
    const struct
    {
        const char *count, *percent;
    } kinds[] = {{"KKTCKUCUKCOCUK", "KKTCKUCUKCOCUKIND"},
                 {"KKTCORTACOCUK", "KKTCORTACOCUKIND"},
                 {"KKTCBUYUKCOCUK", "KKTCBUYUKCOCUKIND"}};
    // Each age group adds its count times its own percentage of y. Two children at 10 with y 10000
    // add 2000, and a count of zero or below adds nothing.
    for (const auto& k : kinds) {
        const int n = card.integer(QString::fromLatin1(k.count));
        if (n > 0)
            children += n * percentOfY(k.percent);
    }
    // Halved only when both spouse flags are set, so 2000 becomes 1000.
    if (cardFlag("KKTCESINDIRIMI") && cardFlag("KKTCESCALISIYOR"))
        children /= 2;
    const double age = cardFlag("KKTCYASLILIK") ? percentOfY("KKTCYASLILIKIND") : 0;
    double disability = 0;
    if (cardFlag("KKTCTAMSAKATLIK"))
        disability = percentOfY("KKTCTAMSAKATLIKIND");
    else if (cardFlag("KKTCYARISAKATLIK"))
        disability = percentOfY("KKTCYARISAKATLIKIND");

    p.set(QStringLiteral("KKTCOZELINDIRIM"), special);
    p.set(QStringLiteral("KKTCKISISELINDIRIM"), personal);
    p.set(QStringLiteral("KKTCESINDIRIMI"), spouse);
    p.set(QStringLiteral("KKTCNAFAKAINDIRIMI"), alimony);
    p.set(QStringLiteral("KKTCCOCUKINDIRIMI"), children);
    p.set(QStringLiteral("KKTCYASLILIKINDIRIMI"), age);
    p.set(QStringLiteral("KKTCSAKATLIKINDIRIMI"), disability);
    // A sum above the base gives 0, never a negative base: g 9000 with 11000 of deductions yields
    // 0.
    p.set(QStringLiteral("GVMATRAH"),
          std::max(0.0, g - (special + personal + spouse + alimony + children + age + disability)));
}

} // namespace personel::payroll
