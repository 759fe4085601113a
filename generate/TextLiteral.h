// Setting texts carried into the single-quoted string literals of the generated PHP and script code.
#pragma once

#include <string>

namespace pv {

// For a single-quoted PHP literal: a backslash before each "'" and "\", the only two characters such a literal
// cannot hold as they are. Line breaks and control characters stand in it unchanged, as PHP reads them.
std::wstring QuotePhpLiteral(const std::wstring& text);
// The same, appended to `out`.
void AppendPhpQuoted(std::wstring& out, const std::wstring& text);

// For a single-quoted script literal inside a script element: "'" and "\" after a backslash; CR and LF as \r
// and \n, U+2028 and U+2029 as \u2028 and \u2029 (line ends to a script); every other control character
// (U+0000 to U+001F, U+007F to U+009F) as \xHH; and "<" as \x3C where "/" or "!" follows it, so that no text
// can end the element ("</script") or make the parser pass over its end ("<!--"). Every other character,
// "<" of markup included, comes out unchanged.
std::wstring QuoteScriptLiteral(const std::wstring& text);
// The same, appended to `out`.
void AppendScriptQuoted(std::wstring& out, const std::wstring& text);

} // namespace pv
