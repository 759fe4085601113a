// CListView: the report list, one-line forwards of the LVM_ messages; indexes and -1 as the API returns them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "Window.h"

namespace pv {

class CListView : public CWindow
{
public:
    using CWindow::CWindow;
    int InsertColumn(int index, const std::wstring& heading, int format = LVCFMT_LEFT) const;
    int GetColumnCount() const;
    int GetColumnWidth(int column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
    // A width in pixels, or LVSCW_AUTOSIZE (fits the texts) / LVSCW_AUTOSIZE_USEHEADER (fits the heading).
    BOOL SetColumnWidth(int column, int width) const { return static_cast<BOOL>(Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width)); }
    // The width at which the column's heading shows whole: its text in the header's font plus the
    // header's margins on both sides.
    int GetHeadingFitWidth(int column) const;
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    void SetExtendedStyle(DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)); }

    int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    int InsertItem(int index, const std::wstring& text) const;
    BOOL SetItemText(int index, int column, const std::wstring& text) const;
    std::wstring GetItemText(int index, int column) const;
    BOOL DeleteItem(int index) const { return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() const { return static_cast<BOOL>(Send(LVM_DELETEALLITEMS)); }
    // The next item after `start` (-1: from the top) with the LVNI_ flags, e.g. LVNI_SELECTED; -1 when none.
    int GetNextItem(int start, UINT flags) const { return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0))); }
    int GetSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }
    BOOL SetItemState(int index, UINT state, UINT mask) const;
};

} // namespace pv
