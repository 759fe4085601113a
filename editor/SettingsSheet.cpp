// The property sheet: the three pages edit copies of the settings, which come back only on OK.
#include "SettingsSheet.h"

#include "../platform/win32/PropertySheet.h"
#include "GeneralPage.h"
#include "LanguagePage.h"
#include "StylePage.h"

namespace pv {

bool EditSettings(PvSettings& settings, HWND parent)
{
    // The pages edit one copy, which replaces the settings only on OK.
    PvSettings edited = settings;
    CGeneralPage general(edited);
    CStylePage style(edited);
    CLanguagePage language(edited);

    pv::CPropertySheet sheet(L"Tabulon", parent, 0);
    sheet.SetApplyButton(false);
    sheet.SetHelpButton(true);
    for (CSettingsPage* page : {static_cast<CSettingsPage*>(&general), static_cast<CSettingsPage*>(&style),
                                static_cast<CSettingsPage*>(&language)})
    {
        page->SetHelp(true);
        sheet.AddPage(*page);
    }
    if (sheet.DoModal() != IDOK)
        return false;
    settings = edited;
    return true;
}

} // namespace pv
