// Setting texts carried into single-quoted string literals.
#include "TextLiteral.h"

namespace pv {

std::wstring QuoteLiteral(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (wchar_t c : text)
    {
        if (c == L'\'' || c == L'\\')
            result += L'\\';
        result += c;
    }
    return result;
}

} // namespace pv
