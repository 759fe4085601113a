// A modal tabbed sheet over PropertySheetW, run over CPropertyPage objects it does not own.
//
// Use:
//     pv::SheetOptions options{L"Tabulon", owner};       // page 0 shown first
//     options.applyButton = false;                        // PSH_NOAPPLYNOW
//     options.helpButton = true;                          // PSH_HASHELP; pages also need SetHelp(true)
//     CPropertyPage* pages[] = {&general, &style};        // tab order
//     if (pv::RunPropertySheet(options, pages) == IDOK) { ...read the pages' members... }
// The result is IDOK only when the sheet was closed with OK and every page took its PSN_APPLY; Cancel,
// Escape, the close box and a sheet that could not be shown give IDCANCEL. The owner is disabled while
// the sheet runs. Each page answers its own notifications (PropertyPage.h).
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "PropertyPage.h"

namespace pv {

struct SheetOptions
{
    std::wstring caption;
    HWND owner = nullptr;
    UINT startPage = 0;
    bool applyButton = true;
    bool helpButton = false;
};

INT_PTR RunPropertySheet(const SheetOptions& options, std::span<CPropertyPage* const> pages);

} // namespace pv
