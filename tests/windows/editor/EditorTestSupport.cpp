// List reading and record snapshots for the editor tests.
#include "EditorTestSupport.h"

#include <commctrl.h>

#include "platform/win32/ComboBox.h"
#include "platform/win32/ListBox.h"
#include "platform/win32/ListView.h"

namespace editortest {

// Reads lists, combo boxes and list views into plain vectors of text, so a test can compare a
// whole control at once, and selects or double-clicks rows. It also serializes an object into
// bytes for comparisons before and after an edit.
std::vector<std::wstring> ListBoxItems(HWND list)
{
    pv::CListBox box(list);
    std::vector<std::wstring> items;
    for (int i = 0; i < box.GetCount(); ++i)
        items.push_back(box.GetText(i));
    return items;
}

std::vector<std::wstring> ComboItems(HWND combo)
{
    pv::CComboBox box(combo);
    std::vector<std::wstring> items;
    for (int i = 0; i < box.GetCount(); ++i)
        items.push_back(box.GetLBText(i));
    return items;
}

std::vector<std::wstring> ListViewRows(HWND list)
{
    pv::CListView view(list);
    std::vector<std::wstring> rows;
    for (int row = 0; row < view.GetItemCount(); ++row)
    {
        std::wstring record = view.GetItemText(row, 0);
        // Empty columns still add their bar, so a row with only two texts reads "id|Id|||||".
        for (int column = 1; column < 7; ++column)
            record += L"|" + view.GetItemText(row, column);
        rows.push_back(record);
    }
    return rows;
}

int SelectedRow(HWND list)
{
    return pv::CListView(list).GetSelectedItem();
}

void SelectRow(HWND list, int row)
{
    // The same bits serve as state and as mask, so the row's other states stay as they are.
    const UINT state = LVIS_SELECTED | LVIS_FOCUSED;
    pv::CListView(list).SetItemState(row, state, state);
}

void DoubleClickRowLater(HWND list, int row)
{
    POINT at = {20, 0};
    if (row >= 0)
    {
        RECT rect = {};
        // The message reads this member as the choice of rectangle before it overwrites the
        // structure.
        rect.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        at.y = (rect.top + rect.bottom) / 2;
    }
    else
    {
        RECT client = {};
        GetClientRect(list, &client);
        // Five pixels above the bottom edge lies below the last row only while the rows do not
        // fill the list.
        at.y = client.bottom - 5;
    }
    // Posted, so the caller can go on even if the double click opens a modal dialog.
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

std::vector<uint8_t> RecordOf(CPagevaneExtension& object)
{
    CArchive ar;
    object.Serialize(ar);
    return ar.Buffer();
}

} // namespace editortest
