// The colour picker button: an owner-drawn button that shows a colour and drops down the colour popup.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "../platform/win32/DataExchange.h"
#include "../platform/win32/SubclassWindow.h"
#include "PickerMessages.h"
#include "ThemeHelper.h"

// Its owner dialog reflects WM_DRAWITEM and the button's WM_COMMAND back to it (platform/win32/Reflect.h).
class CColorPicker : public pv::CSubclassWindow
{
public:
    // The theme helper binds to the visual-styles library; tests name a stand-in of it.
    explicit CColorPicker(const wchar_t* themeModule = L"UxTheme.dll");
    ~CColorPicker() override;

    // The picker attached to that window, or null.
    static CColorPicker* FromHandle(HWND window);

    COLORREF GetColor() const { return m_crColor; }
    // Repaints at once when the window exists.
    void SetColor(COLORREF color);
    // True while the popup is open.
    bool IsActive() const { return m_bActive; }
    // In client coordinates: the square at the right end where the drop-down arrow is drawn.
    const RECT& GetArrowRect() const { return m_rcArrow; }
    // Removes the window property and closes the held theme, then gives the button back.
    HWND Detach() override;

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

// Exchanges a colour setting with the picker attached to the dialog's control `id`: loading sets the
// picker's colour, saving copies it into the setting. The control must be attached to its picker first.
void DDX_PickerColor(pv::CDataExchange& dx, int id, uint32_t& color);
