// Setting values as the texts of the stylesheet.
#include "CssValues.h"

#include "../model/FontSizes.h"

namespace pv {

std::wstring ColorToRgba(uint32_t color, int32_t alpha)
{
    // The alpha's quotient in hundredths, rounded to the nearest, in whole numbers: printf's "%.2f" would write
    // the decimal point of the C locale, which the DLL shares with its host. alpha / 255 never lies on a tie of
    // hundredths (that would need 200 * alpha to be odd), so this is the rounding "%.2f" does.
    const int64_t magnitude = alpha < 0 ? -static_cast<int64_t>(alpha) : alpha;
    const int64_t hundredths = (magnitude * 200 + 255) / 510;
    const int64_t fraction = hundredths % 100;
    std::wstring text = L"rgba(" + std::to_wstring(color & 0xFF) + L"," + std::to_wstring((color >> 8) & 0xFF) + L"," +
                        std::to_wstring((color >> 16) & 0xFF) + L",";
    if (alpha < 0)
        text += L"-";
    text += std::to_wstring(hundredths / 100) + (fraction < 10 ? L".0" : L".") + std::to_wstring(fraction) + L")";
    return text;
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
