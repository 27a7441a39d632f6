#pragma once

#include "payroll/PayrollRow.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace personel {
class SettingsStore;
}

namespace personel::payroll {

// The settings the calculation reads, taken once per run so a batch does not re-read them.
struct PayrollSettings
{
    int moneyDecimals = 2;                 // TL / TL Std Kusurat
    bool cardItems = true;                 // Bordro / Sicil Kartindaki Ek Odemeleri Ekle
    bool unionFeeExempt = false;           // Bordro / Sendika Aidati Kullanimi Aktif
    bool showExtraCost = false;            // Sicil / Ek Maliyet Etiketi Goster
    bool carryOver = true;                 // Bordro / SSK Matrahi Devretsin
    bool allowance = true;                 // Bordro / Asgari Gecim Indirimi Hesapla
    bool raiseToFloor = true;              // SSK / SSK Matrahı Tabanın Altındaysa Tabana Yukselt
    bool raiseUnemploymentToFloor = false; // SSK / ISSIZLIK Matrahı Tabanın Altındaysa Tabana Yukselt
    bool exemptionInDeductions = false;    // Bordro / Toplam Kesintiye Ek Muafiyet Ekle
    bool centRounding = false;             // Bordro / Yuvarlama Aktif
    bool leaveAtCeiling = false;           // Bordro / Ucretli Izinde Tavandan Hesapla
    bool kktc = false;                     // Sistem / KKTC Aktif
    bool grossUpNetItems = true;           // Bordro / Netten Brut Hesapla
    bool netDisabilityDeduction = false;   // Bordro / Brutten Net Hesaplamasinda Sakatlik Indirimini Dus
    bool netLifeInsurance = false;         // ... Hayat Sigortasını Dus
    bool netExemption = false;             // ... Ek Muafiyeti Dus
    bool netEmployerInsurance = false;     // ... Isv. Yap. Hayat Sigortasını Dus
    int allowanceSelf = 50;                // Bordro / Asgari Gecim Indirim Orani Kendisi
    int allowanceSpouse = 10;              // ... Orani Esi
    int allowanceTaxRate = 15;             // ... Gelir Vergi Orani
    int allowanceMaxChildren = 4;          // ... Max. Cocuk Sayisi

    static PayrollSettings read(SettingsStore& settings);
};

// A work kind of the catalogue (PMESAI).
struct WorkKind
{
    int id = 0;
    QString name;
    double kvergi = 0, kdvergi = 0, kssk = 0, kiss = 0, katsayi = 0;
    bool paidLeave = false; // UIZN = 1
};

// A work kind listed in the parameter row (PARAMMESAI); its multiplier is the one used.
struct ParamWork
{
    int mesaiId = 0;
    double katsayi = 0, gun = 0, saat = 0;
};

// A pay item of the catalogue (PEKLER).
struct PayItem
{
    int id = 0;
    double kvergi = 0, kdvergi = 0, kssk = 0, kiss = 0, katsayi = 0;
    double tutar = 0, nettutar = 0, maasoran = 0;
    bool gunluk = false, byServiceYears = false, cancelled = false, unionFee = false;
    QString validMonths; // GECERLIAYLAR
};

// PBORDROMESAI
struct WorkRow
{
    int id = 0;
    int mesaiId = 0;
    double gun = 0, saat = 0, rgun = 0;
};

// PBORDROEKLER; id 0 is a row the calculation added.
struct ItemRow
{
    int id = 0;
    int ekId = 0;
    double tutar = 0, nettutar = 0;
};

// What the calculation needs of the outside world, in one place.
struct PayrollInput
{
    Row payroll; // PBORDRO
    Row card;    // PSICIL
    Row param;   // PPARAMETRE
    QList<ParamWork> paramWork;
    QHash<int, WorkKind> workKinds;
    QList<PayItem> payItems; // in key order, the order card items are taken in
    QList<WorkRow> workRows;
    QList<ItemRow> itemRows;
    // Sum of GVMATRAH1..5 of the employee's earlier payrolls of the year.
    double earlierTaxBase = 0;
    // The minimum wage's own tax bases of the earlier months of the year, each month under its own
    // parameter row; read only when the parameter row switches the minimum-wage exemptions on.
    double earlierMinimumWageBase = 0;
    // The employee's payroll of the previous month of the same year, when there is one.
    std::optional<Row> previousMonth;
    int activeYear = 0;         // year of the active period
    int monthDayCount = 30;     // day count found at initialisation; becomes SSKGUN
    bool recalculation = false; // the payroll screen's recalculation: SSKGUN stays as stored
    int newWageMarker = 0;      // 0: UCRET; other: GRUCRET; 99999 also fills GNETODENEN
};

struct PayrollOutput
{
    Row payroll;
    QList<ItemRow> itemRows; // the payroll's complete list of items after the calculation
    QStringList messages;    // information shown (or, in a batch, collected)
};

// How the calculation talks to the user; the caller maps it to UserIo or answers it in a batch.
class PayrollPrompts
{
public:
    virtual ~PayrollPrompts() = default;
    virtual void information(const QString& text) = 0;
    virtual bool confirm(const QString& text) = 0;
    virtual void status(const QString&) {}
};

// The places where the Northern Cyprus rules take over; the default does what the Turkish rules do.
class PayrollRules
{
public:
    virtual ~PayrollRules() = default;
    // Before the unemployment insurance: the rates it uses.
    virtual void unemploymentRates(Row&, const Row& /*card*/) {}
    // After the income-tax base: further personal deductions.
    virtual void afterTaxBase(Row&, const Row& /*card*/, const Row& /*param*/) {}
    // Whether the brackets run per month (earlier base and KUMDEVIR 0).
    virtual bool monthlyBrackets() const { return false; }
    // Brackets in use: four, and the fifth once the parameter row gives it a rate.
    virtual int bracketCount(const Row& param) const;
    // Whether a base above the highest limit in use is taxed at the highest rate.
    virtual bool openTopBracket() const { return true; }
    // Whether a parameter row may switch on the minimum-wage exemptions of income tax and stamp duty.
    virtual bool minimumWageExemptions() const { return true; }
    // After the allowance is cut to the tax.
    virtual void allowance(Row&) {}
};

class PayrollEngine
{
public:
    PayrollEngine(const PayrollSettings& settings, PayrollPrompts& prompts, PayrollRules* rules = nullptr);

    // Runs the whole calculation of one payroll. Throws AppError with the system's message when the
    // payroll cannot be calculated; nothing of the input is changed then.
    PayrollOutput calculate(const PayrollInput& input);

    // Parts usable alone (tests, the payroll screen).
    static double allowanceRate(const PayrollSettings& s, bool spouse, int children);
    static double allowanceAmount(const PayrollSettings& s, double agiTutar, double rate);

private:
    struct Calc;
    PayrollSettings m_settings;
    PayrollPrompts& m_prompts;
    PayrollRules m_defaultRules;
    PayrollRules* m_rules;
};

// Net-to-gross search of one payroll: the gross whose net equals the target. Exposed for the
// `payroll net-to-gross` command and the tests.
double grossForNet(const PayrollSettings& s, const PayrollInput& input, const Row& payroll, double net,
                   PayrollRules* rules = nullptr);

} // namespace personel::payroll
