// Subclassing through the common controls' subclass chain, one static thunk for every subclassed object.
#include "SubclassWindow.h"

#include <commctrl.h>

namespace pv {

CSubclassWindow::~CSubclassWindow()
{
    CSubclassWindow::Detach();
}

bool CSubclassWindow::Attach(HWND window)
{
    if (m_hWnd != nullptr || !IsWindow(window))
        return false;
    m_hWnd = window;
    PreSubclassWindow();
    if (!SetWindowSubclass(window, Thunk, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
    {
        m_hWnd = nullptr;
        return false;
    }
    return true;
}

HWND CSubclassWindow::Detach()
{
    if (m_hWnd != nullptr)
        RemoveWindowSubclass(m_hWnd, Thunk, reinterpret_cast<UINT_PTR>(this));
    return CWindow::Detach();
}

LRESULT CSubclassWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CSubclassWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CSubclassWindow::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR object)
{
    auto* self = reinterpret_cast<CSubclassWindow*>(object);
    if (message == WM_NCDESTROY)
    {
        // The window is going: let it finish, then forget it, so that the object never talks to a dead handle.
        LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        self->Detach();
        return result;
    }
    try
    {
        return self->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        // Nothing may unwind through the system's window procedure; the message gets its default handling.
        return DefSubclassProc(window, message, wParam, lParam);
    }
}

} // namespace pv
