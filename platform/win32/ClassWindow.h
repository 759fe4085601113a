// A window of a class of our own: the base registers the class with its one window procedure, which finds
// the object through the creation parameter and routes to WindowProc; the window's own end (Destroy)
// unregisters the class again once the window is gone.
//
// Use: derive, call Create with the class's name and styles, override WindowProc (DefWindowProc for the
// rest) and OnFinalMessage (an object that owns itself deletes itself there). Destroy ends the window and
// unregisters the class.
#pragma once

#include <windows.h>

#include "Window.h"

namespace pv {

class CClassWindow : public CWindow
{
public:
    CClassWindow() = default;
    // Destroys a window that is still there.
    ~CClassWindow() override;

    // The module that holds this code (the extension DLL, or a program that links the code in): the class
    // is registered for it, as a class of an unloaded module must not outlive its window procedure.
    static HINSTANCE CodeModule();

protected:
    // Registers the class (a class that is registered already, for another window of it, is used as it
    // is) and creates the window with this object as its own; false when the window could not be made.
    bool Create(const wchar_t* className, UINT classStyle, HBRUSH background, DWORD style, const RECT& rect,
                HWND owner);
    // Destroys the window, then unregisters the class, which fails, harmlessly, while another window of
    // it exists. The object may be gone on return (OnFinalMessage).
    void Destroy();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
    // After the window's last message: the handle is forgotten already.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const wchar_t* m_pszClassName = nullptr;
};

} // namespace pv
