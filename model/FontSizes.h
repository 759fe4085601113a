// The font sizes that the Style page offers, each with the pixel text the stylesheet writes for it.
#pragma once

#include <cstdint>
#include <span>

namespace pv {

struct FontSize
{
    int32_t points;
    // 4/3 of the points, rounded; 7 points keeps one decimal.
    const wchar_t* pixels;
};

// In ascending order of points, as the list shows them.
std::span<const FontSize> FontSizes();

} // namespace pv
