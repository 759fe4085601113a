// The colour popup: layout, painting, pointer and keyboard browsing, the colour dialog and the end.
#include "ColorPopup.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "PickerMessages.h"

namespace {

// The name is shown as the cell's tooltip and the colour is what the owner receives. A cell has no
// stored number: its index in the table below is its entry number and fixes its place in the grid.
struct NamedColor
{
    const wchar_t* name;
    COLORREF color;
};

// Row by row, 14 to a row. Every colour differs from the others, so an initial colour finds one cell.
const NamedColor kColors[CColorPopup::kColorCount] = {
    {L"Black", RGB(0x00, 0x00, 0x00)},
    {L"Midnight Blue", RGB(0x19, 0x19, 0x70)},
    {L"Indigo", RGB(0x4B, 0x00, 0x82)},
    {L"Purple", RGB(0x80, 0x00, 0x80)},
    {L"Maroon", RGB(0x80, 0x00, 0x00)},
    {L"Brown", RGB(0xA5, 0x2A, 0x2A)},
    {L"Rosy Brown", RGB(0xBC, 0x8F, 0x8F)},
    {L"Dark Khaki", RGB(0xBD, 0xB7, 0x6B)},
    {L"Sea Green", RGB(0x2E, 0x8B, 0x57)},
    {L"Dark Green", RGB(0x00, 0x64, 0x00)},
    {L"Slate Gray", RGB(0x70, 0x80, 0x90)},
    {L"Dark Cyan", RGB(0x00, 0x8B, 0x8B)},
    {L"Deep Pink", RGB(0xFF, 0x14, 0x93)},
    {L"Medium Violet Red", RGB(0xC7, 0x15, 0x85)},
    {L"Dark Slate Gray", RGB(0x2F, 0x4F, 0x4F)},
    {L"Navy", RGB(0x00, 0x00, 0x80)},
    {L"Dark Slate Blue", RGB(0x48, 0x3D, 0x8B)},
    {L"Dark Magenta", RGB(0x8B, 0x00, 0x8B)},
    {L"Dark Red", RGB(0x8B, 0x00, 0x00)},
    {L"Firebrick", RGB(0xB2, 0x22, 0x22)},
    {L"Burly Wood", RGB(0xDE, 0xB8, 0x87)},
    {L"Khaki", RGB(0xF0, 0xE6, 0x8C)},
    {L"Medium Sea Green", RGB(0x3C, 0xB3, 0x71)},
    {L"Teal", RGB(0x00, 0x80, 0x80)},
    {L"Light Slate Gray", RGB(0x77, 0x88, 0x99)},
    {L"Light Sea Green", RGB(0x20, 0xB2, 0xAA)},
    {L"Hot Pink", RGB(0xFF, 0x69, 0xB4)},
    {L"Pale Violet Red", RGB(0xDB, 0x70, 0x93)},
    {L"Dim Gray", RGB(0x69, 0x69, 0x69)},
    {L"Dark Blue", RGB(0x00, 0x00, 0x8B)},
    {L"Slate Blue", RGB(0x6A, 0x5A, 0xCD)},
    {L"Blue Violet", RGB(0x8A, 0x2B, 0xE2)},
    {L"Saddle Brown", RGB(0x8B, 0x45, 0x13)},
    {L"Indian Red", RGB(0xCD, 0x5C, 0x5C)},
    {L"Wheat", RGB(0xF5, 0xDE, 0xB3)},
    {L"Pale Goldenrod", RGB(0xEE, 0xE8, 0xAA)},
    {L"Lime Green", RGB(0x32, 0xCD, 0x32)},
    {L"Dark Olive Green", RGB(0x55, 0x6B, 0x2F)},
    {L"Cadet Blue", RGB(0x5F, 0x9E, 0xA0)},
    {L"Dark Turquoise", RGB(0x00, 0xCE, 0xD1)},
    {L"Fuchsia", RGB(0xFE, 0x00, 0xFE)},
    {L"Light Coral", RGB(0xF0, 0x80, 0x80)},
    {L"Gray", RGB(0x80, 0x80, 0x80)},
    {L"Medium Blue", RGB(0x00, 0x00, 0xCD)},
    {L"Medium Slate Blue", RGB(0x7B, 0x68, 0xEE)},
    {L"Dark Violet", RGB(0x94, 0x00, 0xD3)},
    {L"Sienna", RGB(0xA0, 0x52, 0x2D)},
    {L"Crimson", RGB(0xDC, 0x14, 0x3C)},
    {L"Navajo White", RGB(0xFF, 0xDE, 0xAD)},
    {L"Light Yellow", RGB(0xFF, 0xFF, 0xE0)},
    {L"Light Green", RGB(0x90, 0xEE, 0x90)},
    {L"Olive", RGB(0x80, 0x80, 0x00)},
    {L"Steel Blue", RGB(0x46, 0x82, 0xB4)},
    {L"Medium Aquamarine", RGB(0x66, 0xCD, 0xAA)},
    {L"Magenta", RGB(0xFF, 0x00, 0xFF)},
    {L"Dark Salmon", RGB(0xE9, 0x96, 0x7A)},
    {L"Dark Gray", RGB(0xA9, 0xA9, 0xA9)},
    {L"Blue", RGB(0x00, 0x00, 0xFF)},
    {L"Medium Purple", RGB(0x93, 0x70, 0xDB)},
    {L"Dark Orchid", RGB(0x99, 0x32, 0xCC)},
    {L"Chocolate", RGB(0xD2, 0x69, 0x1E)},
    {L"Red", RGB(0xFF, 0x00, 0x00)},
    {L"Peach Puff", RGB(0xFF, 0xDA, 0xB9)},
    {L"Light Goldenrod Yellow", RGB(0xFA, 0xFA, 0xD2)},
    {L"Pale Green", RGB(0x98, 0xFB, 0x98)},
    {L"Olive Drab", RGB(0x6B, 0x8E, 0x23)},
    {L"Cornflower Blue", RGB(0x64, 0x95, 0xED)},
    {L"Medium Turquoise", RGB(0x48, 0xD1, 0xCC)},
    {L"Light Pink", RGB(0xFF, 0xB6, 0xC1)},
    {L"Tan", RGB(0xD2, 0xB4, 0x8C)},
    {L"Silver", RGB(0xC0, 0xC0, 0xC0)},
    {L"Royal Blue", RGB(0x41, 0x69, 0xE1)},
    {L"Thistle", RGB(0xD8, 0xBF, 0xD8)},
    {L"Medium Orchid", RGB(0xBA, 0x55, 0xD3)},
    {L"Peru", RGB(0xCD, 0x85, 0x3F)},
    {L"Orange Red", RGB(0xFF, 0x45, 0x00)},
    {L"Moccasin", RGB(0xFF, 0xE4, 0xB5)},
    {L"Lemon Chiffon", RGB(0xFF, 0xFA, 0xCD)},
    {L"Spring Green", RGB(0x00, 0xFF, 0x7F)},
    {L"Green", RGB(0x00, 0x80, 0x00)},
    {L"Light Steel Blue", RGB(0xB0, 0xC4, 0xDE)},
    {L"Turquoise", RGB(0x40, 0xE0, 0xD0)},
    {L"Misty Rose", RGB(0xFF, 0xE4, 0xE1)},
    {L"Orange", RGB(0xFF, 0xA5, 0x00)},
    {L"Light Gray", RGB(0xD3, 0xD3, 0xD3)},
    {L"Dodger Blue", RGB(0x1E, 0x90, 0xFF)},
    {L"Lavender", RGB(0xE6, 0xE6, 0xFA)},
    {L"Orchid", RGB(0xDA, 0x70, 0xD6)},
    {L"Dark Goldenrod", RGB(0xB8, 0x86, 0x0B)},
    {L"Tomato", RGB(0xFF, 0x63, 0x47)},
    {L"Bisque", RGB(0xFF, 0xE4, 0xC4)},
    {L"Old Lace", RGB(0xFD, 0xF5, 0xE6)},
    {L"Lime", RGB(0x00, 0xFF, 0x00)},
    {L"Forest Green", RGB(0x22, 0x8B, 0x22)},
    {L"Light Blue", RGB(0xAD, 0xD8, 0xE6)},
    {L"Aquamarine", RGB(0x7F, 0xFF, 0xD4)},
    {L"Papaya Whip", RGB(0xFF, 0xEF, 0xD5)},
    {L"Gold", RGB(0xFF, 0xD7, 0x00)},
    {L"Gainsboro", RGB(0xDC, 0xDC, 0xDC)},
    {L"Deep Sky Blue", RGB(0x00, 0xBF, 0xFF)},
    {L"Alice Blue", RGB(0xF0, 0xF8, 0xFF)},
    {L"Violet", RGB(0xEE, 0x82, 0xEE)},
    {L"Goldenrod", RGB(0xDA, 0xA5, 0x20)},
    {L"Coral", RGB(0xFF, 0x7F, 0x50)},
    {L"Blanched Almond", RGB(0xFF, 0xEB, 0xCD)},
    {L"Linen", RGB(0xFA, 0xF0, 0xE6)},
    {L"Lawn Green", RGB(0x7C, 0xFC, 0x00)},
    {L"Dark Sea Green", RGB(0x8F, 0xBC, 0x8F)},
    {L"Powder Blue", RGB(0xB0, 0xE0, 0xE6)},
    {L"Pale Turquoise", RGB(0xAF, 0xEE, 0xEE)},
    {L"Lavender Blush", RGB(0xFF, 0xF0, 0xF5)},
    {L"Yellow", RGB(0xFF, 0xFF, 0x00)},
    {L"White Smoke", RGB(0xF5, 0xF5, 0xF5)},
    {L"Light Sky Blue", RGB(0x87, 0xCE, 0xFA)},
    {L"Honeydew", RGB(0xF0, 0xFF, 0xF0)},
    {L"Plum", RGB(0xDD, 0xA0, 0xDD)},
    {L"Dark Orange", RGB(0xFF, 0x8C, 0x00)},
    {L"Salmon", RGB(0xFA, 0x80, 0x72)},
    {L"Cornsilk", RGB(0xFF, 0xF8, 0xDC)},
    {L"Snow", RGB(0xFF, 0xFA, 0xFA)},
    {L"Chartreuse", RGB(0x7F, 0xFF, 0x00)},
    {L"Yellow Green", RGB(0x9A, 0xCD, 0x32)},
    {L"Light Cyan", RGB(0xE0, 0xFF, 0xFF)},
    {L"Aqua", RGB(0x00, 0xFE, 0xFE)},
    {L"Floral White", RGB(0xFF, 0xFA, 0xF0)},
    {L"Antique White", RGB(0xFA, 0xEB, 0xD7)},
    {L"White", RGB(0xFF, 0xFF, 0xFF)},
    {L"Sky Blue", RGB(0x87, 0xCE, 0xEB)},
    {L"Mint Cream", RGB(0xF5, 0xFF, 0xFA)},
    {L"Pink", RGB(0xFF, 0xC0, 0xCB)},
    {L"Sandy Brown", RGB(0xF4, 0xA4, 0x60)},
    {L"Light Salmon", RGB(0xFF, 0xA0, 0x7A)},
    {L"Beige", RGB(0xF5, 0xF5, 0xDC)},
    {L"Ghost White", RGB(0xF8, 0xF8, 0xFF)},
    {L"Green Yellow", RGB(0xAD, 0xFF, 0x2F)},
    {L"Medium Spring Green", RGB(0x00, 0xFA, 0x9A)},
    {L"Azure", RGB(0xF0, 0xFF, 0xFF)},
    {L"Cyan", RGB(0x00, 0xFF, 0xFF)},
    {L"Ivory", RGB(0xFF, 0xFF, 0xF0)},
    {L"Sea Shell", RGB(0xFF, 0xF5, 0xEE)},
};

// Create registers the window class under this name and the destructor unregisters it, so both
// must use the same name and the same module.
const wchar_t kClassName[] = L"TabulonColorPopup";
// A COLORREF keeps red in its lowest byte, so 0x00C2F1FC is red FC, green F1, blue C2, a pale
// yellow, and the frame below is red F2, green 95, blue 36, an orange.
const COLORREF kHighlightFill = 0x00C2F1FC;
const COLORREF kHighlightFrame = 0x003695F2;

// The size that the message font's metrics are asked with: the structure without the padded border
// width that later systems added, which every system accepts.
const UINT kNonClientMetricsSize = 500;

// The popup's current object, for the thread's message hook; there is one popup at a time.
CColorPopup* g_activePopup = nullptr;

// Finds the module that contains this very function, which in a DLL is the DLL and not the host's
// executable. The window class has to belong to that module. The reference count is left alone, so
// the handle needs no FreeLibrary.
HINSTANCE CodeModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CodeModule), &module);
    return module;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point, so the line covers exactly `length` pixels, from x to x +
// length - 1. The old pen goes back before the new one is deleted, because GDI does not delete an
// object that is still selected.
void HorizontalLine(HDC dc, int x, int y, int length, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + length, y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// An index outside the table, such as the value for no entry, gives CLR_INVALID instead of reading
// past the array.
COLORREF CColorPopup::ColorAt(int entry)
{
    return entry >= 0 && entry < kColorCount ? kColors[entry].color : CLR_INVALID;
}

const wchar_t* CColorPopup::NameAt(int entry)
{
    return entry >= 0 && entry < kColorCount ? kColors[entry].name : L"";
}

// The popup is created on the heap and from then on frees itself when its window is destroyed. The
// caller must not delete the returned pointer, nor use it after the end message. Null means that
// no window came up and that no end message will follow.
CColorPopup* CColorPopup::Open(POINT topLeft, COLORREF initialColor, HWND owner, const std::wstring& text)
{
    auto* popup = new CColorPopup(initialColor, owner, text);
    if (!popup->Create(topLeft))
    {
        delete popup;
        return nullptr;
    }
    return popup;
}

CColorPopup::CColorPopup(COLORREF initialColor, HWND owner, const std::wstring& text)
    : m_hOwner(owner), m_crInitial(initialColor), m_crSelected(initialColor), m_strText(text)
{
}

// Usually runs from WM_NCDESTROY, after the window has gone. It also runs for a popup whose
// creation failed, so each handle is tested before it is released.
CColorPopup::~CColorPopup()
{
    // A newer popup may have taken this place already; its pointer must stay.
    if (g_activePopup == this)
        g_activePopup = nullptr;
    if (m_hHook != nullptr)
        UnhookWindowsHookEx(m_hHook);
    // The tooltip is owned by the popup, and Windows destroys owned windows along with their
    // owner, so the handle may be stale by now.
    if (m_hToolTip != nullptr && IsWindow(m_hToolTip))
        DestroyWindow(m_hToolTip);
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    if (m_hPalette != nullptr)
        DeleteObject(m_hPalette);
    // Fails while another popup still uses the class, which is fine; unregistering keeps a class of an
    // unloaded DLL from outliving its window procedure.
    UnregisterClassW(kClassName, CodeModule());
}

// Prepares the sizes, font, palette and class before the window exists, because the layout and the
// tooltips depend on them. Returns false just when the window cannot be created; a missing font,
// palette, tooltip or hook is tolerated.
bool CColorPopup::Create(POINT topLeft)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    m_nMargin = GetSystemMetrics(SM_CXEDGE);
    // A cell is 18 pixels at 96 dpi and 27 at 144 dpi. The lower bound leaves a swatch of at least
    // 5 pixels: with a margin of 2 the cell is at least 11, and DrawCell takes 3 off each side.
    m_nCell = std::max(dpi * 18 / 96, 2 * m_nMargin + 7);

    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = kNonClientMetricsSize;
    // If the query fails there is no font of its own, and both the measuring and the drawing fall
    // back on the stock GUI font.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        m_hFont = CreateFontIndirectW(&metrics.lfMessageFont);

    // LOGPALETTE already contains one entry, so room is added for the other 139.
    std::vector<BYTE> paletteBytes(sizeof(LOGPALETTE) + (kColorCount - 1) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = kColorCount;
    for (int i = 0; i < kColorCount; ++i)
        palette->palPalEntry[i] = {GetRValue(kColors[i].color), GetGValue(kColors[i].color), GetBValue(kColors[i].color), 0};
    m_hPalette = CreatePalette(palette);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    // CS_CLASSDC gives the windows of this class one shared device context that keeps its settings
    // between uses. That is one more reason why the drawing functions put back each object, mode
    // and colour they change.
    windowClass.style = CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowThunk;
    windowClass.hInstance = CodeModule();
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    // Already registered by an open popup: the registration fails and the class is used as it is.
    RegisterClassExW(&windowClass);

    // `this` travels as the creation parameter, from which WindowThunk picks it up in WM_NCCREATE.
    // The size of 100 by 100 is provisional; Layout sets the real one.
    if (CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_VISIBLE, topLeft.x, topLeft.y, 100, 100, m_hOwner,
                        nullptr, CodeModule(), this) == nullptr)
        return false;
    // From here on the window's end frees the object; a creation that failed leaves that to Open.
    m_bFreesItself = true;

    Layout(topLeft);
    AddToolTips();
    // A colour that is not in the table marks the text entry as the chosen one.
    m_nChosenEntry = FindColor(m_crInitial);
    // With the capture held, mouse moves and the button's release reach the popup even when the
    // pointer is outside it. This is how a click elsewhere closes it.
    SetCapture(m_hWnd);
    g_activePopup = this;
    // The hook covers this thread alone, and for a procedure in the same process the module
    // argument is null. It is needed because the popup has no message loop of its own in which to
    // see messages before they are dispatched.
    m_hHook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    return true;
}

// Computes the text area in client coordinates and the window in screen coordinates. With a margin
// of 2, cells of 18 and a text of 80 by 15, the grid is 256 by 184, the text area runs from (2,
// 184) to (254, 211), and the window is 256 by 215. A text wider than the grid widens the window
// but not the cells.
void CColorPopup::Layout(POINT topLeft)
{
    SIZE textSize = {};
    HDC dc = GetDC(m_hWnd);
    // Must be the font that DrawMoreColors selects, or the measured width would not fit the drawn
    // text.
    HGDIOBJ oldFont = SelectObject(dc, m_hFont != nullptr ? m_hFont : GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32W(dc, m_strText.c_str(), (int)m_strText.size(), &textSize);
    SelectObject(dc, oldFont);
    ReleaseDC(m_hWnd, dc);

    const int textWidth = textSize.cx + 2 * m_nMargin;
    const int textHeight = textSize.cy + 4 * m_nMargin + 2;
    const int gridWidth = 2 * m_nMargin + kColumns * m_nCell;
    const int gridHeight = 2 * m_nMargin + kRows * m_nCell;
    const int width = std::max(gridWidth, textWidth);
    const int height = gridHeight + 3 * m_nMargin + textHeight;
    m_rcText = {m_nMargin, gridHeight, width - m_nMargin, gridHeight + m_nMargin + textHeight};
    m_rcWindow = {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};

    // The right edge is corrected before the left, so a popup wider than the screen keeps its left
    // edge visible.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (m_rcWindow.right > screenWidth)
        OffsetRect(&m_rcWindow, screenWidth - m_rcWindow.right, 0);
    if (m_rcWindow.left < 0)
        OffsetRect(&m_rcWindow, -m_rcWindow.left, 0);
    if (m_rcWindow.bottom > screenHeight)
    {
        // Above the picker instead, its bottom at the picker's top.
        RECT owner = {};
        // This relies on topLeft.y being the owner's bottom, as the picker passes it. With an
        // owner from 1000 to 1024, a popup 215 high and a screen of 1080, the top moves from 1024
        // up by 239 to 785, and the bottom lands on 1000.
        GetWindowRect(m_hOwner, &owner);
        OffsetRect(&m_rcWindow, 0, -(height + (owner.bottom - owner.top)));
    }
    SetWindowPos(m_hWnd, nullptr, m_rcWindow.left, m_rcWindow.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Adds one tool per cell, with the colour's name as its text. It needs the margin and cell size
// that Create has set. Without a tooltip control the popup works on, just without the names.
void CColorPopup::AddToolTips()
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    m_hToolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, CodeModule(), nullptr);
    if (m_hToolTip == nullptr)
        return;
    for (int i = 0; i < kColorCount; ++i)
    {
        // Every tool has the id 1: the control tells them apart by their rectangles.
        TTTOOLINFOW tool = {};
        // The size without the structure's last, reserved field, which older releases of the
        // common controls library accept as well.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = m_hWnd;
        tool.uId = 1;
        tool.rect = GetCellRect(i);
        tool.lpszText = const_cast<LPWSTR>(kColors[i].name);
        SendMessageW(m_hToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// The match is exact. Fuchsia and Aqua are stored one step below full intensity (FE instead of
// FF), which keeps them apart from Magenta and Cyan: pure FF, 00, FF finds Magenta.
int CColorPopup::FindColor(COLORREF color)
{
    for (int i = 0; i < kColorCount; ++i)
        if (kColors[i].color == color)
            return i;
    return kMoreColorsEntry;
}

// In client coordinates. With a margin of 2 and cells of 18, entry 15 (Navy) is column 1 of row 1
// and covers (20, 20) to (38, 38). Painting and tooltips both use this, and HitTest must stay its
// inverse.
RECT CColorPopup::GetCellRect(int entry) const
{
    const int left = m_nMargin + (entry % kColumns) * m_nCell;
    const int top = m_nMargin + (entry / kColumns) * m_nCell;
    return RECT{left, top, left + m_nCell, top + m_nCell};
}

// Leads from the window to its object through the window's user data. A message that arrives
// before WM_NCCREATE, or after WM_NCDESTROY has cleared the pointer, finds no object and gets the
// default handling.
LRESULT CALLBACK CColorPopup::WindowThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* created = reinterpret_cast<CColorPopup*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here because WindowProc uses m_hWnd for messages that arrive while CreateWindowExW
        // is still running.
        created->m_hWnd = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<CColorPopup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // A C++ exception must not travel through the system code that called this procedure. The
    // handler uses the `window` argument and not the object, which may have been deleted by then.
    try
    {
        return self->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// PM_REMOVE means the message is really being taken from the queue. Acting on a mere peek as well
// would handle the same message twice.
LRESULT CALLBACK CColorPopup::GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == PM_REMOVE && g_activePopup != nullptr)
    {
        // The messages of the popup and of the windows it owns pass here before they are dispatched,
        // whoever runs the message loop.
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        // GetParent gives the parent of a child window and the owner of a popup, so the walk
        // climbs from a tooltip or a dialog control to the popup. Messages for unrelated windows
        // end the walk at null.
        for (HWND window = message.hwnd; window != nullptr; window = GetParent(window))
            if (window == g_activePopup->m_hWnd)
            {
                g_activePopup->PreTranslateMessage(message);
                break;
            }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CColorPopup::PreTranslateMessage(const MSG& message)
{
    // The colour dialog, owned by the popup, runs its own loop and keeps the mouse to itself.
    if (m_bDialogOpen)
        return;
    // The tools were added without the flag that lets the tooltip watch the window itself, so it
    // learns of mouse moves just through this relay.
    if (m_hToolTip != nullptr)
        SendMessageW(m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
    // The capture can be lost while the popup stays open, for instance to another window. Taking
    // it back with the next message keeps clicks outside the popup noticeable.
    if (GetCapture() != m_hWnd)
        SetCapture(m_hWnd);
}

// Several cases can end in EndSelection, which destroys the window and with it this object. After
// such a call a case must return without touching a member.
LRESULT CColorPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_MOUSEMOVE:
        // While the mouse is captured the coordinates can be negative, so the words are read as
        // signed: 0xFFFB is -5 and not 65531.
        OnMouseMove(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        return 0;
    case WM_LBUTTONUP:
    {
        DefWindowProcW(m_hWnd, message, wParam, lParam);
        // The message's own position is in client coordinates, whereas m_rcWindow is in screen
        // coordinates, as GetMessagePos is. Releasing the button inside the popup accepts the
        // current selection; outside, it cancels.
        const DWORD position = GetMessagePos();
        const POINT point = {(short)LOWORD(position), (short)HIWORD(position)};
        EndSelection(PtInRect(&m_rcWindow, point) != FALSE);
        return 0;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_KILLFOCUS:
        DefWindowProcW(m_hWnd, message, wParam, lParam);
        ReleaseCapture();
        return 0;
    case WM_ACTIVATEAPP:
        // When the user switches to another application the popup closes as if cancelled.
        if (!wParam)
            EndSelection(false);
        return 0;
    case WM_QUERYNEWPALETTE:
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return DefWindowProcW(m_hWnd, message, wParam, lParam);
    case WM_PALETTECHANGED:
        DefWindowProcW(m_hWnd, message, wParam, lParam);
        // wParam names the window that changed the palette. Repainting after a change of its own
        // would realize the palette again and could go on without end.
        if ((HWND)wParam != m_hWnd)
            InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
    // The last message the window receives. The default handling comes first, while the handle is
    // still valid, then the link to the object is cut, then the object is freed. If creation
    // failed, m_bFreesItself is still false and Open does the deleting, which prevents a double
    // delete.
    case WM_NCDESTROY:
    {
        DefWindowProcW(m_hWnd, message, wParam, lParam);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        if (m_bFreesItself)
            delete this;
        return 0;
    }
    default:
        return DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
}

// The arrows move through a ring made of the 140 cells and the text entry. With no hot entry, each
// arrow first goes to the text entry; from there Right and Down lead to cell 0, Left and Up to
// cell 139.
void CColorPopup::OnKeyDown(WPARAM key)
{
    const int last = kColorCount - 1;
    int entry = m_nHotEntry;
    switch (key)
    {
    case VK_RETURN:
    case VK_SPACE:
        // With no hot entry this returns the initial colour as accepted; on the text entry it
        // opens the colour dialog. The object may be gone afterwards, so the default handling is
        // skipped.
        EndSelection(true);
        return;
    case VK_ESCAPE:
        m_crSelected = m_crInitial;
        EndSelection(false);
        return;
    case VK_RIGHT:
        entry = m_nHotEntry == kNoEntry ? kMoreColorsEntry
              : m_nHotEntry == kMoreColorsEntry ? 0
              : m_nHotEntry == last ? kMoreColorsEntry : m_nHotEntry + 1;
        break;
    case VK_LEFT:
        entry = m_nHotEntry == kNoEntry ? kMoreColorsEntry
              : m_nHotEntry == kMoreColorsEntry ? last
              : m_nHotEntry == 0 ? kMoreColorsEntry : m_nHotEntry - 1;
        break;
    case VK_DOWN:
        // Down from 125 gives 139, still a cell; from 130 it would give 144, past the last cell,
        // and goes to the text entry instead.
        entry = m_nHotEntry == kNoEntry ? kMoreColorsEntry
              : m_nHotEntry == kMoreColorsEntry ? 0
              : m_nHotEntry + kColumns > last ? kMoreColorsEntry : m_nHotEntry + kColumns;
        break;
    case VK_UP:
        entry = m_nHotEntry == kNoEntry ? kMoreColorsEntry
              : m_nHotEntry == kMoreColorsEntry ? last
              : m_nHotEntry < kColumns ? kMoreColorsEntry : m_nHotEntry - kColumns;
        break;
    default:
        DefWindowProcW(m_hWnd, WM_KEYDOWN, key, 0);
        return;
    }
    ChangeHotEntry(entry);
    DefWindowProcW(m_hWnd, WM_KEYDOWN, key, 0);
}

// With a margin of 2 and cells of 18, the point (21, 5) becomes (19, 3), column 1 of row 0, so
// entry 1. The point (0, 0) becomes (-2, -2), which divides to 0 and 0, so entry 0. The space
// beside the grid in a widened window belongs to no entry.
int CColorPopup::HitTest(POINT point) const
{
    // The point is taken relative to the grid's corner, which also shifts the text entry's area by the
    // margin; division truncates toward zero, so the top and left margins belong to the first cells.
    const POINT shifted = {point.x - m_nMargin, point.y - m_nMargin};
    if (PtInRect(&m_rcText, shifted))
        return kMoreColorsEntry;
    const int column = shifted.x / m_nCell;
    const int row = shifted.y / m_nCell;
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return kNoEntry;
    const int entry = row * kColumns + column;
    return entry < kColorCount ? entry : kNoEntry;
}

// Moving off the entries leaves the last one hot, so releasing the button on the popup's border
// still picks it. Moves within one entry neither redraw nor notify the owner.
void CColorPopup::OnMouseMove(POINT point)
{
    const int entry = HitTest(point);
    if (entry != kNoEntry && entry != m_nHotEntry)
        ChangeHotEntry(entry);
}

// Draws the two affected entries directly instead of invalidating the window, then tells the owner
// which colour is being browsed. The picker passes that on to its parent and keeps its own colour.
void CColorPopup::ChangeHotEntry(int entry)
{
    HDC dc = GetDC(m_hWnd);
    if (m_nHotEntry != kNoEntry)
    {
        const int previous = m_nHotEntry;
        // Cleared before the old entry is drawn, so that it is drawn as one that is no longer hot.
        m_nHotEntry = kNoEntry;
        DrawEntry(dc, previous);
    }
    m_nHotEntry = entry;
    DrawEntry(dc, entry);
    ReleaseDC(m_hWnd, dc);

    if (entry >= 0)
    {
        m_crSelected = kColors[entry].color;
        SendMessageW(m_hOwner, PICKER_SELCHANGE, (WPARAM)m_crSelected, 0);
    }
    else if (entry == kMoreColorsEntry)
    {
        // The text entry stands for no colour yet, so the owner is shown the initial one again.
        // m_crSelected stays as it was; EndSelection replaces it with the dialog's result or the
        // initial colour.
        SendMessageW(m_hOwner, PICKER_SELCHANGE, (WPARAM)m_crInitial, 0);
    }
}

// Settles the final colour, sends the owner one end message and destroys the window, which frees
// this object. It can be entered again: the running colour dialog dispatches messages, so a switch
// to another application calls it with false while the first call still waits in ChooseColorW.
void CColorPopup::EndSelection(bool ok)
{
    // Releasing the capture and destroying the window can send further messages here; once the end
    // is settled they must not report it again.
    if (m_bEnded)
        return;
    // Done before the dialog opens, since a popup that kept the capture would take the dialog's
    // mouse input.
    ReleaseCapture();
    if (ok && m_nHotEntry == kMoreColorsEntry && !m_bDialogOpen)
    {
        m_bDialogOpen = true;
        // Static, so the custom colours the user mixes are still there when the next popup opens
        // the dialog, for as long as the module stays loaded.
        static COLORREF customColors[16] = {};
        CHOOSECOLORW dialog = {};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = m_hWnd;
        dialog.rgbResult = m_crInitial;
        dialog.lpCustColors = customColors;
        // CC_RGBINIT makes the dialog open on the initial colour.
        dialog.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
        // A dialog that is cancelled or cannot open turns the acceptance into a cancellation, and
        // the initial colour is restored below.
        if (ChooseColorW(&dialog))
            m_crSelected = dialog.rgbResult;
        else
            ok = false;
        m_bDialogOpen = false;
    }
    if (!ok)
        m_crSelected = m_crInitial;
    // The call that opened the dialog has cleared the flag by now, so a set flag means this call
    // came in while the dialog was running.
    const bool nested = m_bDialogOpen;
    if (nested)
    {
        // The owner hears of an end during the dialog once; the dialog's own end follows it.
        if (m_bNestedEnded)
            return;
        m_bNestedEnded = true;
    }
    else
    {
        m_bEnded = true;
    }
    // Sent before the window is destroyed, because the owner handle and the colour are members of
    // the object that goes with it.
    SendMessageW(m_hOwner, ok ? PICKER_SELENDOK : PICKER_SELENDCANCEL, (WPARAM)m_crSelected, 0);
    // An end that comes while the colour dialog runs leaves the window to the end that follows it.
    if (!nested)
        DestroyWindow(m_hWnd);
}

// Draws everything into a bitmap in memory and copies it in one step, so the background never
// shows between the cells as flicker. The frame comes last, on top of the rest.
void CColorPopup::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);

    FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
    for (int i = 0; i < kColorCount; ++i)
        DrawCell(memory, i);
    DrawMoreColors(memory);
    FrameRect(memory, &client, GetSysColorBrush(COLOR_BTNSHADOW));

    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    // The bitmap has to be deselected before it can be deleted.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(m_hWnd, &paint);
}

// The value for no entry matches neither branch and draws nothing.
void CColorPopup::DrawEntry(HDC dc, int entry)
{
    if (entry >= 0 && entry < kColorCount)
        DrawCell(dc, entry);
    else if (entry == kMoreColorsEntry)
        DrawMoreColors(dc);
}

// Serves both the full paint, into the memory bitmap, and ChangeHotEntry, straight onto the
// window. It therefore repaints the whole cell, including the background, and leaves the device
// context as it found it.
void CColorPopup::DrawCell(HDC dc, int entry)
{
    HPALETTE oldPalette = nullptr;
    // A palette matters just on displays with a limited colour table; elsewhere the step is
    // skipped and oldPalette stays null.
    const bool paletted = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    if (paletted && m_hPalette != nullptr)
    {
        oldPalette = SelectPalette(dc, m_hPalette, FALSE);
        RealizePalette(dc);
    }

    const RECT cell = GetCellRect(entry);
    const bool highlighted = IsHighlighted(entry);
    if (highlighted)
    {
        FillSolid(dc, cell, kHighlightFill);
        FrameSolid(dc, cell, kHighlightFrame);
    }
    else
    {
        // Wipes out the fill and frame of an earlier highlight.
        FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
    }

    RECT swatch = cell;
    // With a margin of 2 the swatch is inset by 3 on each side, 12 pixels in a cell of 18, which
    // leaves a visible band for the highlight.
    InflateRect(&swatch, -(m_nMargin + 1), -(m_nMargin + 1));
    const COLORREF color = kColors[entry].color;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // PALETTERGB asks for the closest colour of the selected palette; on a display without one it
    // acts like a plain RGB value.
    HBRUSH brush = CreateSolidBrush(PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);

    if (oldPalette != nullptr)
        SelectPalette(dc, oldPalette, FALSE);
}

// Draws the separator and the text entry below it. With a text area from (2, 184) to (254, 211)
// and a margin of 2, the separator takes rows 184 and 185, and the highlight runs from (3, 189) to
// (253, 210).
void CColorPopup::DrawMoreColors(HDC dc)
{
    const RECT& text = m_rcText;
    RECT below = text;
    below.top += 2 * m_nMargin;
    FillRect(dc, &below, GetSysColorBrush(COLOR_WINDOW));

    const int lineLength = (text.right - text.left) - 4 * m_nMargin;
    // A dark line directly above a light one looks like an engraved groove. Both start two margins
    // in and end two margins before the right edge.
    HorizontalLine(dc, text.left + 2 * m_nMargin, text.top, lineLength, GetSysColor(COLOR_BTNSHADOW));
    HorizontalLine(dc, text.left + 2 * m_nMargin, text.top + 1, lineLength, GetSysColor(COLOR_BTNHIGHLIGHT));

    RECT face = below;
    InflateRect(&face, -1, -1);
    if (IsHighlighted(kMoreColorsEntry))
    {
        FillSolid(dc, face, kHighlightFill);
        FrameSolid(dc, face, kHighlightFrame);
    }
    else
    {
        FillRect(dc, &face, GetSysColorBrush(COLOR_WINDOW));
    }

    HGDIOBJ oldFont = SelectObject(dc, m_hFont != nullptr ? m_hFont : GetStockObject(DEFAULT_GUI_FONT));
    // Transparent, so that the text does not cover the highlight with a box in the background
    // colour.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, m_strText.c_str(), (int)m_strText.size(), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
