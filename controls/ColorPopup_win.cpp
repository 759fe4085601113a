// The colour popup's window: painting, pointer and keyboard browsing, the colour dialog and the end.
#include "ColorPopup.h"

#include <commdlg.h>

#include <optional>
#include <vector>

#include "PickerMessages.h"

namespace {

// Runs one popup from Open until it frees itself. Create sets the message hook, prepares font and
// palette, makes the window, lays it out and takes the mouse capture. Pointer and arrow keys then
// lead to ChangeHotEntry, which redraws the two entries concerned and tells the owner.
// EndSelection reports the outcome and destroys the window, whose final message deletes the
// object. The static hook reaches the object through g_activePopup, and m_state decides who frees
// it and which ends still count.
const wchar_t kClassName[] = L"TabulonColorPopup";
// COLORREF puts red in the lowest byte: this is red FC, green F1, blue C2, a pale yellow, and the
// frame is red F2, green 95, blue 36, an orange.
const COLORREF kHighlightFill = 0x00C2F1FC;
const COLORREF kHighlightFrame = 0x003695F2;

// The size that the message font's metrics are asked with: the structure without the padded border
// width that later systems added, which every system accepts.
const UINT kNonClientMetricsSize = 500;

// The popup's current object, for the thread's message hook; there is one popup at a time.
CColorPopup* g_activePopup = nullptr;

RECT ToRect(const popup::Rect& rect)
{
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

// The work area (the monitor less its task bars) of the monitor that the picker's rectangle lies on, or most of
// it; the whole primary screen when the system tells none.
popup::Rect WorkAreaOf(const RECT& picker)
{
    MONITORINFO info = {};
    // GetMonitorInfoW fails unless the size is filled in first.
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(&picker, MONITOR_DEFAULTTONEAREST), &info))
        return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    pv::CBrush brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color)
{
    pv::CBrush brush(CreateSolidBrush(color));
    FrameRect(dc, &rect, brush);
}

void HorizontalLine(HDC dc, int x, int y, int length, COLORREF color)
{
    pv::CPen pen(CreatePen(PS_SOLID, 1, color));
    pv::CSelectObject selected(dc, pen);
    MoveToEx(dc, x, y, nullptr);
    // LineTo leaves out its end point, so exactly `length` pixels are drawn, from x to x + length
    // - 1.
    LineTo(dc, x + length, y);
}

} // namespace

COLORREF CColorPopup::ColorAt(int entry)
{
    // The negative values kNoEntry and kMoreColorsEntry fail the range check too, so they never
    // index the table.
    return entry >= 0 && entry < kColorCount ? palette::kColors[entry].color : CLR_INVALID;
}

const wchar_t* CColorPopup::NameAt(int entry)
{
    return entry >= 0 && entry < kColorCount ? palette::kColors[entry].name : L"";
}

// A caller must not keep the returned pointer past the end message, because the popup deletes
// itself. A failed Create leaves the state at Opening, in which OnFinalMessage does not delete, so
// the delete here is the only one.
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

// The selected colour starts as the initial one, so confirming before any entry was hot reports
// the colour unchanged.
CColorPopup::CColorPopup(COLORREF initialColor, HWND owner, const std::wstring& text)
    : m_hOwner(owner), m_crInitial(initialColor), m_crSelected(initialColor), m_strText(text)
{
}

CColorPopup::~CColorPopup()
{
    // Clears the pointer only when it is this popup's own; one that failed to open must not unhook
    // another.
    if (g_activePopup == this)
        g_activePopup = nullptr;
}

bool CColorPopup::Create(POINT topLeft)
{
    // Without the hook the popup would lose the mouse to the first window that takes it, and its tooltips
    // would never show: no popup then.
    if (!m_hook.Set(GetMessageHook))
        return false;

    int dpi = 96;
    {
        pv::CWindowDC screen(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSX);
    }
    const int margin = GetSystemMetrics(SM_CXEDGE);
    // Only cell and margin are set here; Layout computes the rest from them. With a margin of 2, a
    // cell is max(18, 11) = 18 pixels at 96 dots per inch and 27 at 144.
    m_layout.cell = popup::CellSize(dpi, margin);
    m_layout.margin = margin;

    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = kNonClientMetricsSize;
    // When the system gives no metrics, m_font stays empty and TextFont falls back to a stock
    // font.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        m_font.Reset(CreateFontIndirectW(&metrics.lfMessageFont));

    // LOGPALETTE already holds one entry, so room for 139 more is added: 8 + 139 * 4 = 564 bytes.
    std::vector<BYTE> paletteBytes(sizeof(LOGPALETTE) + (kColorCount - 1) * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = kColorCount;
    for (int i = 0; i < kColorCount; ++i)
    {
        const COLORREF color = palette::kColors[i].color;
        logPalette->palPalEntry[i] = {GetRValue(color), GetGValue(color), GetBValue(color), 0};
    }
    m_palette.Reset(CreatePalette(logPalette));

    // A provisional size: the text can be measured only once the window exists, and Layout then
    // sets the real rectangle.
    const RECT initial = {topLeft.x, topLeft.y, topLeft.x + 100, topLeft.y + 100};
    if (!CClassWindow::Create(kClassName, CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW,
                              reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), WS_POPUP | WS_VISIBLE, initial, m_hOwner))
        return false;
    // From here on the window's end deletes the object, so no failure return may follow this line,
    // or Open would delete it a second time.
    m_state = State::Browsing;

    Layout(topLeft);
    AddToolTips();
    m_nChosenEntry = popup::ChosenEntry(m_crInitial);
    // With the capture, a button release outside the popup arrives here as well and can cancel it.
    SetCapture(m_hWnd);
    g_activePopup = this;
    return true;
}

// Measures the text in the font it is drawn with, then sizes and places the window. With margin 2,
// cell 18 and a text of 80 by 15, the grid is 256 by 184, the window 256 by 215 and the text area
// runs from (2, 184) to (254, 211).
void CColorPopup::Layout(POINT topLeft)
{
    SIZE textSize = {};
    {
        pv::CWindowDC dc(m_hWnd);
        pv::CSelectObject font(dc, TextFont());
        GetTextExtentPoint32W(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &textSize);
    }
    m_layout = popup::MakeLayout(m_layout.cell, m_layout.margin, textSize.cx, textSize.cy);
    m_rcText = ToRect(m_layout.text);

    RECT owner = {};
    GetWindowRect(m_hOwner, &owner);
    // The owner's height lets Place move the popup above it. A popup 215 high at y 1000, with a
    // work area ending at 1040 and a picker 20 high, moves up by 235 and ends at 980, the picker's
    // top.
    m_rcWindow = ToRect(popup::Place({topLeft.x, topLeft.y}, m_layout.width, m_layout.height, WorkAreaOf(owner),
                                     owner.bottom - owner.top));
    SetWindowPos(m_hWnd, nullptr, m_rcWindow.left, m_rcWindow.top, m_layout.width, m_layout.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Needs the finished layout for the cell rectangles. If the control cannot be made, the popup
// works on without tooltips.
void CColorPopup::AddToolTips()
{
    if (!m_toolTip.Create(m_hWnd))
        return;
    // Every tool has the id 1: the control tells them apart by their rectangles. The popup relays the
    // mouse messages itself (PreTranslateMessage).
    for (int i = 0; i < kColorCount; ++i)
        m_toolTip.AddTool(m_hWnd, 1, GetCellRect(i), palette::kColors[i].name, 0);
}

RECT CColorPopup::GetCellRect(int entry) const
{
    // Meant for cells 0 to 139 only. With margin 2 and cell 18, entry 15 is column 1, row 1: (20,
    // 20) to (38, 38).
    return ToRect(m_layout.CellRect(entry));
}

LRESULT CALLBACK CColorPopup::GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    // PM_REMOVE limits this to messages being taken off the queue; one that is only peeked at
    // would otherwise be relayed twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && g_activePopup != nullptr)
    {
        // The messages of the popup and of the windows it owns pass here before they are dispatched,
        // whoever runs the message loop.
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        // For an owned popup window GetParent gives the owner, so the walk also climbs from such
        // windows to the popup.
        for (HWND window = message.hwnd; window != nullptr; window = ::GetParent(window))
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
    if (IsChoosing())
        return;
    if (m_toolTip.GetHwnd() != nullptr)
        m_toolTip.RelayEvent(message);
    // Takes the capture back if another window got it, or if losing the focus released it.
    if (GetCapture() != m_hWnd)
        SetCapture(m_hWnd);
}

LRESULT CColorPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_MOUSEMOVE:
        // Under capture the pointer may be left of or above the window; the signed casts keep
        // 0xFFFB as -5 instead of 65531.
        OnMouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP:
    {
        DefWindowProc(message, wParam, lParam);
        // The message's own point is in client coordinates, while m_rcWindow is in screen
        // coordinates, as GetMessagePos is.
        const DWORD position = GetMessagePos();
        const POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
        // The object may be deleted when EndSelection returns, so no member may be used after it.
        EndSelection(PtInRect(&m_rcWindow, point) != FALSE);
        return 0;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_KILLFOCUS:
        DefWindowProc(message, wParam, lParam);
        ReleaseCapture();
        return 0;
    case WM_ACTIVATEAPP:
        if (!wParam)
            EndSelection(false);
        return 0;
    case WM_QUERYNEWPALETTE:
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return DefWindowProc(message, wParam, lParam);
    case WM_PALETTECHANGED:
        DefWindowProc(message, wParam, lParam);
        // Repainting for a palette change the popup made itself could set off the next change,
        // without end.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd)
            InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void CColorPopup::OnFinalMessage()
{
    // A window that failed while it was being made leaves the object to Open.
    if (m_state != State::Opening)
        delete this;
}

void CColorPopup::OnKeyDown(WPARAM key)
{
    popup::Arrow arrow;
    switch (key)
    {
    case VK_RETURN:
    case VK_SPACE:
        EndSelection(true);
        return;
    case VK_ESCAPE:
        m_crSelected = m_crInitial;
        EndSelection(false);
        return;
    case VK_RIGHT:
        arrow = popup::Arrow::Right;
        break;
    case VK_LEFT:
        arrow = popup::Arrow::Left;
        break;
    case VK_DOWN:
        arrow = popup::Arrow::Down;
        break;
    case VK_UP:
        arrow = popup::Arrow::Up;
        break;
    default:
        DefWindowProc(WM_KEYDOWN, key, 0);
        return;
    }
    // From cell 130, Down would give 144, past 139, so it leads to the text entry; another Down
    // leads to cell 0.
    ChangeHotEntry(popup::Move(m_nHotEntry, arrow));
    DefWindowProc(WM_KEYDOWN, key, 0);
}

void CColorPopup::OnMouseMove(POINT point)
{
    const int entry = m_layout.HitTest({point.x, point.y});
    // A point on no entry keeps the last hot one, and moves within the same entry cause no redraw
    // or message.
    if (entry != kNoEntry && entry != m_nHotEntry)
        ChangeHotEntry(entry);
}

void CColorPopup::ChangeHotEntry(int entry)
{
    {
        pv::CWindowDC dc(m_hWnd);
        if (m_nHotEntry != kNoEntry)
        {
            const int previous = m_nHotEntry;
            // DrawEntry asks IsHighlighted, so the hot entry is cleared first; otherwise the old
            // one would be drawn highlighted again. The chosen entry keeps its highlight.
            m_nHotEntry = kNoEntry;
            DrawEntry(dc, previous);
        }
        m_nHotEntry = entry;
        DrawEntry(dc, entry);
    }

    if (entry >= 0)
    {
        m_crSelected = palette::kColors[entry].color;
        SendMessageW(m_hOwner, PICKER_SELCHANGE, static_cast<WPARAM>(m_crSelected), 0);
    }
    else if (entry == kMoreColorsEntry)
    {
        // Offers the initial colour again as preview. m_crSelected keeps the last cell's colour,
        // but confirming this entry replaces it with the dialog's result or the initial colour.
        SendMessageW(m_hOwner, PICKER_SELCHANGE, static_cast<WPARAM>(m_crInitial), 0);
    }
}

bool CColorPopup::ChooseOtherColor()
{
    // Static, so the user's custom colours last from one popup to the next while the process runs.
    static COLORREF customColors[16] = {};
    CHOOSECOLORW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_hWnd;
    dialog.rgbResult = m_crInitial;
    dialog.lpCustColors = customColors;
    // CC_RGBINIT makes the dialog open on the initial colour.
    dialog.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
    if (!ChooseColorW(&dialog))
        return false;
    m_crSelected = dialog.rgbResult;
    return true;
}

// May be entered again while it runs, from the dialog's message loop or from messages sent during
// the closing. The state is therefore changed before each step that can lead back here.
void CColorPopup::EndSelection(bool ok)
{
    if (m_state == State::Ended)
        return;
    ReleaseCapture();
    // Requiring Browsing keeps a second confirmation from opening another dialog. The capture is
    // already released, so the dialog gets the mouse.
    if (ok && m_nHotEntry == kMoreColorsEntry && m_state == State::Browsing)
    {
        m_state = State::Choosing;
        ok = ChooseOtherColor();
        // Whatever came meanwhile, the dialog's end is the popup's end.
        m_state = State::Browsing;
    }
    if (!ok)
        m_crSelected = m_crInitial;
    // True only in a nested call made while the dialog runs, as the outer call has set the state
    // back to Browsing by now.
    if (IsChoosing())
    {
        // An end during the dialog: the owner hears of it once, and the window is left to the dialog's end.
        if (m_state == State::ChoosingEnded)
            return;
        m_state = State::ChoosingEnded;
        SendMessageW(m_hOwner, ok ? PICKER_SELENDOK : PICKER_SELENDCANCEL, static_cast<WPARAM>(m_crSelected), 0);
        return;
    }
    // Set before the message and Destroy, so that a deactivation they cause returns at the top
    // instead of reporting a second end.
    m_state = State::Ended;
    SendMessageW(m_hOwner, ok ? PICKER_SELENDOK : PICKER_SELENDCANCEL, static_cast<WPARAM>(m_crSelected), 0);
    Destroy();
}

void CColorPopup::OnPaint()
{
    pv::CPaintDC dc(m_hWnd);
    RECT client;
    GetClientRect(m_hWnd, &client);
    pv::CMemoryDC memory(dc);
    // Made compatible with the window's DC, because a new memory DC holds a monochrome bitmap.
    // Drawing there and copying once avoids flicker.
    pv::CBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    pv::CSelectObject selected(memory, bitmap);

    FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
    for (int i = 0; i < kColorCount; ++i)
        DrawCell(memory, i);
    DrawMoreColors(memory);
    FrameRect(memory, &client, GetSysColorBrush(COLOR_BTNSHADOW));

    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

void CColorPopup::DrawEntry(HDC dc, int entry)
{
    if (entry >= 0 && entry < kColorCount)
        DrawCell(dc, entry);
    else if (entry == kMoreColorsEntry)
        DrawMoreColors(dc);
}

void CColorPopup::DrawCell(HDC dc, int entry)
{
    // The optional keeps the palette selected until the method returns, and only on devices that
    // use palettes.
    std::optional<pv::CSelectPalette> paletteSelected;
    if ((GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0 && m_palette.Get() != nullptr)
        paletteSelected.emplace(dc, m_palette);

    const RECT cell = GetCellRect(entry);
    if (IsHighlighted(entry))
    {
        FillSolid(dc, cell, kHighlightFill);
        FrameSolid(dc, cell, kHighlightFrame);
    }
    else
    {
        FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
    }

    RECT swatch = cell;
    // With margin 2 and cell 18 this takes 3 pixels off each side, leaving a swatch of 12 with its
    // border.
    InflateRect(&swatch, -(m_layout.margin + 1), -(m_layout.margin + 1));
    const COLORREF color = palette::kColors[entry].color;
    pv::CPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    pv::CBrush brush(CreateSolidBrush(PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color))));
    pv::CSelectObject penSelected(dc, pen);
    pv::CSelectObject brushSelected(dc, brush);
    Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
}

HGDIOBJ CColorPopup::TextFont() const
{
    return m_font.Get() != nullptr ? static_cast<HGDIOBJ>(m_font.Get()) : GetStockObject(DEFAULT_GUI_FONT);
}

void CColorPopup::DrawMoreColors(HDC dc)
{
    const int margin = m_layout.margin;
    const RECT& text = m_rcText;
    RECT below = text;
    // The top 2 * margin rows belong to the separator: for a text area from y 184 and margin 2,
    // the lines lie at 184 and 185 and the fill starts at 188.
    below.top += 2 * margin;
    FillRect(dc, &below, GetSysColorBrush(COLOR_WINDOW));

    const int lineLength = (text.right - text.left) - 4 * margin;
    HorizontalLine(dc, text.left + 2 * margin, text.top, lineLength, GetSysColor(COLOR_BTNSHADOW));
    HorizontalLine(dc, text.left + 2 * margin, text.top + 1, lineLength, GetSysColor(COLOR_BTNHIGHLIGHT));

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

    pv::CSelectObject font(dc, TextFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}
