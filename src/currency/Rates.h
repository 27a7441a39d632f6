#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace personel {

class Services;

// Daily exchange rates (DOVIZISL) and the currency list (DOVIZ).
class Rates
{
public:
    explicit Rates(Services& services) : m_services(services) {}

    // The rate of a currency on a day from the named rate column (KUR1..KUR4; empty means KUR3,
    // anything else the "Standart Kur Tipi" setting). 1 for an empty code, a missing row, a zero
    // rate or a failure: callers that must not convert with a made-up rate use rateOn().
    double RateOf(const QString& code, const QString& column, const QDate& day);
    // The stored rate, or nothing when the day has no usable rate (finite, above 0) for the currency.
    std::optional<double> rateOn(const QString& code, const QString& column, const QDate& day);

    // Stores a rate for a day: the named column, or all four when none is named; the day's row is
    // created when missing and the currency added to the list. One transaction. The rate must be a
    // finite number above 0 and the code fit its column, else AppError.
    void setRate(const QString& code, const QDate& day, double value, const QString& column = {});

    // Start-up: the local currency ("TL" / "TL Kodu") exists in the currency list.
    void ensureLocalCurrency();

    // The column a caller's name stands for; only the four rate columns can come out.
    QString rateColumn(const QString& requested);

private:
    Services& m_services;
};

} // namespace personel
