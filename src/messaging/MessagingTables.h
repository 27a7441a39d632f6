/*
 * Declares the function that adds the mail tables to the schema catalogue.
 */
#pragma once

namespace personel {
class SchemaCatalogue;
void registerMessagingTables(SchemaCatalogue& c);
} // namespace personel
