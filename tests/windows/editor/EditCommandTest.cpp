// `pagevane edit DOC` as the designer runs it: the host program loads the real DLL and shows the sheet in
// its own process; the test acts on that sheet through its windows and reads the document afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/StringUtil.h"
#include "resources/resource.h"
#include "Screenshot.h"
#include "UiSession.h"

using namespace editortest;

namespace {

// Runs the host program as a separate process for each step: import builds a document, edit shows
// the sheet, and settings prints what was stored. The sheet is found by process id and title,
// driven through window messages and closed with a button. The results are then read from the exit
// code, the redirected output and the document on disk. The tests share one temporary folder,
// which is filled before each test and emptied after it.
const DWORD kProcessTimeoutMs = 60000;

// The process id in the name keeps test programs running at the same time apart. A folder that
// already exists is simply used again, and the returned path ends in a backslash so file names can
// be appended directly.
std::wstring TempFolder()
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"tabulon-edit-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Binary mode keeps line ends and document bytes exactly as they are on disk. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(pv::ToUtf8(path), std::ios::binary);  // the paths here are ASCII
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(pv::ToUtf8(path), std::ios::binary);
    out << bytes;
}

// Starts pagevane.exe with the arguments, its standard output (and error) going to `output` when given.
PROCESS_INFORMATION StartHost(const std::wstring& arguments, const std::wstring& output = L"", bool withErrors = false)
{
    std::wstring command = L"\"" + BinFolder() + L"pagevane.exe\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    HANDLE out = nullptr;
    if (!output.empty())
    {
        // The handle must be inheritable, and CreateProcessW must be told to pass handles on, or
        // the child could not write to the file.
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        // This flag makes the child take all three standard handles from the structure, so error
        // and input are filled in as well.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        startup.hStdError = withErrors ? out : GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own modifiable
    // buffer.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        ADD_FAILURE() << "cannot start pagevane.exe";
    if (out != nullptr)
        CloseHandle(out);
    return process;
}

DWORD WaitForHost(PROCESS_INFORMATION& process)
{
    // 999 stands for no exit code obtained. A process that runs out of time is ended with 998, but
    // the caller still gets 999, so a hang never looks like the 0 or 1 the tests expect.
    DWORD code = 999;
    if (WaitForSingleObject(process.hProcess, kProcessTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 998);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Carries the wanted process into the window enumeration and the match back out.
struct ProcessSearch
{
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchSheet(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<ProcessSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A sheet disabled by a modal window above it does not match, so only one that can take input
    // is returned.
    if (owner == search->processId && IsWindowVisible(window) && IsWindowEnabled(window) && Text(window) == L"Tabulon")
    {
        search->found = window;
        // FALSE stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND WaitForSheetOf(DWORD processId)
{
    // Looks every 50 ms, up to 600 times, and gives null when no sheet has come up.
    for (int waited = 0; waited < 30000; waited += 50)
    {
        ProcessSearch search = {processId, nullptr};
        EnumWindows(MatchSheet, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
        {
            // The frame can be visible before the sheet has settled, so the caller gets it a
            // little later.
            Sleep(300);
            return search.found;
        }
        Sleep(50);
    }
    return nullptr;
}

class EditCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder();
        m_document = m_folder + L"page.pvd";
        // The field has only two of its parts here, so a test can see how the sheet completes it.
        WriteFile(m_folder + L"settings.txt", "m_strServer=db.example\nm_arrFields=id|Id\nm_strLabelSave=Save\n");
        PROCESS_INFORMATION import = StartHost(L"import \"" + m_folder + L"settings.txt\" \"" + m_document + L"\"");
        ASSERT_EQ(WaitForHost(import), 0u);
    }

    void TearDown() override
    {
        for (const wchar_t* name : {L"page.pvd", L"settings.txt", L"edit.out", L"settings.out"})
            DeleteFileW((m_folder + name).c_str());
        RemoveDirectoryW(m_folder.c_str());  // left behind only when something else is in it
    }

    // Runs `pagevane edit`, sets the server edit, and closes the sheet with the button; gives edit's output.
    std::string EditServer(const std::wstring& server, int psButton, const wchar_t* screenshot = nullptr)
    {
        PROCESS_INFORMATION edit = StartHost(L"edit \"" + m_document + L"\"", m_folder + L"edit.out");
        HWND sheet = WaitForSheetOf(edit.dwProcessId);
        EXPECT_NE(sheet, nullptr);
        if (sheet != nullptr)
        {
            HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            EXPECT_EQ(ItemText(page, IDC_SERVER), L"db.example");
            Type(page, IDC_SERVER, server);
            if (screenshot != nullptr)
                SaveScreenshot(sheet, screenshot);
            // Posted rather than sent, so the test does not wait inside a call that closes the
            // sheet.
            PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(psButton), 0);
        }
        // Also reached when no sheet appeared; the wait then ends the process after its time
        // limit.
        EXPECT_EQ(WaitForHost(edit), 0u);
        return ReadFile(m_folder + L"edit.out");
    }
    // Reads the document through a new process, so only what edit really stored on disk can show
    // up.
    std::string Settings()
    {
        PROCESS_INFORMATION settings = StartHost(L"settings \"" + m_document + L"\"", m_folder + L"settings.out");
        EXPECT_EQ(WaitForHost(settings), 0u);
        return ReadFile(m_folder + L"settings.out");
    }

    std::wstring m_folder;
    std::wstring m_document;
};

} // namespace

TEST_F(EditCommand, KeepsWhatOkConfirmsAndNormalisesTheFields)
{
    const std::string output = EditServer(L"db.changed", PSBTN_OK, L"pagevane-edit");
    EXPECT_NE(output.find("saved"), std::string::npos) << output;
    const std::string settings = Settings();
    EXPECT_NE(settings.find("m_strServer=db.changed\n"), std::string::npos) << settings;
    // The field list was not touched, yet OK writes it back in full: "id|Id" gains five bars to
    // make seven parts.
    EXPECT_NE(settings.find("m_arrFields=id|Id|||||\n"), std::string::npos) << settings;
}

TEST_F(EditCommand, DropsWhatCancelDiscards)
{
    const std::string before = ReadFile(m_document);
    const std::string output = EditServer(L"db.discarded", PSBTN_CANCEL);
    EXPECT_NE(output.find("not changed"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(m_document), before);
}

TEST_F(EditCommand, RefusesWhatItCannotEditWithoutShowingASheet)
{
    struct Case
    {
        std::wstring arguments;
        const char* message;
    };
    const Case cases[] = {
        {L"edit \"" + m_folder + L"missing.pvd\"", "missing.pvd"},
        {L"edit \"" + m_document + L"\" --object 99", "no object with the id 99"},
        {L"edit", "usage: pagevane edit DOC [--object ID]"},
    };
    for (const Case& c : cases)
    {
        PROCESS_INFORMATION edit = StartHost(c.arguments, m_folder + L"edit.out", true);
        // A sheet shown by mistake would keep the process waiting until the time limit, and the
        // code would be 999 instead of 1.
        EXPECT_EQ(WaitForHost(edit), 1u) << pv::ToUtf8(c.arguments);
        const std::string output = ReadFile(m_folder + L"edit.out");
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}
