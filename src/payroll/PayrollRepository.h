#pragma once

#include "payroll/PayrollEngine.h"

#include <memory>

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

// Loads the inputs of the calculation and stores its results. One payroll is written in one
// transaction: its items and its row together or not at all.
class PayrollRepository
{
public:
    explicit PayrollRepository(Services& services);

    PayrollInput load(int bordroId, const CalculateOptions& options);
    void store(const PayrollInput& input, const PayrollOutput& output);

    // One payroll, with the user answering through the program's UserIo.
    PayrollOutput calculate(int bordroId, const CalculateOptions& options = {});

    // Every payroll of a company-month (optionally of one payroll type of the card). Inputs are
    // read set-wise, results written in chunks; questions are answered "no" and messages collected.
    BatchResult calculateMonth(int company, int year, int month, const QString& payrollType = {},
                               const CalculateOptions& options = {}, int chunkSize = 200);

    const PayrollSettings& settings() const { return m_settings; }
    // The Northern Cyprus rules in KKTC mode, else the Turkish ones.
    PayrollRules* rules() const { return m_rules.get(); }

private:
    void loadCatalogues(PayrollInput& input);
    void writeRows(const PayrollInput& input, const PayrollOutput& output);

    Services& m_services;
    PayrollSettings m_settings;
    std::unique_ptr<PayrollRules> m_rules;
    bool m_cataloguesLoaded = false;
    QHash<int, WorkKind> m_workKinds;
    QList<PayItem> m_payItems;
};

// The payroll columns the calculation writes.
const QStringList& calculatedColumns();

} // namespace personel::payroll
