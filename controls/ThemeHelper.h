// Visual styles when the visual-styles library is present, bound at run time, with one theme kept open
// for one window and class list between paints.
#pragma once

#include <windows.h>
#include <uxtheme.h>

class CThemeHelper
{
public:
    // The library is found among the loaded modules or loaded (and then freed) by the helper. Another
    // module of the same four functions can be named, which is how the helper is tested.
    explicit CThemeHelper(const wchar_t* moduleName = L"UxTheme.dll");
    CThemeHelper(const CThemeHelper&) = delete;
    CThemeHelper& operator=(const CThemeHelper&) = delete;
    ~CThemeHelper();

    BOOL IsAppThemed() const;
    // The held theme when the window and class list are those it was opened for; otherwise closes it and
    // opens another. A null or empty class list means the window's own class name.
    HTHEME OpenThemeData(HWND window, const wchar_t* classList);
    // keepOpen true keeps the theme for the next paint. 1 when the library faulted inside the call.
    HRESULT CloseThemeData(bool keepOpen);
    HRESULT DrawThemeBackground(HDC dc, int partId, int stateId, const RECT* rect, const RECT* clip);

private:
    typedef HTHEME(WINAPI* OpenThemeDataProc)(HWND, LPCWSTR);
    typedef HRESULT(WINAPI* CloseThemeDataProc)(HTHEME);
    typedef HRESULT(WINAPI* DrawThemeBackgroundProc)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    typedef BOOL(WINAPI* IsAppThemedProc)();

    HTHEME m_hTheme = nullptr;
    HMODULE m_hModule = nullptr;
    bool m_bOwnLoad = false;
    wchar_t m_szClassList[MAX_PATH + 1] = {};
    HWND m_hThemeWindow = nullptr;
    OpenThemeDataProc m_pfnOpenThemeData = nullptr;
    CloseThemeDataProc m_pfnCloseThemeData = nullptr;
    DrawThemeBackgroundProc m_pfnDrawThemeBackground = nullptr;
    IsAppThemedProc m_pfnIsAppThemed = nullptr;
};
