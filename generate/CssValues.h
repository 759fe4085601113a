// Setting values as the texts of the stylesheet: hexadecimal and rgba() colours, font sizes in pixels, integers.
#pragma once

#include <cstdint>
#include <string>

namespace pv {

// "#RRGGBB" in upper case; red is the low byte of the colour, the top byte is ignored.
std::wstring ColorToHex(uint32_t color);
// "rgba(r,g,b,a)" with the alpha divided by 255 and written with two decimals; the alpha is not clamped.
std::wstring ColorToRgba(uint32_t color, int32_t alpha);
// The pixel count for a size in points, without a unit: the text of the first table bound at or above the size,
// and above the table 4/3 of the size, rounded.
std::wstring FontSizeToPixels(int32_t points);
// A plain signed decimal number.
std::wstring IntToString(int32_t value);

} // namespace pv
