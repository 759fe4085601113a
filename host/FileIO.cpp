// Whole-file reading and writing for the host.
#include "FileIO.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include "../platform/StringUtil.h"
#include "HostError.h"

namespace host {

// Call this directly after the failing call, before another API call can change the thread's last
// error.
std::wstring LastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(code);
    if (text)
        LocalFree(text);
    // System messages end in a line break, which would split the host's one-line errors.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

std::vector<uint8_t> ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw HostError(L"cannot open " + path + L": " + LastErrorText());
    std::vector<uint8_t> bytes;
    LARGE_INTEGER size;
    // Sizes from 2 GB up are refused, so the size fits the DWORD that ReadFile takes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 31);
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file succeeds without a read. A short read counts as a failure.
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    // Taken before CloseHandle, which may replace the error code.
    const std::wstring error = ok ? std::wstring() : LastErrorText();
    CloseHandle(file);
    if (!ok)
        throw HostError(L"cannot read " + path + L": " + error);
    return bytes;
}

void WriteFileAtomically(const std::wstring& path, const std::vector<uint8_t>& bytes, const FileReplaceCalls& calls)
{
    // The temporary file sits in the target's folder, hence on the same volume, where the move is
    // a rename and not a copy.
    const std::wstring temp = path + L".writing";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw HostError(L"cannot create " + path + L": " + LastErrorText());
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
    // The data is flushed before the rename, so that the final name does not come to stand for
    // contents still waiting in the cache.
    ok = ok && FlushFileBuffers(file);
    const std::wstring error = ok ? std::wstring() : LastErrorText();
    // The handle was opened without sharing, so the move would fail while it is open.
    CloseHandle(file);
    if (ok && !calls.move(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        // The rename's error is read before the cleanup call replaces it.
        const std::wstring renameError = LastErrorText();
        calls.remove(temp.c_str());
        throw HostError(L"cannot write " + path + L": " + renameError);
    }
    // Reached only when writing or flushing failed, as a failed move has already thrown. The
    // target has not been touched at this point.
    if (!ok)
    {
        calls.remove(temp.c_str());
        throw HostError(L"cannot write " + path + L": " + error);
    }
}

void WriteStdout(const std::string& bytes)
{
    // In text mode each "\n" would go out as "\r\n". The mode stays binary for the rest of the
    // process.
    _setmode(_fileno(stdout), _O_BINARY);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}

void WriteStdout(const std::wstring& text)
{
    WriteStdout(pv::ToUtf8(text));
}

} // namespace host
