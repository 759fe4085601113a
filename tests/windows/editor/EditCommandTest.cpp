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

// Runs pagevane.exe as a separate process, finds the property sheet it shows among the desktop's
// top-level windows, drives that sheet with window messages and judges the outcome from exit
// codes, captured output and the saved document. The fixture imports a small settings text into a
// fresh document before a test and removes the temporary folder afterwards. Control passes from
// starting the host, to polling for its sheet, to typing and pressing a button, to waiting for the
// process to end; the document is read back after that. The Help tests also redirect the shell's
// PDF association for a while, so that opening a PDF leaves a line in a log.
const DWORD kProcessTimeoutMs = 60000;

// The process id keeps test programs that run at the same time apart, while tests within one run
// share the name. A folder that already exists is used as it is.
std::wstring TempFolder()
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"tabulon-edit-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::string ReadFile(const std::wstring& path)
{
    // A file that does not exist reads as an empty string. WaitForLines relies on this while the
    // log is not there yet, and so does the check that no viewer was started. Binary mode hands
    // line ends over untranslated.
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
    // The quotes keep a folder with spaces in one argument. The string is not const because
    // CreateProcessW needs a command line it may write to.
    std::wstring command = L"\"" + BinFolder() + L"pagevane.exe\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    HANDLE out = nullptr;
    if (!output.empty())
    {
        // The child can write to the file only if the handle is inheritable and CreateProcessW is
        // told to inherit handles, which is the TRUE it gets below.
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        // CREATE_ALWAYS empties the file, so a name used for several runs in a row holds just the
        // last run's output.
        out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        // With this flag the child takes its three standard handles from the structure, so input
        // and error have to be filled in even when output alone is redirected.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        startup.hStdError = withErrors ? out : GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        ADD_FAILURE() << "cannot start pagevane.exe";
    // The child holds its own inherited copy, so the test's handle can go as soon as the process
    // has started.
    if (out != nullptr)
        CloseHandle(out);
    return process;
}

// Gives the host's exit code, or 999 when it did not end in time, a value that differs from the 0
// and 1 the tests expect. A host that hangs is terminated so that it does not outlive the test.
// Both handles are closed here, so the structure must not be used for another wait.
DWORD WaitForHost(PROCESS_INFORMATION& process)
{
    DWORD code = 999;
    if (WaitForSingleObject(process.hProcess, kProcessTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 998);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct ProcessSearch
{
    DWORD processId;
    HWND found;
};

// EnumWindows callback that stops at the first match by returning FALSE. The process id is
// compared first, so the title is asked for only on windows of the host. A sheet that is disabled
// because a modal message lies over it does not match.
BOOL CALLBACK MatchSheet(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<ProcessSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && IsWindowEnabled(window) && Text(window) == L"Tabulon")
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Looks again every 50 ms, up to 600 times, which makes about 30 s of waiting; nullptr means that
// no sheet came up.
HWND WaitForSheetOf(DWORD processId)
{
    for (int waited = 0; waited < 30000; waited += 50)
    {
        ProcessSearch search = {processId, nullptr};
        EnumWindows(MatchSheet, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
        {
            // A window can be visible before its thread has finished setting it up, so the sheet
            // gets a moment before the test drives it.
            Sleep(300);
            return search.found;
        }
        Sleep(50);
    }
    return nullptr;
}

// While it lives, the shell opens PDF documents with `pagevane view --record LOG`, the
// host's stand-in for a PDF viewer; the association before it comes back afterwards.
class PdfViewerStandIn
{
public:
    explicit PdfViewerStandIn(const std::wstring& log)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kExtensionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
        {
            wchar_t previous[256] = {};
            // One character is held back from the size. The buffer starts zeroed, so its last
            // character stays a terminator even if the registry holds the string without one.
            DWORD size = sizeof previous - sizeof(wchar_t);
            m_hadPrevious = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) ==
                            ERROR_SUCCESS;
            m_previous = previous;
            // The old default has to be read before this line overwrites it, or the destructor
            // would have nothing to put back.
            SetDefault(key, kProgId);
            RegCloseKey(key);
        }
        // The shell puts the document's path in place of %1; the quotes around it keep a path with
        // spaces in one argument.
        const std::wstring command = L"\"" + BinFolder() + L"pagevane.exe\" view --record \"" + log + L"\" \"%1\"";
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
        {
            SetDefault(key, command);
            RegCloseKey(key);
        }
    }
    ~PdfViewerStandIn()
    {
        // The test's own class goes with everything below it. The .pdf key stays, and just its
        // default value is put back, or removed when there was none before.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgIdKey);
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kExtensionKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        if (m_hadPrevious)
            SetDefault(key, m_previous);
        else
            RegDeleteValueW(key, nullptr);
        RegCloseKey(key);
    }
    // A copy would undo the association a second time when it is destroyed.
    PdfViewerStandIn(const PdfViewerStandIn&) = delete;
    PdfViewerStandIn& operator=(const PdfViewerStandIn&) = delete;

private:
    static constexpr const wchar_t* kExtensionKey = L".pdf";
    static constexpr const wchar_t* kProgId = L"TabulonTest.PdfViewer";
    // Must be the same text as kProgId: the default value of .pdf names the class key in which the
    // shell looks for the open command, and kCommandKey lies below that key.
    static constexpr const wchar_t* kProgIdKey = L"TabulonTest.PdfViewer";
    static constexpr const wchar_t* kCommandKey = L"TabulonTest.PdfViewer\\shell\\open\\command";

    static void SetDefault(HKEY key, const std::wstring& value)
    {
        // The size of a REG_SZ value is in bytes and includes the terminator: the 21 characters of
        // kProgId give (21 + 1) * 2 = 44.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    bool m_hadPrevious = false;
    std::wstring m_previous;
};

// The lines of a file, once it holds at least `count` of them (30 s at most).
std::vector<std::string> WaitForLines(const std::wstring& path, size_t count)
{
    std::vector<std::string> lines;
    for (int waited = 0; waited < 30000; waited += 50)
    {
        // The file is read from its start on each pass, so lines from the pass before must go or
        // they would count twice.
        lines.clear();
        std::string text = ReadFile(path);
        // A line counts once its line feed is there, so "a\nb" gives just "a" and a line still
        // being written is left for a later pass.
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        // A count of 0 is met by the first read, which gives the lines as they are now. After a
        // timeout the caller gets the shorter list, so callers compare the size.
        if (lines.size() >= count)
            break;
        Sleep(50);
    }
    return lines;
}

struct OwnedSearch
{
    DWORD processId;
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchOwned(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<OwnedSearch*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The owner is compared, not the title, so the caller needs to know just which sheet the
    // message lies over.
    if (process == search->processId && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner)
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A window of the process that the sheet owns, such as a message over it (30 s at most).
HWND WaitForWindowOwnedBy(DWORD processId, HWND owner)
{
    for (int waited = 0; waited < 30000; waited += 50)
    {
        OwnedSearch search = {processId, owner, nullptr};
        EnumWindows(MatchOwned, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
        {
            Sleep(300);
            return search.found;
        }
        Sleep(50);
    }
    return nullptr;
}

// Gives each test a document whose server is db.example and helpers to edit it and read it back.
// The document is reached through the host program alone, so a check on Settings() sees what was
// really saved.
class EditCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TempFolder();
        m_document = m_folder + L"page.pvd";
        WriteFile(m_folder + L"settings.txt", "m_strServer=db.example\nm_arrFields=id|Id\nm_strLabelSave=Save\n");
        PROCESS_INFORMATION import = StartHost(L"import \"" + m_folder + L"settings.txt\" \"" + m_document + L"\"");
        // A fatal failure here makes gtest skip the test body; TearDown still runs and clears the
        // folder.
        ASSERT_EQ(WaitForHost(import), 0u);
    }

    void TearDown() override
    {
        // A file that a test creates must be in this list, because RemoveDirectoryW removes empty
        // folders only. Names that a test did not create simply fail to delete. The files in
        // nohelp go before nohelp, and that goes before the folder around it.
        for (const wchar_t* name : {L"page.pvd", L"settings.txt", L"edit.out", L"settings.out", L"viewer.log",
                                    L"nohelp\\pagevane.exe", L"nohelp\\Tabulon.upvx"})
            DeleteFileW((m_folder + name).c_str());
        RemoveDirectoryW((m_folder + L"nohelp").c_str());
        RemoveDirectoryW(m_folder.c_str());  // left behind only when something else is in it
    }

    // Runs `pagevane edit`, sets the server edit, and closes the sheet with the button; gives edit's output.
    std::string EditServer(const std::wstring& server, int psButton, const wchar_t* screenshot = nullptr)
    {
        PROCESS_INFORMATION edit = StartHost(L"edit \"" + m_document + L"\"", m_folder + L"edit.out");
        HWND sheet = WaitForSheetOf(edit.dwProcessId);
        EXPECT_NE(sheet, nullptr);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // string, so a missing sheet is recorded above and skipped here.
        if (sheet != nullptr)
        {
            HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            EXPECT_EQ(ItemText(page, IDC_SERVER), L"db.example");
            Type(page, IDC_SERVER, server);
            if (screenshot != nullptr)
                SaveScreenshot(sheet, screenshot);
            // Posted, so the test does not wait inside the call while the sheet handles the press
            // and closes.
            PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(psButton), 0);
        }
        EXPECT_EQ(WaitForHost(edit), 0u);
        return ReadFile(m_folder + L"edit.out");
    }
    std::string Settings()
    {
        // A new process reads the document from disk, so call this after the editing host has
        // ended.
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
    // The import gave the field two parts, id|Id. Saving writes the full record of seven parts,
    // hence the five bars after the title.
    EXPECT_NE(settings.find("m_arrFields=id|Id|||||\n"), std::string::npos) << settings;
}

// A document that uses the grid's settings, edited on the Grid page by the host program: what OK stores is read
// back from the saved document, and every other setting is as it was.
TEST_F(EditCommand, GridSettingsSurviveTheSheetAndTheDocument)
{
    // Replaces the fixture's settings and imports them over the document that SetUp made. The
    // parts of the lookup line are separated by tabs.
    WriteFile(m_folder + L"settings.txt",
              "m_strServer=db.example\nm_arrFields=id|Id|||||\nm_arrFields=shelf_id|Shelf|||||\n"
              "m_arrLookups=shelf_id\tshelves\tid\tname\nm_bAllowExport=1\nm_bExportBom=0\nm_bBulkDelete=1\n"
              "m_nUndoSeconds=60\nm_bPhoneCards=1\n");
    PROCESS_INFORMATION import = StartHost(L"import \"" + m_folder + L"settings.txt\" \"" + m_document + L"\"");
    ASSERT_EQ(WaitForHost(import), 0u);
    const std::string before = Settings();
    ASSERT_NE(before.find("m_arrLookups=shelf_id\tshelves\tid\tname\n"), std::string::npos) << before;

    PROCESS_INFORMATION edit = StartHost(L"edit \"" + m_document + L"\"", m_folder + L"edit.out");
    HWND sheet = WaitForSheetOf(edit.dwProcessId);
    ASSERT_NE(sheet, nullptr);
    // The index counts from 0, so this is the fifth page. The message is sent, so the page has
    // changed before its window is asked for, and the title check below catches a page that has
    // moved.
    SendMessageW(sheet, PSM_SETCURSEL, 4, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_EQ(Text(page), L"Grid");
    EXPECT_EQ(ItemText(page, IDC_UNDO_SECONDS), L"60");
    EXPECT_EQ(Checked(page, IDC_ALLOW_EXPORT), BST_CHECKED);
    EXPECT_EQ(Checked(page, IDC_EXPORT_BOM), BST_UNCHECKED);
    Type(page, IDC_UNDO_SECONDS, L"120");
    // The settings above do not mention search ranges. The document lists them as 0, as asserted
    // below, so one click turns them on.
    Click(page, IDC_SEARCH_RANGES);
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(WaitForHost(edit), 0u);

    std::string expected = before;
    ASSERT_NE(expected.find("m_bSearchRanges=0\n"), std::string::npos) << before;
    ASSERT_NE(expected.find("m_nUndoSeconds=60\n"), std::string::npos) << before;
    // Both old lines are 18 characters long with their line feed, though the new undo line has 19.
    // The asserts above matter because replace throws when find gave npos. Comparing the whole
    // text also catches any other setting that changed.
    expected.replace(expected.find("m_bSearchRanges=0\n"), 18, "m_bSearchRanges=1\n");
    expected.replace(expected.find("m_nUndoSeconds=60\n"), 18, "m_nUndoSeconds=120\n");
    EXPECT_EQ(Settings(), expected);
}

TEST_F(EditCommand, DropsWhatCancelDiscards)
{
    const std::string before = ReadFile(m_document);
    const std::string output = EditServer(L"db.discarded", PSBTN_CANCEL);
    EXPECT_NE(output.find("not changed"), std::string::npos) << output;
    // Compares the document byte for byte, which is stricter than comparing the settings it lists.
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
        // Errors go to the same file as the output, so the message is found whichever stream the
        // host uses.
        PROCESS_INFORMATION edit = StartHost(c.arguments, m_folder + L"edit.out", true);
        // A host that showed a sheet would wait for a user who is not there, and the wait would
        // end with 999 instead of 1.
        EXPECT_EQ(WaitForHost(edit), 1u) << pv::ToUtf8(c.arguments);
        const std::string output = ReadFile(m_folder + L"edit.out");
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST_F(EditCommand, HelpOnEveryPageHandsTheShellThePdfBesideTheDll)
{
    const std::wstring log = m_folder + L"viewer.log";
    // Set up before the host starts, and undone when the test leaves this scope, also after a
    // failed ASSERT.
    PdfViewerStandIn viewer(log);
    PROCESS_INFORMATION edit = StartHost(L"edit \"" + m_document + L"\"", m_folder + L"edit.out");
    HWND sheet = WaitForSheetOf(edit.dwProcessId);
    ASSERT_NE(sheet, nullptr);
    const int pages = static_cast<int>(
        SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0));
    EXPECT_GE(pages, 4);
    for (int page = 0; page < pages; ++page)
    {
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0);
        // The log grows by a line for each press and is not cleared between pages, so after page
        // index 2 it must hold three lines.
        const std::vector<std::string> opened = WaitForLines(log, static_cast<size_t>(page + 1));
        ASSERT_EQ(opened.size(), static_cast<size_t>(page + 1)) << "Help on page " << page << " opened nothing";
        // Windows paths do not depend on case, and the path may arrive spelled differently from
        // BinFolder().
        EXPECT_EQ(pv::ToLower(pv::FromUtf8(opened.back())), pv::ToLower(BinFolder() + L"Tabulon.pdf"));
        // The recorded path must open a real file: a PDF starts with these five characters, and a
        // missing file would read as empty.
        EXPECT_EQ(ReadFile(pv::FromUtf8(opened.back())).substr(0, 5), "%PDF-") << opened.back();
        EXPECT_TRUE(IsWindowVisible(sheet)) << "the sheet stays open";
    }
    Sleep(500);  // the viewer has recorded and ended; nothing else comes
    EXPECT_EQ(WaitForLines(log, 0).size(), static_cast<size_t>(pages));
    SaveScreenshot(sheet, L"help-pressed");
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_EQ(WaitForHost(edit), 0u);
}

TEST_F(EditCommand, HelpWithoutTheDocumentSaysWhereItBelongsAndOpensNothing)
{
    // The host and the DLL in a folder of their own, without Tabulon.pdf.
    const std::wstring folder = m_folder + L"nohelp\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    // StartHost runs the program in BinFolder(), where the PDF lies, so this test copies the host
    // and the DLL and starts the copy itself.
    for (const wchar_t* name : {L"pagevane.exe", L"Tabulon.upvx"})
        ASSERT_TRUE(CopyFileW((BinFolder() + name).c_str(), (folder + name).c_str(), FALSE)) << pv::ToUtf8(name);
    const std::wstring log = m_folder + L"viewer.log";
    PdfViewerStandIn viewer(log);

    std::wstring command = L"\"" + folder + L"pagevane.exe\" edit \"" + m_document + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION edit = {};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &edit));
    HWND sheet = WaitForSheetOf(edit.dwProcessId);
    ASSERT_NE(sheet, nullptr);
    // An edit made before Help is pressed shows at the end whether the message left the sheet's
    // contents alone.
    Type(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), IDC_SERVER, L"kept");
    // It has to be posted: a sent message would not return until the message box had been
    // dismissed, which is the test's own next job.
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    HWND message = WaitForWindowOwnedBy(edit.dwProcessId, sheet);
    ASSERT_NE(message, nullptr) << "no message over the sheet";
    SaveScreenshot(message, L"help-missing");
    const std::wstring text = ItemText(message, 0xFFFF);  // a message box's text
    EXPECT_NE(text.find(L"not found"), std::wstring::npos) << pv::ToUtf8(text);
    EXPECT_NE(pv::ToLower(text).find(pv::ToLower(folder + L"Tabulon.pdf")), std::wstring::npos) << pv::ToUtf8(text);
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    // The sheet takes input again once the modal message is gone, so OK must not be pressed before
    // that.
    for (int waited = 0; waited < 30000 && IsWindow(message); waited += 50)
        Sleep(50);
    EXPECT_FALSE(IsWindow(message));
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_TRUE(ReadFile(log).empty()) << "the viewer was started for a missing document";
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(WaitForHost(edit), 0u);
    EXPECT_NE(Settings().find("m_strServer=kept\n"), std::string::npos) << "the sheet kept its edits";
}
