// Setting values as the texts of the stylesheet: rgba() colours, font sizes in pixels, integers; the hexadecimal
// colours come from the model (ColourText.h).
#pragma once

#include <cstdint>
#include <string>

#include "../model/ColourText.h"

namespace pv {

// "rgba(r,g,b,a)" with the alpha divided by 255 and written with two decimals; the alpha is not clamped.
std::wstring ColorToRgba(uint32_t color, int32_t alpha);
// The pixel count for a size in points, without a unit: the text of the first size of the table (FontSizes.h) at
// or above it, and above the table 4/3 of the size, rounded.
std::wstring FontSizeToPixels(int32_t points);
// A plain signed decimal number.
std::wstring IntToString(int32_t value);

} // namespace pv
