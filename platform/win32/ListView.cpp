// The list view calls that fill an LVITEM or LVCOLUMN, and the text read that grows its buffer.
#include "ListView.h"

#include <cwchar>
#include <iterator>
#include <vector>

#include "Gdi.h"

namespace pv {

int CListView::InsertColumn(int index, const std::wstring& heading, int format) const
{
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.pszText = const_cast<wchar_t*>(heading.c_str());
    column.iSubItem = index;
    return static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int CListView::GetColumnCount() const
{
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    return header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int CListView::GetHeadingFitWidth(int column) const
{
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    if (header == nullptr)
        return 0;
    wchar_t text[260] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)))
        return 0;
    SIZE size = {};
    {
        CWindowDC dc(header);
        CSelectObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(header, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    }
    // The header keeps three edge widths free on each side of a heading (and shortens the text with "..."
    // when it does not fit between them); the auto-size of the list leaves less than that.
    const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
    return size.cx + 2 * margin + 2;
}

int CListView::InsertItem(int index, const std::wstring& text) const
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListView::SetItemText(int index, int column, const std::wstring& text) const
{
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<BOOL>(Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

std::wstring CListView::GetItemText(int index, int column) const
{
    // LVM_GETITEMTEXT does not tell the text's length: grow the buffer until the text fits with room to spare.
    for (size_t capacity = 256;; capacity *= 2)
    {
        std::vector<wchar_t> buffer(capacity, L'\0');
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(capacity);
        const LRESULT copied = Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        if (copied < 0)
            return std::wstring();
        if (static_cast<size_t>(copied) + 1 < capacity || capacity >= (size_t(1) << 24))
            return std::wstring(buffer.data(), static_cast<size_t>(copied));
    }
}

BOOL CListView::SetItemState(int index, UINT state, UINT mask) const
{
    LVITEMW item = {};
    item.stateMask = mask;
    item.state = state;
    return static_cast<BOOL>(Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

} // namespace pv
