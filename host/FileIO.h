// Whole-file reading and writing for the host; a document is replaced only once it is written completely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Throws HostError naming the file when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::wstring& path);
// Writes to a temporary file beside `path` and then moves it into place, so a failure leaves the old
// file (or none) and never a half-written one. Throws HostError.
void WriteFileAtomically(const std::wstring& path, const std::vector<uint8_t>& bytes);
// Writes `bytes` to standard output exactly, with no text-mode translation.
void WriteStdout(const std::string& bytes);
void WriteStdout(const std::wstring& text);
std::wstring LastErrorText();

} // namespace host
