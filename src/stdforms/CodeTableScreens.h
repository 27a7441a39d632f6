#pragma once

namespace personel {

class ScreenRegistry;

// The code-table browsers: the generic one ("TFStdTnm", opened by OpenCodeTable), the
// configuration browser "TFKonfig" and the data-module tables of OpenDataModuleTable.
void registerCodeTableScreens(ScreenRegistry& registry);

} // namespace personel
