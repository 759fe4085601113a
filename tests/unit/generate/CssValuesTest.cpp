// The four value formats of the stylesheet.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "generate/CssValues.h"

namespace {

// Colours carry red in their lowest byte, so the bytes come out in reverse: 0x0097F8FF gives FF,
// F8, 97. The top byte is ignored, as 0xFF0000FF shows.
TEST(CssValues, ColorToHexWritesRedFirstInUpperCase)
{
    const std::pair<uint32_t, const wchar_t*> cases[] = {
        {0x00000000, L"#000000"}, {0x00FFFFFF, L"#FFFFFF"}, {0x0097F8FF, L"#FFF897"},
        {0x00E9AF66, L"#66AFE9"}, {0xFF0000FF, L"#FF0000"}, {0x00010203, L"#030201"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::ColorToHex(c.first), c.second) << std::hex << c.first;
}

TEST(CssValues, ColorToRgbaDividesTheAlphaWithTwoDecimals)
{
    struct Case
    {
        uint32_t color;
        int32_t alpha;
        const wchar_t* text;
    };
    // The alpha is divided by 255 and not clamped: 153 gives 0.60, 510 gives 2.00 and -255 gives
    // -1.00. A negative quotient that rounds to zero keeps its sign, so -1 gives -0.00.
    const Case cases[] = {
        {0x00E9AF66, 153, L"rgba(102,175,233,0.60)"}, {0x00E9AF66, 0, L"rgba(102,175,233,0.00)"},
        {0x00E9AF66, 128, L"rgba(102,175,233,0.50)"}, {0x00E9AF66, 255, L"rgba(102,175,233,1.00)"},
        {0x00000000, 1, L"rgba(0,0,0,0.00)"},         {0xFF0A0B0C, 3, L"rgba(12,11,10,0.01)"},
        {0x00FFFFFF, 510, L"rgba(255,255,255,2.00)"}, {0x00FFFFFF, -255, L"rgba(255,255,255,-1.00)"},
        {0x00FFFFFF, -1, L"rgba(255,255,255,-0.00)"}, {0x00FFFFFF, INT_MIN, L"rgba(255,255,255,-8421504.50)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pv::ColorToRgba(c.color, c.alpha), c.text) << c.alpha;
}

TEST(CssValues, ColorToRgbaMatchesSinglePrecisionForEveryAlpha)
{
    // No alpha / 255 lies exactly halfway between two hundredths: 40 * alpha would have to equal
    // 51 times an odd number. The nearest miss is 1/10200, at alpha 14, far above the error of
    // single precision here, so float and exact arithmetic round alike.
    for (int32_t alpha = 0; alpha <= 255; ++alpha)
    {
        char expected[32];
        std::snprintf(expected, sizeof expected, "rgba(1,2,3,%0.2f)", static_cast<double>(static_cast<float>(alpha) / 255.0f));
        EXPECT_EQ(pv::ColorToRgba(0x030201, alpha), std::wstring(expected, expected + strlen(expected))) << alpha;
    }
}

// The quotient written with whole numbers gives printf's "%.2f" in the C locale, sign and rounding included, for
// alphas far outside the scale as well.
TEST(CssValues, ColorToRgbaMatchesPrintfOverTheWholeRange)
{
    std::vector<int32_t> alphas = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1, -2, -127, -128, 1000000007};
    for (int32_t alpha = -70000; alpha <= 70000; ++alpha)
        alphas.push_back(alpha);
    for (int32_t alpha : alphas)
    {
        char expected[64];
        std::snprintf(expected, sizeof expected, "rgba(1,2,3,%0.2f)", static_cast<double>(alpha) / 255.0);
        // Stops at the first mismatch; a systematic error would otherwise report some 140,000
        // alphas.
        ASSERT_EQ(pv::ColorToRgba(0x030201, alpha), std::wstring(expected, expected + strlen(expected))) << alpha;
    }
}

TEST(CssValues, FontSizeToPixelsTakesTheNextBound)
{
    // Sizes up to 160 take the value of the next bound at or above them: 17 gives 24 like 18, and
    // 153 gives 213 like 160. Larger ones are multiplied by 4/3 and rounded, so 200 gives 267, and
    // INT_MAX gives a result beyond a signed 32-bit integer.
    const std::pair<int32_t, const wchar_t*> cases[] = {
        {INT_MIN, L"8"}, {-1, L"8"},   {0, L"8"},     {6, L"8"},     {7, L"9.3"},   {8, L"11"},   {9, L"12"},
        {10, L"13"},     {11, L"15"},  {12, L"16"},   {13, L"17"},   {14, L"19"},   {15, L"20"},  {16, L"21"},
        {17, L"24"},     {18, L"24"},  {19, L"27"},   {22, L"29"},   {24, L"32"},   {26, L"35"},  {28, L"37"},
        {29, L"43"},     {32, L"43"},  {33, L"48"},   {36, L"48"},   {40, L"53"},   {41, L"64"},  {48, L"64"},
        {56, L"75"},     {64, L"85"},  {72, L"96"},   {80, L"107"},  {88, L"117"},  {96, L"128"}, {104, L"139"},
        {112, L"149"},   {120, L"160"}, {128, L"171"}, {136, L"181"}, {144, L"192"}, {152, L"203"}, {153, L"213"},
        {160, L"213"},   {161, L"215"}, {162, L"216"}, {163, L"217"}, {200, L"267"}, {INT_MAX, L"2863311529"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::FontSizeToPixels(c.first), c.second) << c.first;
}

TEST(CssValues, IntToStringIsPlainDecimal)
{
    EXPECT_EQ(pv::IntToString(0), L"0");
    EXPECT_EQ(pv::IntToString(-12), L"-12");
    EXPECT_EQ(pv::IntToString(200), L"200");
    // INT_MIN has no positive counterpart in 32 bits, so a conversion that simply negates first
    // would fail here.
    EXPECT_EQ(pv::IntToString(INT_MIN), L"-2147483648");
    EXPECT_EQ(pv::IntToString(INT_MAX), L"2147483647");
}

} // namespace
