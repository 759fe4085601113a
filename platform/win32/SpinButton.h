// CSpinButton: the up-down control, one-line forwards of the UDM_ messages (32-bit forms).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "Window.h"

namespace pv {

class CSpinButton : public CWindow
{
public:
    using CWindow::CWindow;
    void SetRange32(int lower, int upper) const { Send(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const { Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper)); }
    int SetPos32(int position) const { return static_cast<int>(Send(UDM_SETPOS32, 0, position)); }
    // The position; *error is nonzero when the buddy's text is not a number in range.
    int GetPos32(BOOL* error = nullptr) const { return static_cast<int>(Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
    HWND SetBuddy(HWND buddy) const { return reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy))); }
    HWND GetBuddy() const { return reinterpret_cast<HWND>(Send(UDM_GETBUDDY)); }
};

} // namespace pv
