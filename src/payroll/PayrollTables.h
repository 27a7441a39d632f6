#pragma once

namespace personel {

class SchemaCatalogue;

// Parameters, catalogues and payroll rows of the payroll subsystem.
void registerPayrollTables(SchemaCatalogue& c);

} // namespace personel
