#pragma once

#include <QString>

namespace personel {

// The values of the logged-in user and workstation that the services stamp on what they write.
struct Session
{
    QString userCode;
    QString rightsCode;
    QString userFullName;
    QString jobTitle;
    QString branchCodes; // SKODU
    // The typed password, kept in memory only to check the user again after a database switch.
    QString password;
    bool loggedIn = false;
    int level = 0;
    QString language = QStringLiteral("tr");
    // Audit user of the connection (eUserCode); empty while auditing is off.
    QString auditUser;
    QString subeId; // eSUBEID
    QString computerName;
    QString hostName;
    QString ipAddress;
    QString osUser;

    // The active company and pay period, and the payroll lock of that company.
    int activeMonth = 0;
    int activeYear = 0;
    int activeCompany = 0;
    int lockYear = 0;
    int lockMonth = 0;

    bool turkish() const
    {
        return language.isEmpty() || language.compare(QStringLiteral("tr"), Qt::CaseInsensitive) == 0;
    }
};

// The workstation's name as the program uses it: the host name, upper-cased, at most 50 characters.
QString workstationName();

} // namespace personel
