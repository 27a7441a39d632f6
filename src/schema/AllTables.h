#pragma once

namespace personel {

// Puts every subsystem's tables into the schema catalogue. Programs and tests call it once before
// they create or upgrade a database.
void registerAllTables();

} // namespace personel
