#pragma once

namespace personel {

class SchemaCatalogue;

// Leave records, the monthly leave and overtime sheet, leave lines of a payroll, warnings and
// absence records, visit papers, notice and severance results and release statements.
void registerLeaveTables(SchemaCatalogue& c);

} // namespace personel
