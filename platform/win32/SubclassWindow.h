// A window that an object takes over after it was created elsewhere (a dialog control): the object's
// WindowProc sees the window's messages first and passes the rest on to the window's own procedure.
//
// Use: derive from CSubclassWindow, or from a control wrapper over it (`pv::CComboBoxT<pv::CSubclassWindow>`)
// to have that control's forwards too; override PreSubclassWindow and WindowProc. Attach takes the window
// over, Detach gives it back; a window that is destroyed detaches itself after its last message.
#pragma once

#include <windows.h>

#include "Window.h"

namespace pv {

class CSubclassWindow : public CWindow
{
public:
    CSubclassWindow() = default;
    ~CSubclassWindow() override;

    // Calls PreSubclassWindow with the handle recorded, then takes the window's messages. False when the
    // window does not exist or the object is already attached to one.
    bool Attach(HWND window) override;
    // Gives the window its own procedure back. A class that keeps something on its window (a property, a
    // theme for it) lets it go in its override, and calls Detach in its own destructor.
    HWND Detach() override;

protected:
    // The place for a control to adjust its window (style, size, contents) as it is taken over.
    virtual void PreSubclassWindow() {}
    // Messages the object does not handle go to DefWindowProc, which is the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR object);
};

} // namespace pv
