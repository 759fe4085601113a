// The one table of font sizes.
#include "FontSizes.h"

namespace pv {

namespace {

// Holds a constant table that pairs point sizes with pixel texts, so 11 points (14.67 pixels) has
// "15".
const FontSize kFontSizes[] = {
    {6, L"8"},     {7, L"9.3"},   {8, L"11"},    {9, L"12"},    {10, L"13"},   {11, L"15"},   {12, L"16"},
    {13, L"17"},   {14, L"19"},   {15, L"20"},   {16, L"21"},   {18, L"24"},   {20, L"27"},   {22, L"29"},
    {24, L"32"},   {26, L"35"},   {28, L"37"},   {32, L"43"},   {36, L"48"},   {40, L"53"},   {48, L"64"},
    {56, L"75"},   {64, L"85"},   {72, L"96"},   {80, L"107"},  {88, L"117"},  {96, L"128"},  {104, L"139"},
    {112, L"149"}, {120, L"160"}, {128, L"171"}, {136, L"181"}, {144, L"192"}, {152, L"203"}, {160, L"213"},
};

} // namespace

std::span<const FontSize> FontSizes()
{
    // The span views an array that lives as long as the program, so a caller may keep it.
    return kFontSizes;
}

} // namespace pv
