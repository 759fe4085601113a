// Setting texts carried into the single-quoted string literals of the generated PHP and script code.
#pragma once

#include <string>

namespace pv {

// Puts a backslash before each "'" and "\", the two characters that a single-quoted PHP or JavaScript
// literal cannot hold as they are; every other text comes out unchanged.
std::wstring QuoteLiteral(const std::wstring& text);
// The same, appended to `out`.
void AppendQuoted(std::wstring& out, const std::wstring& text);

} // namespace pv
