// The colour popup's palette: 140 named colours, row by row, 14 to a row. Portable: no Windows header, the
// colours in the byte order of a Windows COLORREF (0x00BBGGRR).
#pragma once

#include <cstdint>

namespace palette {

struct NamedColor
{
    const wchar_t* name;
    uint32_t color;
};

constexpr int kColorCount = 140;
constexpr int kColumns = 14;
constexpr int kRows = (kColorCount + kColumns - 1) / kColumns;

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16);
}

// Every colour differs from the others, so a colour finds at most one cell.
extern const NamedColor kColors[kColorCount];

// The cell that holds `color`; -1 when none does.
int FindColor(uint32_t color);

} // namespace palette
