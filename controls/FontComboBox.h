// The font name list: the TrueType faces installed on the machine, filled when the list is attached.
#pragma once

#include <windows.h>

#include <string>

#include "../platform/win32/SubclassWindow.h"

// Attach fills the combo box (a sorted drop-down list) once; the list is not refreshed while attached.
class CFontComboBox : public pv::CSubclassWindow
{
public:
    int GetCount() const { return (int)Send(CB_GETCOUNT); }
    int GetCurSel() const { return (int)Send(CB_GETCURSEL); }
    int SetCurSel(int index) { return (int)Send(CB_SETCURSEL, (WPARAM)index); }
    // The first item from after `start` on that begins with `prefix`, regardless of case; the search
    // wraps to the top. CB_ERR when none does.
    int FindString(int start, const wchar_t* prefix) const { return (int)Send(CB_FINDSTRING, (WPARAM)start, (LPARAM)prefix); }
    std::wstring GetLBText(int index) const;

protected:
    void PreSubclassWindow() override;

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return SendMessageW(m_hWnd, message, wParam, lParam); }
    static int CALLBACK OnFont(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM self);
};
