// The page's PHP: the block for the very start of the page and the object's body, which configures the runtime.
#pragma once

#include <string>

#include "../model/Settings.h"

namespace pv {

// Starts a session when none is active and loads the runtime script. A page that allows no change starts none;
// one with a change condition starts only the session whose cookie the visitor brings.
std::wstring StartOfPageCode(const PvSettings& settings);
// The element "$ID$" holding the PHP block that assigns the connection, the fields, the rows per page and the
// labels to a Tabulon object and renders it; who may change what only where it differs from the defaults.
std::wstring BodyCode(const PvSettings& settings);
// Whether the page can show the text of that id: one that only a feature of the grid shows is left out while
// that feature is off, so that the pages of documents from before the grid publish as they did.
bool PageShowsText(const std::wstring& id, const PvSettings& s);

} // namespace pv
