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
};

} // namespace pv
