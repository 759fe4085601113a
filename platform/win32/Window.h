// CWindow: a thin, stateless wrapper around one window handle, the base of the control wrappers and dialogs.
//
// Use: wrap a handle you have (`CWindow(hwnd).GetText()`), or keep a member that DDX_Control attaches to a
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
    // Takes the handle (DDX_Control calls this on the first exchange); the window stays the caller's.
    void Attach(HWND window) { m_hWnd = window; }
    HWND Detach();

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return PostMessageW(m_hWnd, message, wParam, lParam);
    }
    HWND GetItem(int id) const { return GetDlgItem(m_hWnd, id); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }

    std::wstring GetText() const;
    BOOL SetText(const std::wstring& text) const { return SetWindowTextW(m_hWnd, text.c_str()); }
    BOOL Show(int command) const { return ShowWindow(m_hWnd, command); }
    bool IsVisible() const { return IsWindowVisible(m_hWnd) != FALSE; }
    BOOL Enable(bool enable) const { return EnableWindow(m_hWnd, enable ? TRUE : FALSE); }
    HWND SetFocus() const { return ::SetFocus(m_hWnd); }
    // WM_SETREDRAW; switching it back on also repaints the window.
    void SetRedraw(bool redraw) const;

protected:
    HWND m_hWnd = nullptr;
};

// The text of any window, of any length.
std::wstring GetWindowString(HWND window);

// Registers the common control classes the dialogs use (list view, up-down, tab, tooltip, ...); once per process.
void InitCommonControlsOnce();

} // namespace pv
