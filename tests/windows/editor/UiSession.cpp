// The UI thread of a test, the search for its windows, and the person-like actions.
#include "UiSession.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/Module.h"
#include "platform/win32/Window.h"

namespace editortest {

namespace {

// A UiSession runs its body on a thread of its own, while the test thread looks for that thread's
// windows and acts on them by messages. A sent message returns when the window has handled it; the
// functions ending in Later post instead, for actions that may open a modal window or close the
// sheet. Since nothing signals the test when a window comes or goes, the waits poll at this
// interval. Finish has to be called, by the test or the destructor, before the session's memory
// goes away, because the thread uses it.
const int kPollMs = 20;

// Carries the question into the enumeration and the answer out. The caption is only pointed to,
// which is enough because the enumeration ends before the caller returns.
struct Search
{
    const std::wstring* caption;
    bool messageBox;
    HWND found;
};

const int kMessageBoxTextId = 0xFFFF;

// Disabled windows do not count, so a window blocked by a modal dialog above it is not found until
// that dialog has closed. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    if (IsWindowVisible(window) && IsWindowEnabled(window) && pv::GetWindowString(window) == *search->caption &&
        (!search->messageBox || GetDlgItem(window, kMessageBoxTextId) != nullptr))
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Posts both messages, since a dialog may answer to one and not the other, and since a sent
// message would hang the test if the thread were stuck.
BOOL CALLBACK CancelWindow(HWND window, LPARAM)
{
    if (IsWindowVisible(window))
    {
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// The body is stored before the thread starts, and the thread receives the session's address, so
// the session must stay where it is until the thread has ended.
UiSession::UiSession(std::function<void()> body) : m_body(std::move(body))
{
    m_thread = CreateThread(nullptr, 0, ThreadMain, this, 0, &m_threadId);
    if (m_thread == nullptr)
    {
        std::fprintf(stderr, "cannot start the UI thread\n");
        std::abort();
    }
}

// Finish may have been called before; waiting again on an ended thread returns at once. The handle
// is closed only after that.
UiSession::~UiSession()
{
    Finish();
    CloseHandle(m_thread);
}

DWORD WINAPI UiSession::ThreadMain(void* session)
{
    static_cast<UiSession*>(session)->m_body();
    return 0;
}

// Looks only at the top-level windows of the session's thread, so a window with the same caption
// elsewhere on the desktop is not picked up.
HWND UiSession::FindWindowOfThread(const std::wstring& caption, bool messageBox) const
{
    Search search = {&caption, messageBox, nullptr};
    EnumThreadWindows(m_threadId, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Looks first and sleeps afterwards, so a window already there is found at once and a timeout of 0
// still looks once. With 100 ms it looks six times, at 0, 20, 40, 60, 80 and 100.
HWND UiSession::WaitForWindow(const std::wstring& caption, int timeoutMs) const
{
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs)
    {
        if (HWND window = FindWindowOfThread(caption))
        {
            Sleep(50);  // let it finish painting before the test reads or captures it
            return window;
        }
        Sleep(kPollMs);
    }
    return nullptr;
}

// Works as WaitForWindow does, but a window with the right caption also needs the message box's
// text control, so another window of that name is passed over.
HWND UiSession::WaitForMessageBox(const std::wstring& caption, int timeoutMs) const
{
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs)
    {
        if (HWND box = FindWindowOfThread(caption, true))
        {
            Sleep(50);
            return box;
        }
        Sleep(kPollMs);
    }
    return nullptr;
}

// Success takes the whole waiting time, because absence can only be judged once a posted click has
// had time to act.
bool UiSession::StaysAbsent(const std::wstring& caption, int waitMs) const
{
    for (int waited = 0; waited <= waitMs; waited += kPollMs)
    {
        if (FindWindowOfThread(caption) != nullptr)
            return false;
        Sleep(kPollMs);
    }
    return true;
}

// True means that the body ended by itself. Otherwise open windows are cancelled in up to 50
// rounds of 200 ms, about ten seconds; it takes rounds because closing one modal window may bring
// up another. If the thread still runs, the process ends here, since returning would let the
// session be destroyed under it.
bool UiSession::Finish(int timeoutMs)
{
    if (WaitForSingleObject(m_thread, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0)
        return true;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        EnumThreadWindows(m_threadId, CancelWindow, 0);
        if (WaitForSingleObject(m_thread, 200) == WAIT_OBJECT_0)
            return false;
    }
    std::fprintf(stderr, "the UI thread does not end; giving up\n");
    std::fflush(stderr);
    ExitProcess(3);
}

OwnerWindow::OwnerWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = L"EditorTestOwner";
    // The result is not checked: from the second owner window on, the class is already registered
    // and the call fails, but the window can still be created from the existing class.
    RegisterClassW(&windowClass);
    m_hwnd = CreateWindowExW(0, L"EditorTestOwner", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 800, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
}

// A window can be destroyed only by the thread that created it, so an OwnerWindow has to live and
// end on one thread.
OwnerWindow::~OwnerWindow()
{
    DestroyWindow(m_hwnd);
}

HWND Item(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

std::wstring Text(HWND window)
{
    // WM_GETTEXT itself: GetWindowText does not ask a window of another process for an edit's text.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return std::wstring();
    // One more character for the terminator, which WM_GETTEXT counts in the size it is given.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The length reported before may be larger than the text, so the string is cut to what was
    // really copied, which also drops the terminator.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

std::wstring ItemText(HWND dialog, int id)
{
    return Text(Item(dialog, id));
}

// Replaces the whole text in one step; it does not add to it or send keystrokes.
void Type(HWND dialog, int id, const std::wstring& text)
{
    SendMessageW(Item(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Returns after the click has been handled, so the result can be checked at once. For a button
// that opens a modal dialog, use ClickLater.
void Click(HWND dialog, int id)
{
    SendMessageW(Item(dialog, id), BM_CLICK, 0, 0);
}

void ClickLater(HWND dialog, int id)
{
    PostMessageW(Item(dialog, id), BM_CLICK, 0, 0);
}

// CB_SETCURSEL does not notify the dialog as a user's choice would, so the notice is sent by hand.
void ChooseComboItem(HWND dialog, int id, int index)
{
    HWND combo = Item(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The same two steps as for the combo box, as LB_SETCURSEL sends no notice either.
void ChooseListBoxItem(HWND dialog, int id, int index)
{
    HWND list = Item(dialog, id);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

bool IsShown(HWND dialog, int id)
{
    return IsWindowVisible(Item(dialog, id)) != FALSE;
}

int Checked(HWND dialog, int id)
{
    return static_cast<int>(SendMessageW(Item(dialog, id), BM_GETCHECK, 0, 0));
}

// The text is read first because it is gone with the box. The wait lets the code that showed the
// box finish before the caller looks at its effects.
std::wstring DismissMessageBox(HWND box)
{
    const std::wstring text = ItemText(box, kMessageBoxTextId);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitUntilClosed(box);
    return text;
}

bool WaitUntilClosed(HWND window, int timeoutMs)
{
    // A modal dialog is destroyed once its loop has ended; the code after DoModal then runs before its
    // thread takes its next message, so a message sent to the owner returns only after that code.
    HWND owner = GetWindow(window, GW_OWNER);
    // The owner was fetched before this loop because a destroyed window can no longer be asked for
    // it.
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs)
    {
        if (!IsWindow(window))
        {
            DWORD_PTR ignored = 0;
            // The timeout keeps a busy owner from blocking the test for good; the window counts as
            // closed whatever the outcome.
            if (owner != nullptr && IsWindow(owner))
                SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutMs), &ignored);
            return true;
        }
        Sleep(kPollMs);
    }
    return false;
}

HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int CurrentPageIndex(HWND sheet)
{
    return static_cast<int>(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0));
}

// For a page change that may bring up a modal window, which would hold up the sent form in
// SelectPage.
void SelectPageLater(HWND sheet, int index)
{
    PostMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// False if the sheet did not change the page.
bool SelectPage(HWND sheet, int index)
{
    return SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

void PressLater(HWND sheet, int psButton)
{
    PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(psButton), 0);
}

// GetFocus sees only the calling thread's focus, so the other thread is asked through its GUI
// information.
HWND FocusOf(DWORD threadId)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

// Returns the last focus seen and not just success or failure, so a failed comparison shows which
// window had it.
HWND WaitForFocus(DWORD threadId, HWND expected, int timeoutMs)
{
    HWND focus = nullptr;
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs)
    {
        focus = FocusOf(threadId);
        if (focus == expected)
            break;
        Sleep(kPollMs);
    }
    return focus;
}

bool WholeTextSelected(HWND edit)
{
    // The starting values describe no valid selection, so an unanswered message does not pass for
    // a full one. An empty edit counts as wholly selected, 0 to 0.
    DWORD start = 1, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == static_cast<DWORD>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
}

// Keeps the last separator, so a file name can be appended directly: "C:\out\t.exe" gives
// "C:\out\".
std::wstring BinFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

void UseExtensionResources()
{
    // Loaded at the first call and kept until the process ends, so each test can call this without
    // loading the module again.
    static HMODULE module = LoadLibraryW((BinFolder() + L"Tabulon.upvx").c_str());
    if (module == nullptr)
    {
        std::fprintf(stderr, "cannot load Tabulon.upvx beside the test program\n");
        std::abort();
    }
    pv::InitModule(module);
}

} // namespace editortest
