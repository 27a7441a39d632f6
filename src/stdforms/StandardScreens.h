#pragma once

namespace personel {

class ScreenRegistry;

// The screens of the form framework: the bare standard form that the generic table opener fills
// (`TFStdDev`), the settings table (`TFConfig`) and the audit list (`TFLog`).
void registerStandardScreens(ScreenRegistry& registry);

} // namespace personel
