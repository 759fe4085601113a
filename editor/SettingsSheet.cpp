// The property sheet: the three pages edit copies of the settings, which come back only on OK.
#include "SettingsSheet.h"

#include "../platform/win32/PropertySheet.h"
#include "GeneralPage.h"
#include "LanguagePage.h"
#include "StylePage.h"

namespace pv {

bool EditSettings(PvSettings& settings, HWND parent)
{
    CGeneralPage general;
    CStylePage style;
    CLanguagePage language;
    // Each page's base is its group of the settings.
    static_cast<PvConnectionSettings&>(general) = settings;
    static_cast<PvStyleSettings&>(style) = settings;
    static_cast<PvLabelSettings&>(language) = settings;

    pv::CPropertySheet sheet(L"Tabulon", parent, 0);
    sheet.SetApplyButton(false);
    sheet.SetHelpButton(true);
    for (pv::CPropertyPage* page : {static_cast<pv::CPropertyPage*>(&general), static_cast<pv::CPropertyPage*>(&style),
                                    static_cast<pv::CPropertyPage*>(&language)})
    {
        page->SetHelp(true);
        sheet.AddPage(*page);
    }
    if (sheet.DoModal() != IDOK)
        return false;
    static_cast<PvConnectionSettings&>(settings) = general;
    static_cast<PvStyleSettings&>(settings) = style;
    static_cast<PvLabelSettings&>(settings) = language;
    return true;
}

} // namespace pv
