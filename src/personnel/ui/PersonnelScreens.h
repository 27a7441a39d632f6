#pragma once

namespace personel {

class AppContext;
class LookupSource;
class ScreenRegistry;

// The company screen (TFPFirma) and the title screen (TFPUNVAN).
void registerPersonnelScreens(ScreenRegistry& registry);

// The department pick list of the active company and the shared departments (`tDeptL`): one per
// program, filtered again when the active company changes and read again when departments are saved.
LookupSource& departmentPickList(AppContext& app);

} // namespace personel
