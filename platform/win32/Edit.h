// CEdit: single- and multi-line edit controls, one-line forwards of the EM_ messages.
#pragma once

#include "Window.h"

namespace pv {

class CEdit : public CWindow
{
public:
    using CWindow::CWindow;
    void SelectAll() const { Send(EM_SETSEL, 0, -1); }
};

} // namespace pv
