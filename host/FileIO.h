// Whole-file reading and writing for the host; a document is replaced only once it is written completely.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Throws HostError naming the file when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::wstring& path);
// The calls that put a written temporary file in place or remove it again; a test replaces them to make the
// rename and its cleanup fail in a given order.
struct FileReplaceCalls
{
    BOOL(WINAPI* move)(const wchar_t* from, const wchar_t* to, DWORD flags) = MoveFileExW;
    BOOL(WINAPI* remove)(const wchar_t* path) = DeleteFileW;
};
// Writes to a temporary file beside `path` and then moves it into place, so a failure leaves the old
// file (or none) and never a half-written one. Throws HostError.
void WriteFileAtomically(const std::wstring& path, const std::vector<uint8_t>& bytes, const FileReplaceCalls& calls = {});
// Writes `bytes` to standard output exactly, with no text-mode translation.
void WriteStdout(const std::string& bytes);
void WriteStdout(const std::wstring& text);
std::wstring LastErrorText();

} // namespace host
