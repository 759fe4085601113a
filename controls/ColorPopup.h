// The colour popup: a palette of 140 named colours and a "More Colors..." entry under it, dropped down by a
// colour picker. It reports to its owner with the picker messages and frees itself when its window is gone.
// The palette is ColorPalette.h; the geometry and the keyboard moves are ColorPopupLayout.h.
#pragma once

#include <windows.h>

#include <string>

#include "../platform/win32/ClassWindow.h"
#include "../platform/win32/Gdi.h"
#include "../platform/win32/MessageHook.h"
#include "../platform/win32/ToolTip.h"
#include "ColorPopupLayout.h"

class CColorPopup : public pv::CClassWindow
{
public:
    static constexpr int kColorCount = palette::kColorCount;
    static constexpr int kColumns = palette::kColumns;
    static constexpr int kRows = palette::kRows;
    static constexpr int kNoEntry = popup::kNoEntry;
    static constexpr int kMoreColorsEntry = popup::kMoreColorsEntry;

    // CLR_INVALID and the empty text for an entry that is no cell.
    static COLORREF ColorAt(int entry);
    static const wchar_t* NameAt(int entry);

    // Opens a popup with its top-left corner at `topLeft` (screen coordinates). Returns the popup, which
    // lives until it has sent its end message; null when its window or its message hook could not be made.
    static CColorPopup* Open(POINT topLeft, COLORREF initialColor, HWND owner, const std::wstring& text);

    int GetHotEntry() const { return m_nHotEntry; }
    int GetChosenEntry() const { return m_nChosenEntry; }
    COLORREF GetSelectedColor() const { return m_crSelected; }
    int GetCellSize() const { return m_layout.cell; }
    int GetMargin() const { return m_layout.margin; }
    // In client coordinates.
    const RECT& GetTextRect() const { return m_rcText; }
    RECT GetCellRect(int entry) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

private:
    // Where the popup is in its life. Until the window exists a failed opening is freed by Open; from
    // then on the window's end frees the object. While the colour dialog runs, one end may come from
    // outside (a deactivation): it is reported once, and the dialog's own end follows it.
    enum class State { Opening, Browsing, Choosing, ChoosingEnded, Ended };

    CColorPopup(COLORREF initialColor, HWND owner, const std::wstring& text);
    ~CColorPopup() override;

    bool Create(POINT topLeft);
    void Layout(POINT topLeft);
    void AddToolTips();

    static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam);
    void PreTranslateMessage(const MSG& message);
    bool IsChoosing() const { return m_state == State::Choosing || m_state == State::ChoosingEnded; }

    void OnKeyDown(WPARAM key);
    void OnMouseMove(POINT point);
    void OnPaint();
    void ChangeHotEntry(int entry);
    void EndSelection(bool ok);
    // Runs the colour dialog on the initial colour; true with the colour taken when it was confirmed.
    bool ChooseOtherColor();

    void DrawEntry(HDC dc, int entry);
    void DrawCell(HDC dc, int entry);
    void DrawMoreColors(HDC dc);
    HGDIOBJ TextFont() const;
    bool IsHighlighted(int entry) const { return entry == m_nHotEntry || entry == m_nChosenEntry; }

    State m_state = State::Opening;
    popup::Layout m_layout;
    int m_nHotEntry = kNoEntry;
    int m_nChosenEntry = kNoEntry;
    HWND m_hOwner;
    COLORREF m_crInitial;
    COLORREF m_crSelected;
    std::wstring m_strText;
    RECT m_rcWindow = {};
    RECT m_rcText = {};
    pv::CFont m_font;
    pv::CPalette m_palette;
    pv::CToolTip m_toolTip;
    pv::CMessageHook m_hook;
};
