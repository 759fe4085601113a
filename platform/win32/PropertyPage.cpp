// The property page's static procedure and its translation of the sheet's notifications.
#include "PropertyPage.h"

#include "Module.h"
#include "PropertySheet.h"

namespace pv {

PROPSHEETPAGEW CPropertyPage::MakePageDescription()
{
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT | (m_bHasHelp ? PSP_HASHELP : 0);
    page.hInstance = ModuleHandle();
    page.pszTemplate = MAKEINTRESOURCEW(TemplateId());
    page.pfnDlgProc = StaticPageProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    return page;
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

void CPropertyPage::OnHelp() {}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

bool CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // IDOK and IDCANCEL belong to the sheet, not to the page.
    return RouteCommand(wParam, lParam);
}

bool CPropertyPage::OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result)
{
    if (CDialog::OnNotify(wParam, header, result))
        return true;
    if (header->hwndFrom != GetParent())
        return false;
    switch (header->code)
    {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return true;
    case PSN_KILLACTIVE:
        *result = OnKillActive() ? FALSE : TRUE;
        return true;
    case PSN_APPLY:
    {
        const bool accepted = OnApply();
        *result = accepted ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        if (m_pSheet != nullptr)
            m_pSheet->OnPageApplied(header->hwndFrom, reinterpret_cast<PSHNOTIFY*>(header)->lParam != 0, accepted);
        return true;
    }
    case PSN_RESET:
        if (m_pSheet != nullptr)
            m_pSheet->OnCancelled();
        OnCancel();
        *result = 0;
        return true;
    case PSN_HELP:
        OnHelp();
        *result = 0;
        return true;
    default:
        return false;
    }
}

INT_PTR CALLBACK CPropertyPage::StaticPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* self = nullptr;
    if (message == WM_INITDIALOG)
    {
        // A page gets its PROPSHEETPAGE, whose lParam is the object.
        auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        page->BindWindow(window);
        if (page->m_pSheet != nullptr)
            page->m_pSheet->m_hWnd = ::GetParent(window);
        self = page;
    }
    else
        self = FromHandle(window);
    if (self == nullptr)
        return FALSE;
    try
    {
        return static_cast<CPropertyPage*>(self)->Route(message, wParam, lParam);
    }
    catch (...)
    {
        // Nothing may unwind through the property sheet's code: the message gets its default handling.
        return FALSE;
    }
}

} // namespace pv
