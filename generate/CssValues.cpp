// Setting values as the texts of the stylesheet.
#include "CssValues.h"

#include <cstdio>
#include <iterator>

namespace pv {

namespace {

struct FontSizeRow
{
    int32_t maxPoints;
    const wchar_t* pixels;
};

// Each bound in points with its size in pixels (4/3 of it, rounded; 7 points keeps one decimal).
const FontSizeRow kFontSizes[] = {
    {6, L"8"},     {7, L"9.3"},   {8, L"11"},    {9, L"12"},    {10, L"13"},   {11, L"15"},   {12, L"16"},
    {13, L"17"},   {14, L"19"},   {15, L"20"},   {16, L"21"},   {18, L"24"},   {20, L"27"},   {22, L"29"},
    {24, L"32"},   {26, L"35"},   {28, L"37"},   {32, L"43"},   {36, L"48"},   {40, L"53"},   {48, L"64"},
    {56, L"75"},   {64, L"85"},   {72, L"96"},   {80, L"107"},  {88, L"117"},  {96, L"128"},  {104, L"139"},
    {112, L"149"}, {120, L"160"}, {128, L"171"}, {136, L"181"}, {144, L"192"}, {152, L"203"}, {160, L"213"},
};

std::wstring FromAscii(const char* text)
{
    std::wstring result;
    for (; *text; ++text)
        result += static_cast<wchar_t>(*text);
    return result;
}

} // namespace

std::wstring ColorToHex(uint32_t color)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return FromAscii(text);
}

std::wstring ColorToRgba(uint32_t color, int32_t alpha)
{
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%0.2f)", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF,
                  static_cast<double>(alpha) / 255.0);
    return FromAscii(text);
}

std::wstring FontSizeToPixels(int32_t points)
{
    for (const FontSizeRow& row : kFontSizes)
        if (row.maxPoints >= points)
            return row.pixels;
    // Above the last bound the same rule goes on: 4/3 of the size, rounded (a third never rounds up).
    return std::to_wstring((static_cast<int64_t>(points) * 4 + 1) / 3);
}

std::wstring IntToString(int32_t value)
{
    return std::to_wstring(value);
}

} // namespace pv
