// Setting texts carried into single-quoted string literals.
#include "TextLiteral.h"

namespace pv {

namespace {

// C0 controls, DEL and the C1 range up to 0x9F, so each match fits the two digits AppendHexEscape
// writes.
bool IsControl(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Keeps only the low eight bits, so c must be below 0x100: "<" (0x3C) becomes \x3C.
void AppendHexEscape(std::wstring& out, wchar_t c)
{
    const wchar_t digits[] = L"0123456789ABCDEF";
    out += L"\\x";
    out += digits[(c >> 4) & 0xF];
    out += digits[c & 0xF];
}

} // namespace

std::wstring QuotePhpLiteral(const std::wstring& text)
{
    std::wstring result;
    AppendPhpQuoted(result, text);
    return result;
}

// PHP single quotes need only these two escapes; line breaks and "$" pass unchanged. The caller
// adds the surrounding quotes.
void AppendPhpQuoted(std::wstring& out, const std::wstring& text)
{
    for (wchar_t c : text)
    {
        if (c == L'\'' || c == L'\\')
            out += L'\\';
        out += c;
    }
}

std::wstring QuoteScriptLiteral(const std::wstring& text)
{
    std::wstring result;
    AppendScriptQuoted(result, text);
    return result;
}

// A raw line break would break the literal, and "</script>" inside it would end the page's script
// element, so "</" becomes "\x3C/"; the "<" of "a < b" stays.
void AppendScriptQuoted(std::wstring& out, const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c == L'\'' || c == L'\\')
        {
            out += L'\\';
            out += c;
        }
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if (c == 0x2028)
            out += L"\\u2028";
        else if (c == 0x2029)
            out += L"\\u2029";
        else if (IsControl(c) || (c == L'<' && i + 1 < text.size() && (text[i + 1] == L'/' || text[i + 1] == L'!')))
            AppendHexEscape(out, c);
        else
            out += c;
    }
}

} // namespace pv
