// Driving real windows from a test: the windows live on a UI thread that runs the modal loops, and the
// test thread acts on them as a person would, with the messages that clicks and keys produce.
//
// Actions that may open a modal window (a button that runs a dialog, OK that may be refused) are posted;
// the test then waits for the window it expects. Everything else is sent, so it is done when it returns.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace editortest {

class UiSession
{
public:
    // Starts the UI thread, which runs `body` (creating windows, running a modal loop) and ends with it.
    explicit UiSession(std::function<void()> body);
    ~UiSession();
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;

    // A visible, enabled top-level window of the UI thread with that caption; null after the timeout.
    HWND WaitForWindow(const std::wstring& caption, int timeoutMs = 15000) const;
    // A message box of the UI thread (a window with the box's text control) with that caption.
    HWND WaitForMessageBox(const std::wstring& caption, int timeoutMs = 15000) const;
    // True when no such window shows up within the time (for actions that must not open one).
    bool StaysAbsent(const std::wstring& caption, int waitMs = 400) const;
    // True when the UI thread's body returned in time. Otherwise whatever is open is cancelled, and the
    // result is false; a thread that still does not end aborts the test program.
    bool Finish(int timeoutMs = 15000);
    DWORD ThreadId() const { return m_threadId; }

private:
    static DWORD WINAPI ThreadMain(void* session);
    HWND FindWindowOfThread(const std::wstring& caption, bool messageBox = false) const;

    std::function<void()> m_body;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
};

// A plain top-level window, made on the UI thread, that owns a sheet as the host's window does.
class OwnerWindow
{
public:
    OwnerWindow();
    ~OwnerWindow();
    HWND Handle() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// Person-like actions and reads on a dialog's controls.
HWND Item(HWND dialog, int id);
std::wstring Text(HWND window);
std::wstring ItemText(HWND dialog, int id);
void Type(HWND dialog, int id, const std::wstring& text);        // the edit's whole text, as typed
void Click(HWND dialog, int id);                                  // sent: for buttons that open nothing
void ClickLater(HWND dialog, int id);                             // posted: for buttons that open a dialog
void ChooseComboItem(HWND dialog, int id, int index);             // selection + CBN_SELCHANGE
void ChooseListBoxItem(HWND dialog, int id, int index);           // selection + LBN_SELCHANGE
bool IsShown(HWND dialog, int id);
int Checked(HWND dialog, int id);
// The message box's text (its static 0xFFFF), then dismissed with OK.
std::wstring DismissMessageBox(HWND box);
// Waits until the window is gone.
bool WaitUntilClosed(HWND window, int timeoutMs = 15000);

// Property sheets.
HWND CurrentPage(HWND sheet);
int CurrentPageIndex(HWND sheet);
void SelectPageLater(HWND sheet, int index);                      // posted: leaving a page may be refused
bool SelectPage(HWND sheet, int index);                           // sent: when the page cannot refuse
void PressLater(HWND sheet, int psButton);                        // PSBTN_OK, PSBTN_CANCEL, PSBTN_HELP

// The focused window of the UI thread; WaitForFocus gives it once it is `expected` or the time is up
// (activation settles a moment after a message box closes).
HWND FocusOf(DWORD threadId);
HWND WaitForFocus(DWORD threadId, HWND expected, int timeoutMs = 1000);
bool WholeTextSelected(HWND edit);

// The resources come from the real DLL: load it once and make it the module of the linked-in code.
void UseExtensionResources();
std::wstring BinFolder();

} // namespace editortest
