// The modal sheet: one PROPSHEETPAGE per page object, run by PropertySheetW.
#include "PropertySheet.h"

#include "Module.h"

namespace pv {

CPropertySheet::CPropertySheet(std::wstring caption, HWND owner, UINT startPage)
    : m_strCaption(std::move(caption)), m_hOwner(owner), m_nStartPage(startPage)
{
}

void CPropertySheet::AddPage(CPropertyPage& page)
{
    page.m_pSheet = this;
    m_pages.push_back(&page);
}

void CPropertySheet::OnPageApplied(HWND sheet, bool okPressed, bool accepted)
{
    m_hWnd = sheet;
    if (accepted && okPressed)
        m_bConfirmed = true;
}

void CPropertySheet::OnCancelled()
{
    // A page that refused its PSN_APPLY kept the sheet open; the pages that had accepted do not count then.
    m_bConfirmed = false;
}

INT_PTR CPropertySheet::DoModal()
{
    InitCommonControlsOnce();
    std::vector<PROPSHEETPAGEW> pages;
    for (CPropertyPage* page : m_pages)
        pages.push_back(page->MakePageDescription());

    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | (m_bApplyButton ? 0 : PSH_NOAPPLYNOW) | (m_bHelpButton ? PSH_HASHELP : 0);
    header.hwndParent = m_hOwner;
    header.hInstance = ModuleHandle();
    header.pszCaption = m_strCaption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.nStartPage = m_nStartPage;
    header.ppsp = pages.data();

    m_bConfirmed = false;
    // The return value says whether pages reported changes, not which button closed the sheet: OK is known
    // from the pages' PSN_APPLY with its "OK pressed" flag instead.
    const INT_PTR shown = PropertySheetW(&header);
    m_hWnd = nullptr;
    return shown >= 0 && m_bConfirmed ? IDOK : IDCANCEL;
}

} // namespace pv
