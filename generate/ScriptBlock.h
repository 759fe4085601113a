// The page head's script block: the alert plug-in include and the functions that the runtime's markup calls.
#pragma once

#include <string>

#include "../model/Settings.h"

namespace pv {

// `scriptFolder` is the publish subfolder of script files ("" for the page's own folder); the plug-in's
// address starts with it.
std::wstring ScriptBlock(const PvSettings& settings, const std::wstring& scriptFolder);

} // namespace pv
