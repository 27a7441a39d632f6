#pragma once

namespace personel {

class SchemaCatalogue;

// The views of the company database that reports, declarations, pay slips and the attendance
// screens read by name.
void registerCompanyViews(SchemaCatalogue& catalogue);

} // namespace personel
