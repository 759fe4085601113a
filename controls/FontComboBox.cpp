// Filling the font name list from the fonts of the control's device context.
#include "FontComboBox.h"

void CFontComboBox::PreSubclassWindow()
{
    HDC dc = GetDC(m_hWnd);
    if (dc == nullptr)
        return;
    // A null face name reports one font of each typeface on Windows; Wine reports one per character set
    // of each face, so a name already listed is skipped (OnFont).
    EnumFontsW(dc, nullptr, OnFont, reinterpret_cast<LPARAM>(this));
    ReleaseDC(m_hWnd, dc);
}

std::wstring CFontComboBox::GetLBText(int index) const
{
    LRESULT length = Send(CB_GETLBTEXTLEN, (WPARAM)index);
    if (length == CB_ERR)
        return std::wstring();
    std::wstring text((size_t)length + 1, L'\0');
    LRESULT copied = Send(CB_GETLBTEXT, (WPARAM)index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : (size_t)copied);
    return text;
}

int CALLBACK CFontComboBox::OnFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM self)
{
    auto* list = reinterpret_cast<CFontComboBox*>(self);
    // Exactly TrueType: no device or raster bit beside it.
    if (type == TRUETYPE_FONTTYPE && font->lfCharSet != SYMBOL_CHARSET && font->lfFaceName[0] != L'@' &&
        list->Send(CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(font->lfFaceName)) == CB_ERR)
        list->Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}
