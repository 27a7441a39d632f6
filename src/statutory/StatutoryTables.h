/*
 * Declares the function that adds the statutory code tables to a SchemaCatalogue.
 */
#pragma once

namespace personel {
class SchemaCatalogue;
void registerStatutoryTables(SchemaCatalogue& c);
} // namespace personel
