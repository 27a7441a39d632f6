#pragma once

namespace personel {

class SchemaCatalogue;

// Tables of the personnel registry: companies, departments, titles, the personnel card and the
// side tables of the personnel modules (evaluation, costs, insurance, vaccinations, assets, agenda).
void registerPersonnelTables(SchemaCatalogue& c);

} // namespace personel
