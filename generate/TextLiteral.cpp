// Setting texts carried into single-quoted string literals.
#include "TextLiteral.h"

namespace pv {

std::wstring QuoteLiteral(const std::wstring& text)
{
    std::wstring result;
    AppendQuoted(result, text);
    return result;
}

void AppendQuoted(std::wstring& out, const std::wstring& text)
{
    for (wchar_t c : text)
    {
        if (c == L'\'' || c == L'\\')
            out += L'\\';
        out += c;
    }
}

} // namespace pv
