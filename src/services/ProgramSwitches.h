#pragma once

namespace personel {

class SettingsStore;

// The program-wide switches the main window loads once after login.
struct ProgramSwitches
{
    bool kktc = false;
    double roundingLimit = 1000;
    bool etsV3 = false;
    bool shiftMenu = true;
    bool humanResourcesMenu = true;
    bool costMenus = false;
    bool lifeInsuranceIsPension = false;
    bool extraTaxReliefIsHealth = false;
    double healthPensionTogetherRate = 10;
    double healthInsuranceRate = 5;
    double pensionRate = 10;
    bool remoteCompanies = false;
    bool paidLeaveInPayroll = false;
    bool fixedCostsRestricted = false;
    bool salaryReportMenus = false;
    bool paidLeaveAtCeiling = false;
    bool birthdayCheck = false;
    bool birthdayOnlyEmployees = true;

    // One-time conversion of the old customer switches into the keys that replaced them: the
    // customer switch becomes the default of each new key, so explicit values stay as they are.
    static void convertCustomerSwitches(SettingsStore& settings);
    // Reads every switch in the fixed order (missing ones are stored with their defaults).
    static ProgramSwitches read(SettingsStore& settings);
};

} // namespace personel
