// The property sheet: the three pages edit copies of the settings, which come back only on OK.
#include <windows.h>

#include "../extension/PagevaneExtension.h"
#include "../platform/win32/PropertySheet.h"
#include "GeneralPage.h"
#include "LanguagePage.h"
#include "StylePage.h"

void CPagevaneExtension::Properties(HWND parent)
{
    CGeneralPage general;
    CStylePage style;
    CLanguagePage language;
    // Each page's base is its group of the settings.
    static_cast<PvConnectionSettings&>(general) = *this;
    static_cast<PvStyleSettings&>(style) = *this;
    static_cast<PvLabelSettings&>(language) = *this;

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
        return;
    static_cast<PvConnectionSettings&>(*this) = general;
    static_cast<PvStyleSettings&>(*this) = style;
    static_cast<PvLabelSettings&>(*this) = language;
}
