// The property sheet over the settings: the General, Style, Language, Access and Grid pages.
#pragma once

#include <windows.h>

#include "../model/Settings.h"

namespace pv {

// Runs the sheet modally over `parent` on copies of the settings; on OK the copies replace them and the
// result is true, on Cancel nothing changes.
bool EditSettings(PvSettings& settings, HWND parent);

} // namespace pv
