// Setting values as the texts of the stylesheet.
#include "CssValues.h"

#include <cstdio>

#include "../model/FontSizes.h"

namespace pv {

namespace {

std::wstring FromAscii(const char* text)
{
    std::wstring result;
    for (; *text; ++text)
        result += static_cast<wchar_t>(*text);
    return result;
}

} // namespace

std::wstring ColorToRgba(uint32_t color, int32_t alpha)
{
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%0.2f)", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF,
                  static_cast<double>(alpha) / 255.0);
    return FromAscii(text);
}

std::wstring FontSizeToPixels(int32_t points)
{
    for (const FontSize& row : FontSizes())
        if (row.points >= points)
            return row.pixels;
    // Above the last bound the same rule goes on: 4/3 of the size, rounded (a third never rounds up).
    return std::to_wstring((static_cast<int64_t>(points) * 4 + 1) / 3);
}

std::wstring IntToString(int32_t value)
{
    return std::to_wstring(value);
}

} // namespace pv
