#pragma once

#include "payroll/PayrollEngine.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace personel {
class Services;
class ScriptedUserIo;
} // namespace personel

namespace personel::payroll::test {

// Records what the calculation says; answers questions from a script and fails on an unexpected one.
class ScriptedPrompts : public PayrollPrompts
{
public:
    void information(const QString& text) override { infos.append(text); }
    bool confirm(const QString& text) override
    {
        questions.append(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList infos;
    QStringList questions;
    std::deque<bool> answers;
};

// Ids of the standard catalogue rows as the seeding writes them into an empty database.
enum WorkKindId { Normal = 1, Hafta = 2, Resmi = 3, CalisilanResmi = 4, FazlaMesai = 5, UcretliIzin = 6 };
enum PayItemId { YillikIzin = 1, Kidem = 2, Ihbar = 3, Performans = 4, Ikramiye = 5, Icra = 6 };

// The parameter row used by every hand-worked case: floor 10,000, ceiling 75,000; employee
// premium 14 % + 1 %, employer 20.5 % + 2 %; stamp duty 7.59 per mille; brackets 70,000 at 15 %,
// 150,000 at 20 %, 550,000 at 27 %, 1,900,000 at 35 %; allowance amount 10,000.
QVariantHash standardParameters();
// A monthly gross-paid card of 20,000 without allowance, incentive or disability.
QVariantHash standardCard();
// The payroll as initialisation leaves it for the parameters and card above.
QVariantHash standardPayroll();

QHash<int, WorkKind> standardWorkKinds();
QList<PayItem> standardPayItems();
QList<ParamWork> standardParamWork();

// A complete empty database with the standard work kinds and pay items, the seeding's two questions
// answered through `io`.
void createSeededDatabase(Services& services, ScriptedUserIo& io);
// Set-up through the program's services: one row of bound values.
void insertRow(Services& services, const QString& table, const QVariantHash& values);
// The standard parameter row for company 1, type NORMAL, months 1..12, with its work kinds (26 normal
// and 4 rest days when `withDays`); returns its PARAMETREID.
int insertStandardParameters(Services& services, bool withDays);

// A complete input: 26 normal days and 4 rest days in March 2024, nothing earlier in the year.
PayrollInput standardInput();

} // namespace personel::payroll::test
