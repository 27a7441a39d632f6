#pragma once

namespace personel {

class SchemaCatalogue;

// Tables of the application frame and the form framework: active period, users and rights, access
// status, calendar, screen designs, menus and translations.
void registerFrameworkTables(SchemaCatalogue& c);

} // namespace personel
