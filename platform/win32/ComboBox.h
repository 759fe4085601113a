// CComboBox: one-line forwards of the CB_ messages; indexes and CB_ERR as the API returns them.
//
// The forwards are written over a base: CComboBox wraps a handle, and CComboBoxT<CSubclassWindow> is a
// combo box that an object takes over (the font name list).
#pragma once

#include <string>

#include "Window.h"

namespace pv {

template <class Base>
class CComboBoxT : public Base
{
public:
    using Base::Base;
    using Base::Send;
    int AddString(const std::wstring& text) const { return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))); }
    int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
    int SetCurSel(int index) const { return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    // Prefix search without regard to case, from the item after `after` (-1: the whole list), wrapping.
    int FindString(int after, const std::wstring& prefix) const
    {
        return static_cast<int>(Send(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix.c_str())));
    }
    int FindStringExact(int after, const std::wstring& text) const
    {
        return static_cast<int>(Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text.c_str())));
    }
    // The item's text; empty for an index that has no item.
    std::wstring GetLBText(int index) const { return GetItemString(this->m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }
};

typedef CComboBoxT<CWindow> CComboBox;

} // namespace pv
