// CWindow: a thin, stateless wrapper around one window handle, the base of the control wrappers, of the
// subclassed controls, of the windows of our own classes and of the dialogs.
//
// Use: wrap a handle you have (`CWindow(hwnd).GetItem(id)`), or keep a member that DDX_Control attaches to a
// dialog's control. Every call forwards to one Win32 call and returns what the API returns.
#pragma once

#include <windows.h>

#include <string>

namespace pv {

class CWindow
{
public:
    CWindow() = default;
    explicit CWindow(HWND window) : m_hWnd(window) {}
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;
    virtual ~CWindow() = default;

    HWND GetHwnd() const { return m_hWnd; }
    // Takes the handle (DDX_Control calls this on the first exchange); the window stays the caller's. A
    // wrapper that subclasses takes the window's messages as well, and can refuse (false).
    virtual bool Attach(HWND window);
    // Lets the handle go and returns it.
    virtual HWND Detach();

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(m_hWnd, message, wParam, lParam);
    }
    HWND GetItem(int id) const { return GetDlgItem(m_hWnd, id); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    // WM_SETREDRAW; switching it back on also repaints the window.
    void SetRedraw(bool redraw) const;

protected:
    HWND m_hWnd = nullptr;
};

// The text of any window, of any length.
std::wstring GetWindowString(HWND window);
// An item's text from a list control that reports the length with one message and copies the text with
// another (LB_GETTEXTLEN and LB_GETTEXT, CB_GETLBTEXTLEN and CB_GETLBTEXT); empty for an index that has no item.
std::wstring GetItemString(HWND window, UINT lengthMessage, UINT textMessage, int index);

// Registers the common control classes the dialogs use (list view, up-down, tab, tooltip, ...); once per process.
void InitCommonControlsOnce();

} // namespace pv
