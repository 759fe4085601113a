// The design-time picture: the caption centred in the object's rectangle inside a flat light-grey frame.
#include "DesignPicture.h"

#include "../platform/win32/Gdi.h"

namespace {

const wchar_t kCaption[] = L"Tabulon (Create-Read-Update-Delete)";
// DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS: one centred line, clipped, cut with an ellipsis.
const UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
static_assert(kCaptionFormat == 0x8025);
const COLORREF kFrameColor = RGB(192, 192, 192);

// A solid rectangle painted the way a frame bar is usually painted: an opaque, empty ExtTextOut in the
// background colour. It needs no brush, and the background colour is handed back as it was.
void FillSolid(HDC hdc, int left, int top, int right, int bottom, COLORREF color)
{
    if (right <= left || bottom <= top)
        return;
    const RECT bar = {left, top, right, bottom};
    const COLORREF previous = SetBkColor(hdc, color);
    ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &bar, nullptr, 0, nullptr);
    if (previous != CLR_INVALID)
        SetBkColor(hdc, previous);
}

// A one-pixel frame on the outermost pixels of `r` (right and bottom exclusive), in one colour, so it looks flat.
void DrawFlatFrame(HDC hdc, const RECT& r, COLORREF color)
{
    FillSolid(hdc, r.left, r.top, r.right - 1, r.top + 1, color);        // top, up to the right column
    FillSolid(hdc, r.left, r.top, r.left + 1, r.bottom - 1, color);      // left, up to the bottom row
    FillSolid(hdc, r.right - 1, r.top, r.right, r.bottom, color);        // right
    FillSolid(hdc, r.left, r.bottom - 1, r.right, r.bottom, color);      // bottom
}

} // namespace

namespace pv {

void DrawDesignPicture(HDC hdc, const RECT* rect)
{
    if (!hdc || !rect)
        return;
    RECT area = *rect;

    LOGFONTW description = {};
    pv::CFont font;
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description) == sizeof description)
        font.Reset(CreateFontIndirectW(&description));
    {
        // Without a font of our own the caption is drawn in the context's current font (a null selection
        // changes nothing).
        pv::CSelectObject selected(hdc, font);
        const COLORREF previousColor = SetTextColor(hdc, RGB(0, 0, 0));
        const int previousMode = SetBkMode(hdc, TRANSPARENT);
        DrawTextW(hdc, kCaption, -1, &area, kCaptionFormat);
        if (previousColor != CLR_INVALID)
            SetTextColor(hdc, previousColor);
        if (previousMode != 0)
            SetBkMode(hdc, previousMode);
    }

    DrawFlatFrame(hdc, area, kFrameColor);
}

} // namespace pv
