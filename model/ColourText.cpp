// Colours as text, both ways.
#include "ColourText.h"

#include <cwchar>
#include <iterator>

namespace pv {

namespace {

// Converts colours between their 32-bit value and text. Formatting chooses between two forms by
// the top byte, and parsing tells them apart by length and prefix before it reads the digits.
// ParseColour therefore recovers the exact value from FormatColour, while the text from ColorToHex
// no longer holds the top byte.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

bool ParseHex(const std::wstring& digits, uint32_t& value)
{
    uint32_t v = 0;
    for (wchar_t c : digits)
    {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    value = v;
    return !digits.empty();
}

} // namespace

std::wstring ColorToHex(PvColor color)
{
    // Exactly enough for "#", six digits and the terminating null.
    wchar_t buffer[8];
    std::swprintf(buffer, std::size(buffer), L"#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buffer;
}

std::wstring FormatColour(PvColor color)
{
    if ((color & 0xFF000000u) == 0)
        return ColorToHex(color);
    wchar_t buffer[16];
    std::swprintf(buffer, std::size(buffer), L"0x%08X", color);
    return buffer;
}

bool ParseColour(const std::wstring& text, PvColor& value)
{
    uint32_t v = 0;
    if (text.size() == 7 && text[0] == L'#' && ParseHex(text.substr(1), v))
    {
        // "#RRGGBB" is read in the order it is written; the colour keeps red in its low byte.
        value = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
        return true;
    }
    if (text.size() == 10 && (text.compare(0, 2, L"0x") == 0 || text.compare(0, 2, L"0X") == 0) && ParseHex(text.substr(2), v))
    {
        // These digits are the stored value itself, so no bytes change places: "0x01E9AF66" gives
        // 0x01E9AF66.
        value = v;
        return true;
    }
    return false;
}

} // namespace pv
