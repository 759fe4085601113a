// CEdit: single- and multi-line edit controls, one-line forwards of the EM_ messages.
#pragma once

#include "Window.h"

namespace pv {

class CEdit : public CWindow
{
public:
    using CWindow::CWindow;
    void SetSel(int start, int end) const { Send(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void SelectAll() const { SetSel(0, -1); }
    void LimitText(int maxCharacters) const { Send(EM_LIMITTEXT, static_cast<WPARAM>(maxCharacters)); }
    void ReplaceSel(const std::wstring& text) const { Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str())); }
};

} // namespace pv
