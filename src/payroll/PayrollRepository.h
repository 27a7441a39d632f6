#pragma once

#include "payroll/PayrollEngine.h"

#include <memory>
#include <optional>

namespace personel {
class Services;
}

namespace personel::payroll {

struct CalculateOptions
{
    bool recalculation = false; // keep the stored SSKGUN (the payroll screen's recalculation)
    int newWageMarker = 0;
    int monthDayCount = 30;
    int activeYear = 0; // 0: the payroll's own year
};

struct BatchFailure
{
    int bordroId = 0;
    int sicilId = 0;
    QString name;
    QString reason;
};

struct BatchResult
{
    int total = 0;
    int calculated = 0;
    int alreadyThere = 0; // made by another run in the meantime (month creation)
    bool cancelled = false;
    QList<BatchFailure> failures;
    QStringList warnings; // messages a batch does not show, by payroll
};

// Whether the payrolls of a company's period fall under its payroll lock: the period is not later
// than the lock year and month stored for the company (the lock year defaults to `year` itself).
bool payrollPeriodLocked(Services& services, int company, int year, int month);
// Every way into one payroll obeys the lock of the payroll's own company (PFIRMAID, else the card's
// company), year and month; throws AppError with the program's lock message.
void requirePayrollUnlocked(Services& services, const Row& payroll, const Row& card);
// The message of a payroll that counts no day at all; a month run lists it as a failure.
QString noDaysMessage();
// Throws AppError naming the first computed number of a payroll or of its items that is not finite;
// such a payroll is never stored.
void requireFiniteResults(const PayrollOutput& output);

// Loads the inputs of the calculation and stores its results. One payroll is written in one
// transaction: its items and its row together or not at all.
class PayrollRepository
{
public:
    explicit PayrollRepository(Services& services);

    PayrollInput load(int bordroId, const CalculateOptions& options);
    // The input of a payroll loaded before, after its own row, work-time or item rows changed: those
    // are read again, the rest (card, parameters, earlier months) is kept.
    PayrollInput reload(const PayrollInput& before, const CalculateOptions& options);
    void store(const PayrollInput& input, const PayrollOutput& output);

    // One payroll, with the user answering through the program's UserIo. Refused in a locked period.
    PayrollOutput calculate(int bordroId, const CalculateOptions& options = {});

    // The monthly gross whose net is the payroll's net wage (UCRET); refused unless the wage type
    // is net.
    struct GrossForNet
    {
        double net = 0;
        double gross = 0;
    };
    GrossForNet grossForPayrollNet(int bordroId);

    // Every payroll of a company-month (optionally of one payroll type of the card). Inputs are
    // read set-wise, results written in chunks; questions are answered "no" and messages collected.
    // Refused in a locked period and when a parameter row in use has no work-time rows; a payroll
    // that counts no day is a failure.
    BatchResult calculateMonth(int company, int year, int month, const QString& payrollType = {},
                               const CalculateOptions& options = {}, int chunkSize = 200);

    // The standard items of a parameter row (EKID, TUTAR, NETTUTAR) in their order.
    QList<Row> standardItems(int paramId);

    // While one lives, the rows a month run's payrolls share (parameter rows with their work-time rows
    // and standard items, the earlier months' minimum-wage bases) are read once, not per payroll.
    // Another workstation's change to them reaches the next run.
    class SharedRows
    {
    public:
        explicit SharedRows(PayrollRepository& repository);
        ~SharedRows();
        SharedRows(const SharedRows&) = delete;
        SharedRows& operator=(const SharedRows&) = delete;

    private:
        PayrollRepository& m_repository;
        bool m_owner; // the outermost one of nested guards
    };

    const PayrollSettings& settings() const { return m_settings; }
    // The Northern Cyprus rules in KKTC mode, else the Turkish ones.
    PayrollRules* rules() const { return m_rules.get(); }

private:
    void loadCatalogues(PayrollInput& input);
    void readOwnRows(PayrollInput& input, int bordroId);
    static void applyOptions(PayrollInput& input, const CalculateOptions& options);
    void writeRows(const PayrollInput& input, const PayrollOutput& output);

    Services& m_services;
    PayrollSettings m_settings;
    std::unique_ptr<PayrollRules> m_rules;
    bool m_cataloguesLoaded = false;
    QHash<int, WorkKind> m_workKinds;
    QList<PayItem> m_payItems;
    struct Shared
    {
        QHash<QString, std::optional<Row>> params;
        QHash<int, QList<ParamWork>> paramWork;
        QHash<QString, double> minimumBases;
        QHash<int, QList<Row>> standardItems;
    };
    std::optional<Shared> m_shared;
};

// The payroll columns the calculation writes.
const QStringList& calculatedColumns();

} // namespace personel::payroll
