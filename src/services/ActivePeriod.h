#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace personel {

class Services;
class Users;

// The user's active company and pay period (one DONEM row per user) and the payroll lock of the
// active company.
class ActivePeriod
{
public:
    struct Company
    {
        int id = 0;
        QString shortName;
        QString title;
    };

    explicit ActivePeriod(Services& services) : m_services(services) {}

    // Replaces the user's rows by exactly one: the chosen values where given (a company of 1 or
    // more), else the stored ones; a first row gets month 0, year 0 and the first company.
    // Copies the result and the company's lock into the session.
    void ApplyActivePeriod(std::optional<int> month = {}, std::optional<int> year = {},
                           std::optional<int> company = {});
    // The lock year and month of the active company from the settings.
    void readLock();
    // Whether a payroll of that period of the active company falls under the lock.
    bool isLocked(int year, int month) const;

    // "Aktif Dönem ve Öncesindeki Bordroları Kilitle" and "Bordro Kilitlemesini İptal Et"; both are
    // refused with an error message while no company is active.
    bool lockPayrolls(Users& users);
    bool unlockPayrolls(Users& users);

    QList<Company> companies();

    static QString lockYearKey(int company)
    {
        return QString::number(company) + QStringLiteral(" Bordro Kilit Yili");
    }
    static QString lockMonthKey(int company)
    {
        return QString::number(company) + QStringLiteral(" Bordro Kilit Ayi");
    }

private:
    bool writeLock(Users& users, int month, const QString& question, const QString& done);
    Services& m_services;
};

} // namespace personel
