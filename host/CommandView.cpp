// pagevane view FILE --record LOG: the designer machine's document viewer, as far as the host's tests need
// one. Registered as the program that opens PDF documents, it appends the full path the shell handed it to
// LOG, one UTF-8 line each, and fails when there is no document at that path.
#include <windows.h>

#include "../platform/StringUtil.h"
#include "Commands.h"
#include "FileIO.h"
#include "HostError.h"

namespace {

const wchar_t kUsage[] = L"view FILE --record LOG";

void AppendLine(const std::wstring& log, const std::wstring& line)
{
    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw HostError(L"cannot write " + log + L": " + host::LastErrorText());
    const std::string bytes = pv::ToUtf8(line) + "\n";
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size())
        throw HostError(L"cannot write " + log);
}

int RunView(const Arguments& arguments)
{
    Arguments args = arguments;
    const std::wstring log = TakeOption(args, L"--record", L"");
    RequireArgumentCount(args, 1, 1, kUsage);
    if (log.empty())
        throw HostError(std::wstring(L"usage: pagevane ") + kUsage);
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(args[0].c_str(), MAX_PATH, full, nullptr);
    const std::wstring path = length > 0 && length < MAX_PATH ? std::wstring(full, length) : args[0];
    AppendLine(log, path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw HostError(path + L": no such document");
    host::WriteStdout(path + L"\n");
    return 0;
}

const CommandRegistration registration(L"view", kUsage, RunView);

} // namespace
