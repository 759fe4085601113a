// Small text helpers in place of the class library's string class.
#include "StringUtil.h"

#include <cstdint>

namespace pv {

// In both ranges a capital lies 0x20 below its small letter, so 0xC4 becomes 0xE4. 0xD7 is the
// multiplication sign in the middle of the Latin-1 capitals and must stay as it is. Other
// characters pass unchanged, and the length never changes.
std::wstring ToLower(std::wstring text)
{
    for (wchar_t& c : text)
        if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<wchar_t>(c + 0x20);
    return text;
}

// Mirrors ToLower, with the division sign 0xF7 left out. 0xDF and 0xFF lie outside the range
// because they have no capital within Latin-1.
std::wstring ToUpper(std::wstring text)
{
    for (wchar_t& c : text)
        if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<wchar_t>(c - 0x20);
    return text;
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // An empty pattern is found at every position, so the loop below would never end.
    if (from.empty())
        return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::wstring::npos)
    {
        text.replace(pos, from.size(), to);
        // Continues behind the inserted text; replacing "a" with "aa" would otherwise find its own
        // result forever.
        pos += to.size();
    }
    return text;
}

// Gives one item more than there are separators, so "a," ends with an empty item. After a final
// separator, start equals the text's size, which find and substr both accept.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find(separator, start);
        if (end == std::wstring::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    // compare stops at the end of a shorter text, which then counts as unequal. An empty prefix
    // matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& suffix)
{
    // The size test must come first, since the subtraction would wrap for a suffix longer than the
    // text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // Only 16-bit wide characters need pairs joined; in the 32-bit form a surrogate is an
        // error by itself.
        if constexpr (sizeof(wchar_t) == 2)
        {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
                ++i;
            }
        }
        // Surrogates still left here have no partner, and UTF-8 has no valid form for them or for
        // values beyond U+10FFFF.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            // The lead byte takes the bits above the lowest six: U+00E9 becomes C3 A9. The longer
            // forms add a further six bits per byte, so U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Expects a code point that FromUtf8 has already checked, and splits it into a surrogate pair
// where wchar_t has 16 bits.
void AppendCodePoint(std::wstring& out, uint32_t c)
{
    if constexpr (sizeof(wchar_t) == 2)
    {
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(c));
}

} // namespace

std::wstring FromUtf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b = p[i];
        // The lead byte tells how many bytes follow. 9 marks one that cannot start a sequence: a
        // stray continuation byte, or 0xF8 and above.
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 0)
        {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        uint32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra <= 3;
        if (ok)
            for (size_t k = 1; k <= extra; ++k)
            {
                // The bounds test stands before the access, so a sequence cut off by the end of
                // the text is rejected without reading past it.
                if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                {
                    ok = false;
                    break;
                }
                c = (c << 6) | (p[i + k] & 0x3F);
            }
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin holds the smallest value each length may encode, which rejects overlong forms such
        // as C0 80 for zero. The test of ok comes first because an extra of 9 would index beyond
        // the table.
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            // Skips only the one byte, so a valid character after a broken sequence is not lost:
            // E2 82 41 gives U+FFFD twice and then "A".
            ++i;
            continue;
        }
        AppendCodePoint(out, c);
        i += extra + 1;
    }
    return out;
}

} // namespace pv
