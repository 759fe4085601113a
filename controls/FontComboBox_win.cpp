// Filling the font name list from the fonts of the control's device context.
#include "FontComboBox.h"

#include "../platform/win32/Gdi.h"

void CFontComboBox::PreSubclassWindow()
{
    pv::CWindowDC dc(m_hWnd);
    if (dc == nullptr)
        return;
    // A null face name reports one font of each typeface on Windows; Wine reports one per character set
    // of each face, so a name already listed is skipped (OnFont).
    EnumFontsW(dc, nullptr, OnFont, reinterpret_cast<LPARAM>(this));
}

int CALLBACK CFontComboBox::OnFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM self)
{
    auto* list = reinterpret_cast<CFontComboBox*>(self);
    // Exactly TrueType: no device or raster bit beside it.
    if (type == TRUETYPE_FONTTYPE && font->lfCharSet != SYMBOL_CHARSET && font->lfFaceName[0] != L'@' &&
        list->FindStringExact(-1, font->lfFaceName) == CB_ERR)
        list->AddString(font->lfFaceName);
    return 1;
}
