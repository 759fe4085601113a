// The stylesheet of the published page, scoped to the object's element "$ID$".
#pragma once

#include <string>

#include "../model/Settings.h"

namespace pv {

std::wstring StyleSheet(const PvStyleSettings& style);

} // namespace pv
