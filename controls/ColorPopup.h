// The colour popup: a palette of 140 named colours and a "More Colors..." entry under it, dropped down by a
// colour picker. It reports to its owner with the picker messages and frees itself when its window is gone.
#pragma once

#include <windows.h>

#include <string>

class CColorPopup
{
public:
    static constexpr int kColorCount = 140;
    static constexpr int kColumns = 14;
    static constexpr int kRows = (kColorCount + kColumns - 1) / kColumns;
    // Entry numbers besides the cells 0 to 139.
    static constexpr int kNoEntry = -1;
    static constexpr int kMoreColorsEntry = -2;

    static COLORREF ColorAt(int entry);
    static const wchar_t* NameAt(int entry);

    // Opens a popup with its top-left corner at `topLeft` (screen coordinates). Returns the popup, which
    // lives until it has sent its end message; null when its window could not be made.
    static CColorPopup* Open(POINT topLeft, COLORREF initialColor, HWND owner, const std::wstring& text);

    CColorPopup(const CColorPopup&) = delete;
    CColorPopup& operator=(const CColorPopup&) = delete;

    HWND GetHwnd() const { return m_hWnd; }
    int GetHotEntry() const { return m_nHotEntry; }
    int GetChosenEntry() const { return m_nChosenEntry; }
    COLORREF GetSelectedColor() const { return m_crSelected; }
    int GetCellSize() const { return m_nCell; }
    int GetMargin() const { return m_nMargin; }
    // In client coordinates.
    const RECT& GetTextRect() const { return m_rcText; }
    RECT GetCellRect(int entry) const;

private:
    CColorPopup(COLORREF initialColor, HWND owner, const std::wstring& text);
    ~CColorPopup();

    bool Create(POINT topLeft);
    void Layout(POINT topLeft);
    void AddToolTips();
    static int FindColor(COLORREF color);

    static LRESULT CALLBACK WindowThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PreTranslateMessage(const MSG& message);

    void OnKeyDown(WPARAM key);
    void OnMouseMove(POINT point);
    void OnPaint();
    int HitTest(POINT point) const;
    void ChangeHotEntry(int entry);
    void EndSelection(bool ok);

    void DrawEntry(HDC dc, int entry);
    void DrawCell(HDC dc, int entry);
    void DrawMoreColors(HDC dc);
    bool IsHighlighted(int entry) const { return entry == m_nHotEntry || entry == m_nChosenEntry; }

    int m_nCell = 0;
    int m_nMargin = 0;
    int m_nHotEntry = kNoEntry;
    int m_nChosenEntry = kNoEntry;
    HWND m_hOwner;
    COLORREF m_crInitial;
    COLORREF m_crSelected;
    std::wstring m_strText;
    RECT m_rcWindow = {};
    RECT m_rcText = {};
    HFONT m_hFont = nullptr;
    HPALETTE m_hPalette = nullptr;
    HWND m_hToolTip = nullptr;
    bool m_bDialogOpen = false;
    bool m_bEnded = false;
    bool m_bNestedEnded = false;
    bool m_bFreesItself = false;
    HWND m_hWnd = nullptr;
    HHOOK m_hHook = nullptr;
};
