// CListBox: one-line forwards of the LB_ messages; indexes and LB_ERR as the API returns them.
#pragma once

#include <string>

#include "Window.h"

namespace pv {

class CListBox : public CWindow
{
public:
    using CWindow::CWindow;
    // A sorted list box puts the string at its sorted place; the result is that place.
    int AddString(const std::wstring& text) const { return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))); }
    // At exactly that index, even in a sorted list box.
    int InsertString(int index, const std::wstring& text) const
    {
        return static_cast<int>(Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
    }
    int DeleteString(int index) const { return static_cast<int>(Send(LB_DELETESTRING, static_cast<WPARAM>(index))); }
    int GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(Send(LB_GETCURSEL)); }
    int SetCurSel(int index) const { return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    // The item's text; empty for an index that has no item.
    std::wstring GetText(int index) const { return GetItemString(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, index); }
};

} // namespace pv
