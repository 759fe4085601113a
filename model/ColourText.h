// Colours as text: the "#RRGGBB" form that the stylesheet and the settings text share, and reading it back.
#pragma once

#include <string>

#include "Settings.h"

namespace pv {

// "#RRGGBB" in upper case; red is the low byte of the colour, the top byte is ignored.
std::wstring ColorToHex(PvColor color);
// "#RRGGBB" when the top byte is clear, else "0x" and the eight hexadecimal digits of the raw value.
std::wstring FormatColour(PvColor color);
// Reads either form of FormatColour (digits in either case); false for any other text, leaving `value` alone.
bool ParseColour(const std::wstring& text, PvColor& value);

} // namespace pv
