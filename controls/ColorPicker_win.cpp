// The colour picker button: its size, drawing, click and the messages it passes on to its parent.
#include "ColorPicker.h"

#include <algorithm>
#include <stdexcept>

#include "../platform/win32/Gdi.h"
#include "../platform/win32/Reflect.h"
#include "ColorPopup.h"

namespace {

// The combo box's drop-down button and its states, as the visual-styles library numbers them.
const int kDropDownButtonPart = 1;
const int kDropDownNormal = 1;
const int kDropDownPressed = 3;

// The window property that leads from a button to its picker object.
const wchar_t kPickerProperty[] = L"TabulonColorPicker";

} // namespace

CColorPicker::CColorPicker(const wchar_t* themeModule) : m_theme(themeModule), m_crColor(GetSysColor(COLOR_BTNFACE)) {}

CColorPicker::~CColorPicker()
{
    CColorPicker::Detach();
}

HWND CColorPicker::Detach()
{
    if (m_hWnd != nullptr)
    {
        if (GetPropW(m_hWnd, kPickerProperty) == this)
            RemovePropW(m_hWnd, kPickerProperty);
        // The theme was opened for the button itself; a button given back without being destroyed closes it here.
        m_theme.CloseThemeData(false);
    }
    return CSubclassWindow::Detach();
}

CColorPicker* CColorPicker::FromHandle(HWND window)
{
    return window != nullptr ? static_cast<CColorPicker*>(GetPropW(window, kPickerProperty)) : nullptr;
}

void CColorPicker::SetColor(COLORREF color)
{
    m_crColor = color;
    if (IsWindow(m_hWnd))
    {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
}

void CColorPicker::PreSubclassWindow()
{
    SetPropW(m_hWnd, kPickerProperty, this);
    // The button reads its style at each paint, so adding the owner-draw type takes effect at once.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) | BS_OWNERDRAW);

    const int cxEdge = GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = GetSystemMetrics(SM_CYEDGE);
    const int arrow = std::max({GetSystemMetrics(SM_CXHTHUMB), 5 * cxEdge, GetSystemMetrics(SM_CYVTHUMB), 5 * cyEdge});

    RECT window;
    GetWindowRect(m_hWnd, &window);
    HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
    const int width = std::max<int>(window.right - window.left, 2 * (arrow + cxEdge));
    const int height = arrow + 2 * cyEdge;
    SetWindowPos(m_hWnd, nullptr, window.left, window.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_hWnd, nullptr, TRUE);

    RECT client;
    GetClientRect(m_hWnd, &client);
    m_rcArrow = {client.right - arrow - cxEdge, client.top + cyEdge, client.right - cxEdge, client.bottom - cyEdge};
}

LRESULT CColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case pv::kReflectDrawItem:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case pv::kReflectCommand:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        OnClicked();
        return TRUE;
    case PICKER_SELCHANGE:
        // The user is browsing: the parent hears of it, the picker's own colour stays.
        NotifyParent(PICKER_SELCHANGE, (COLORREF)wParam);
        return TRUE;
    case PICKER_SELENDOK:
        OnSelEndOk((COLORREF)wParam);
        return TRUE;
    case PICKER_SELENDCANCEL:
        OnSelEndCancel((COLORREF)wParam);
        return TRUE;
    case WM_DESTROY:
        // The button's theme goes with the button, closed while its window still exists.
        m_theme.CloseThemeData(false);
        break;
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

void CColorPicker::DrawItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    const bool selected = m_bActive || (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;

    if (m_theme.IsAppThemed())
    {
        // The theme is opened for the button's own window: the library makes a theme opened for a window that
        // window's theme, so opening it for the host's window would leave the host a handle this picker closes.
        if (m_theme.OpenThemeData(m_hWnd, L"COMBOBOX") != nullptr)
        {
            m_theme.DrawThemeBackground(dc, kDropDownButtonPart, selected ? kDropDownPressed : kDropDownNormal,
                                        &m_rcArrow, &m_rcArrow);
            m_theme.CloseThemeData(true);
        }
    }
    else
    {
        RECT arrow = m_rcArrow;
        DrawFrameControl(dc, &arrow, DFC_SCROLL,
                         DFCS_SCROLLDOWN | (selected ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    }

    FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNSHADOW));

    RECT swatch = rect;
    InflateRect(&swatch, -3, -3);
    swatch.right -= m_rcArrow.right - m_rcArrow.left;
    // Rectangle with the null pen leaves out the right and bottom edges; the extra row below makes up for it.
    swatch.bottom += 1;
    const COLORREF fill = (disabled || m_crColor == kPickerNoColor) ? GetSysColor(COLOR_BTNFACE) : m_crColor;
    {
        pv::CBrush brush(CreateSolidBrush(fill));
        pv::CSelectObject brushSelected(dc, brush);
        pv::CSelectObject penSelected(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
    }

    if (item.itemState & ODS_FOCUS)
    {
        RECT focus = swatch;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

void CColorPicker::OnClicked()
{
    m_bActive = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    RECT window;
    GetWindowRect(m_hWnd, &window);
    if (!CColorPopup::Open(POINT{window.left, window.bottom}, m_crColor, m_hWnd, m_strPopupText))
    {
        // No popup means no end message would ever come to clear the pressed look.
        m_bActive = false;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    NotifyParent(PICKER_DROPDOWN, m_crColor);
}

void CColorPicker::OnSelEndOk(COLORREF color)
{
    const COLORREF before = m_crColor;
    m_bActive = false;
    SetColor(color);
    NotifyParent(PICKER_CLOSEUP, color);
    NotifyParent(PICKER_SELENDOK, color);
    if (color != before)
        NotifyParent(PICKER_SELCHANGE, color);
}

void CColorPicker::OnSelEndCancel(COLORREF color)
{
    m_bActive = false;
    SetColor(color);
    NotifyParent(PICKER_CLOSEUP, color);
    NotifyParent(PICKER_SELENDCANCEL, color);
}

void CColorPicker::NotifyParent(UINT message, COLORREF color)
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr)
        SendMessageW(parent, message, (WPARAM)color, (LPARAM)GetDlgCtrlID(m_hWnd));
}

void DDX_PickerColor(pv::CDataExchange& dx, int id, uint32_t& color)
{
    CColorPicker* picker = CColorPicker::FromHandle(dx.Control(id));
    // A control nobody attached is a fault of the page, like a missing control.
    if (picker == nullptr)
        throw std::logic_error("the colour button is not attached to a picker");
    if (dx.Saving())
        color = picker->GetColor();
    else
        picker->SetColor(color);
}
