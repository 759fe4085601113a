// CButton: push buttons, check boxes and radio buttons, one-line forwards of the BM_ messages.
#pragma once

#include "Window.h"

namespace pv {

class CButton : public CWindow
{
public:
    using CWindow::CWindow;
    int GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int state) const { Send(BM_SETCHECK, static_cast<WPARAM>(state)); }
    // What a click does: BN_CLICKED to the parent, and an automatic check box toggles.
    void Click() const { Send(BM_CLICK); }
};

} // namespace pv
