#include "AllTables.h"
#include "CompanyViews.h"
#include "attendance/AttendanceTables.h"
#include "currency/CurrencyTables.h"
#include "leave/LeaveTables.h"
#include "messaging/MessagingTables.h"
#include "payroll/PayrollTables.h"
#include "personnel/PersonnelRules.h"
#include "personnel/PersonnelTables.h"
#include "services/SchemaCatalogue.h"
#include "statutory/StatutoryTables.h"

namespace personel {

void registerAllTables()
{
    static const bool done = [] {
        SchemaCatalogue& c = SchemaCatalogue::instance();
        // Referenced tables first, so that keys can point at them as the tables are created.
        registerPersonnelTables(c);
        registerPayrollTables(c);
        registerLeaveTables(c);
        registerAttendanceTables(c);
        registerCurrencyTables(c);
        registerStatutoryTables(c);
        registerMessagingTables(c);
        registerCompanyViews(c);
        // Rules of the tables that hold at every entry point.
        registerPersonnelDeleteGuards();
        return true;
    }();
    (void)done;
}

} // namespace personel
