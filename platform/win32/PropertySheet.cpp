// The modal sheet: one PROPSHEETPAGE per page object, run by PropertySheetW.
#include "PropertySheet.h"

#include <algorithm>
#include <vector>

#include "Module.h"

namespace pv {

INT_PTR RunPropertySheet(const SheetOptions& options, std::span<CPropertyPage* const> pages)
{
    InitCommonControlsOnce();
    std::vector<PROPSHEETPAGEW> descriptions;
    for (CPropertyPage* page : pages)
        descriptions.push_back(page->MakePageDescription());

    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | (options.applyButton ? 0 : PSH_NOAPPLYNOW) | (options.helpButton ? PSH_HASHELP : 0);
    header.hwndParent = options.owner;
    header.hInstance = ModuleHandle();
    header.pszCaption = options.caption.c_str();
    header.nPages = static_cast<UINT>(descriptions.size());
    header.nStartPage = options.startPage;
    header.ppsp = descriptions.data();

    // The return value says whether pages reported changes, not which button closed the sheet: OK is known
    // from the pages that took their PSN_APPLY with its "OK pressed" flag instead.
    const INT_PTR shown = PropertySheetW(&header);
    const bool confirmed = std::any_of(pages.begin(), pages.end(), [](const CPropertyPage* page) { return page->Confirmed(); });
    return shown >= 0 && confirmed ? IDOK : IDCANCEL;
}

} // namespace pv
