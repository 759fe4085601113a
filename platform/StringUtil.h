// Small text helpers in place of the class library's string class.
#pragma once

#include <string>
#include <vector>

namespace pv {

// Lower-cases the letters A to Z and the Latin-1 capitals, as the class library's MakeLower does for them.
std::wstring ToLower(std::wstring text);
std::wstring ToUpper(std::wstring text);
// Replaces every occurrence of `from` (not empty) with `to`, left to right, without rescanning the result.
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to);
// Splits at every separator; "a,,b" gives "a", "", "b", and the empty text gives one empty item.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator);
bool StartsWith(const std::wstring& text, const std::wstring& prefix);
bool EndsWith(const std::wstring& text, const std::wstring& suffix);

// UTF-8 <-> the wide strings of the extension (UTF-16 on Windows, UTF-32 natively). Invalid UTF-8 becomes U+FFFD.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

} // namespace pv
