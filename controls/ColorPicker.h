// The colour picker button: an owner-drawn button that shows a colour and drops down the colour popup.
#pragma once

#include <windows.h>

#include <string>

#include "../platform/win32/SubclassWindow.h"
#include "PickerMessages.h"
#include "ThemeHelper.h"

// Its owner dialog reflects WM_DRAWITEM and the button's WM_COMMAND back to it (platform/win32/Reflect.h).
class CColorPicker : public pv::CSubclassWindow
{
public:
    CColorPicker();

    COLORREF GetColor() const { return m_crColor; }
    // Repaints at once when the window exists.
    void SetColor(COLORREF color);
    // True while the popup is open.
    bool IsActive() const { return m_bActive; }
    // In client coordinates: the square at the right end where the drop-down arrow is drawn.
    const RECT& GetArrowRect() const { return m_rcArrow; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& item);
    void OnClicked();
    void OnSelEndOk(COLORREF color);
    void OnSelEndCancel(COLORREF color);
    void NotifyParent(UINT message, COLORREF color);

    CThemeHelper m_theme;
    std::wstring m_strPopupText = L"More Colors...";
    bool m_bActive = false;
    COLORREF m_crColor;
    RECT m_rcArrow = {};
};
