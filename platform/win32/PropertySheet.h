// CPropertySheet: a modal tabbed sheet over PropertySheetW, holding CPropertyPage objects it does not own.
//
// Use:
//     pv::CPropertySheet sheet(L"Tabulon", owner);      // page 0 shown first
//     sheet.SetApplyButton(false);                       // PSH_NOAPPLYNOW
//     sheet.SetHelpButton(true);                         // PSH_HASHELP; pages also need SetHelp(true)
//     sheet.AddPage(general); sheet.AddPage(style);     // tab order
//     if (sheet.DoModal() == IDOK) { ...read the pages' members... }
// DoModal returns IDOK only when the sheet was closed with OK and every page took its PSN_APPLY; Cancel,
// Escape, the close box and a sheet that could not be shown give IDCANCEL. The owner is disabled while
// the sheet runs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "PropertyPage.h"

namespace pv {

class CPropertySheet
{
public:
    CPropertySheet(std::wstring caption, HWND owner, UINT startPage = 0);
    CPropertySheet(const CPropertySheet&) = delete;
    CPropertySheet& operator=(const CPropertySheet&) = delete;

    void AddPage(CPropertyPage& page);
    void SetApplyButton(bool shown) { m_bApplyButton = shown; }
    void SetHelpButton(bool shown) { m_bHelpButton = shown; }
    INT_PTR DoModal();
    // The sheet's window while it runs (set when its first page opens), else null.
    HWND GetHwnd() const { return m_hWnd; }

private:
    friend class CPropertyPage;
    void OnPageApplied(HWND sheet, bool okPressed, bool accepted);
    void OnCancelled();

    std::wstring m_strCaption;
    HWND m_hOwner;
    UINT m_nStartPage;
    bool m_bApplyButton = true;
    bool m_bHelpButton = false;
    std::vector<CPropertyPage*> m_pages;
    HWND m_hWnd = nullptr;
    bool m_bConfirmed = false;
};

} // namespace pv
