// The property page's static procedure and its translation of the sheet's notifications.
#include "PropertyPage.h"

#include "Module.h"

namespace pv {

PROPSHEETPAGEW CPropertyPage::MakePageDescription()
{
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT | (m_bHasHelp ? PSP_HASHELP : 0);
    page.hInstance = ModuleHandle();
    page.pszTemplate = MAKEINTRESOURCEW(TemplateId());
    page.pfnDlgProc = PageProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    m_bConfirmed = false;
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
        if (accepted && reinterpret_cast<PSHNOTIFY*>(header)->lParam != 0)
            m_bConfirmed = true;
        return true;
    }
    case PSN_RESET:
        // A page that refused its PSN_APPLY kept the sheet open; what the others took then does not count.
        m_bConfirmed = false;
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

INT_PTR CALLBACK CPropertyPage::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A page gets its PROPSHEETPAGE, whose lParam is the object.
    return DialogProc(
        [](LPARAM param) -> CDialog* {
            return reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(param)->lParam);
        },
        window, message, wParam, lParam);
}

} // namespace pv
