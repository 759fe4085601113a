// The stylesheet of the published page, scoped to the object's element "$ID$".
#pragma once

#include <string>

#include "../model/Settings.h"

namespace pv {

// A page in a language written right to left gets the rules that mirror what the others place by side; a page
// with phone cards the rules that draw its listed rows as cards on a narrow screen.
std::wstring StyleSheet(const PvStyleSettings& style, bool rightToLeft = false, bool phoneCards = false);

} // namespace pv
