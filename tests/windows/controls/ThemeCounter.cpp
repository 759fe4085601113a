// A stand-in for the visual-styles library: the four functions of the theme helper, counting their calls,
// and a switch that makes CloseThemeData fault.
#include <windows.h>

#include <cwchar>

typedef void* HTHEME;

namespace {
int g_opens = 0;
int g_closes = 0;
int g_draws = 0;
int g_nextTheme = 0x100;
BOOL g_themed = TRUE;
bool g_fault = false;
HTHEME g_lastClosed = nullptr;
HWND g_lastWindow = nullptr;
wchar_t g_lastClassList[260] = {};
int* volatile g_nowhere = nullptr;
} // namespace

extern "C" {

__declspec(dllexport) HTHEME WINAPI OpenThemeData(HWND window, LPCWSTR classList)
{
    ++g_opens;
    g_lastWindow = window;
    wcsncpy(g_lastClassList, classList != nullptr ? classList : L"", 259);
    return reinterpret_cast<HTHEME>(static_cast<INT_PTR>(g_nextTheme++));
}

__declspec(dllexport) HRESULT WINAPI CloseThemeData(HTHEME theme)
{
    ++g_closes;
    g_lastClosed = theme;
    if (g_fault)
        *g_nowhere = 1;
    return 0x22;
}

__declspec(dllexport) HRESULT WINAPI DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*)
{
    ++g_draws;
    return 0x33;
}

__declspec(dllexport) BOOL WINAPI IsAppThemed()
{
    return g_themed;
}

// For the test program.
__declspec(dllexport) void ThemeCounterReset(BOOL themed, BOOL fault)
{
    g_opens = g_closes = g_draws = 0;
    g_themed = themed;
    g_fault = fault != FALSE;
    g_lastClosed = nullptr;
    g_lastWindow = nullptr;
    g_lastClassList[0] = L'\0';
}

__declspec(dllexport) void ThemeCounterCounts(int* opens, int* closes, int* draws, HTHEME* lastClosed, HWND* lastWindow,
                                              const wchar_t** lastClassList)
{
    *opens = g_opens;
    *closes = g_closes;
    *draws = g_draws;
    *lastClosed = g_lastClosed;
    *lastWindow = g_lastWindow;
    *lastClassList = g_lastClassList;
}
}
