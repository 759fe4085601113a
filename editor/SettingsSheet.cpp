// The property sheet: the five pages edit copies of the settings, which come back only on OK.
#include "SettingsSheet.h"

#include "../model/SettingsTable.h"
#include "../platform/win32/PropertySheet.h"
#include "AccessPage.h"
#include "GeneralPage.h"
#include "GridPage.h"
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
    CAccessPage access(edited);
    CGridPage grid(edited);

    pv::SheetOptions options{L"Tabulon", parent};
    options.applyButton = false;
    options.helpButton = true;
    pv::CPropertyPage* const pages[] = {&general, &style, &language, &access, &grid};
    for (pv::CPropertyPage* page : pages)
        page->SetHelp(true);
    if (pv::RunPropertySheet(options, pages) != IDOK)
        return false;
    settings = edited;
    // Options the designer left without "=" make the document read new ones as a new object does.
    SettleIdleSettings(settings);
    return true;
}

} // namespace pv
