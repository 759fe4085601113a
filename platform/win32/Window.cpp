// The window wrapper's few calls that are more than one line.
#include "Window.h"

#include <commctrl.h>

#include <vector>

namespace pv {

// Holds or drops a borrowed handle without creating or destroying its window, and reads text in
// two steps: ask for the length, then copy into a buffer with room for the terminator.
bool CWindow::Attach(HWND window)
{
    m_hWnd = window;
    return true;
}

HWND CWindow::Detach()
{
    HWND window = m_hWnd;
    m_hWnd = nullptr;
    return window;
}

void CWindow::SetRedraw(bool redraw) const
{
    Send(WM_SETREDRAW, redraw ? TRUE : FALSE);
    // Turning drawing back on does not by itself repaint what changed meanwhile.
    if (redraw)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

std::wstring GetWindowString(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    // The reported length can exceed the real one, so the copied count sets the size.
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return std::wstring(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::wstring GetItemString(HWND window, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = SendMessageW(window, lengthMessage, static_cast<WPARAM>(index), 0);
    // LB_ERR and CB_ERR are -1, so a bad index ends here like an empty text.
    if (length <= 0)
        return std::wstring();
    // The text message carries no buffer size; a length of 5 needs 6 characters.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void InitCommonControlsOnce()
{
    // The initializer runs on the first call only, even with several threads.
    static const bool done = [] {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        // A failure leaves the classes unregistered; the dialogs then fail to open, which DoModal reports.
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

} // namespace pv
