#pragma once

#include "payroll/PayrollRepository.h"

namespace personel::payroll {

// Fills a payroll from the personnel card and the parameter row, books the month's days and leave
// into its work-time rows, adds the standard items and calculates it: one transaction, so a
// failure leaves the payroll as it was.
class PayrollInitialiser
{
public:
    PayrollInitialiser(Services& services, PayrollRepository& repository);

    // `batch` suppresses the two information messages and the calculation's questions; the messages
    // of the run are returned in the output either way. A batch refuses a payroll that ends with no
    // day at all. Refused in a locked period.
    PayrollOutput initialise(int bordroId, bool batch = false);

private:
    Services& m_services;
    PayrollRepository& m_repo;
};

// The message of a wage in a currency that has no rate for the day.
QString missingRateMessage(const QString& currency, const QDate& day);

} // namespace personel::payroll
