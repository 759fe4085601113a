// The host's atomic write when the final rename fails: the message names the rename's own error, whatever
// the cleanup call after it does to the thread's last error.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/FileIO.h"
#include "host/HostError.h"

namespace {

// The error the failing rename leaves, and what the cleanup call after it leaves in the last error.
constexpr DWORD kRenameError = ERROR_ACCESS_DENIED;
DWORD g_cleanupError = ERROR_SUCCESS;
bool g_cleanupSucceeds = true;

BOOL WINAPI FailingMove(const wchar_t*, const wchar_t*, DWORD)
{
    SetLastError(kRenameError);
    return FALSE;
}

// Removes the file as the real call does, then reports as the case says.
BOOL WINAPI Cleanup(const wchar_t* path)
{
    DeleteFileW(path);
    SetLastError(g_cleanupError);
    return g_cleanupSucceeds;
}

std::wstring SystemText(DWORD code)
{
    SetLastError(code);
    return host::LastErrorText();
}

struct CleanupCase
{
    const char* name;
    bool succeeds;
    DWORD error;
};
std::ostream& operator<<(std::ostream& out, const CleanupCase& c)
{
    return out << c.name;
}

class FailedRename : public testing::TestWithParam<CleanupCase>
{
};

TEST_P(FailedRename, ReportsTheRenamesErrorAndRemovesTheTemporaryFile)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"failed-rename.pvd";
    g_cleanupSucceeds = GetParam().succeeds;
    g_cleanupError = GetParam().error;
    host::FileReplaceCalls calls;
    calls.move = FailingMove;
    calls.remove = Cleanup;

    std::wstring message;
    try
    {
        host::WriteFileAtomically(path, std::vector<uint8_t>{'x'}, calls);
    }
    catch (const HostError& error)
    {
        message = error.Message();
    }
    EXPECT_EQ(message, L"cannot write " + path + L": " + SystemText(kRenameError));
    EXPECT_EQ(GetFileAttributesW((path + L".writing").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A cleanup that fails with an error of its own, and one that succeeds but, as Windows allows, sets the last
// error anyway.
INSTANTIATE_TEST_SUITE_P(HostFileWrite, FailedRename,
                         testing::Values(CleanupCase{"CleanupFails", false, ERROR_SHARING_VIOLATION},
                                         CleanupCase{"CleanupSucceedsAndSetsTheLastError", true, ERROR_SUCCESS}),
                         [](const testing::TestParamInfo<CleanupCase>& info) { return info.param.name; });

} // namespace
