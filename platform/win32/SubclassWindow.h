// A window that an object takes over after it was created elsewhere (a dialog control): the object's
// WindowProc sees the window's messages first and passes the rest on to the window's own procedure.
#pragma once

#include <windows.h>

namespace pv {

class CSubclassWindow
{
public:
    CSubclassWindow() = default;
    CSubclassWindow(const CSubclassWindow&) = delete;
    CSubclassWindow& operator=(const CSubclassWindow&) = delete;
    virtual ~CSubclassWindow();

    // Calls PreSubclassWindow with the handle recorded, then takes the window's messages. False when the
    // window does not exist or the object is already attached to one.
    bool Attach(HWND window);
    void Detach();
    HWND GetHwnd() const { return m_hWnd; }

protected:
    // The place for a control to adjust its window (style, size, contents) as it is taken over.
    virtual void PreSubclassWindow() {}
    // Messages the object does not handle go to DefWindowProc, which is the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR object);
};

} // namespace pv
