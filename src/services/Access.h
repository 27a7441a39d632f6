#pragma once

#include <QString>

namespace personel {

class Services;

// What the logged-in user may do outside the screens' own buttons. The command line and the screens
// ask here, so one rule holds at every entry point. Each check throws AppError with the program's
// refusal text and changes nothing.
class Access
{
public:
    explicit Access(Services& services);

    // Someone is logged in (every command on a company database).
    void requireLogin() const;
    // Level 5 or more: users, groups and their rights, counters, tables no screen edits.
    void requireAdministrator() const;
    // Rows of a table written outside its screen: the edit right of the screen that edits it.
    void requireTableWrite(const QString& table);
    // Rows of a table read outside its screen: the list right of the screen that shows it.
    void requireTableRead(const QString& table);
    // A setting written: the configuration screen's edit right and, when one is set, the system
    // password; the rights switch and the passwords themselves need an administrator.
    void requireSettingWrite(const QString& section, const QString& key);
    // A command of a screen (payroll runs, leave, rates): its edit right.
    void requireScreenEdit(const QString& caption);

    // A setting that holds a password ("Sistem Şifresi", "Bordro Kilitleme Sifresi", ...).
    static bool isPasswordKey(const QString& key);
    // The caption of the screen that edits a table; empty when no screen does.
    static QString screenOfTable(const QString& table);
    // Tables whose rows only administrators see or change through generic commands.
    static bool isAdministrationTable(const QString& table);

private:
    void refuse(const QString& caption) const;
    void requireTableRight(const QString& table, bool write);
    Services& m_services;
};

} // namespace personel
