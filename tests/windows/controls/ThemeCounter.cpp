// A stand-in for the visual-styles library: the four functions of the theme helper, counting their calls,
// and a switch that makes CloseThemeData fault.
#include <windows.h>

#include <cwchar>

// Exports four theme functions that draw nothing and instead count calls and remember their last
// arguments in shared globals. The remaining exports let a test reset that state, read it back,
// refuse themes or make closing fault. The globals live as long as the module stays loaded, so a
// test must reset them before it counts.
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
// Volatile, so that the compiler cannot assume the null value and drop the faulting write.
int* volatile g_nowhere = nullptr;
bool g_noTheme = false;
int g_lastPart = 0;
int g_lastState = 0;
RECT g_lastRect = {};
} // namespace

extern "C" {

__declspec(dllexport) HTHEME WINAPI OpenThemeData(HWND window, LPCWSTR classList)
{
    ++g_opens;
    g_lastWindow = window;
    wcsncpy(g_lastClassList, classList != nullptr ? classList : L"", 259);
    if (g_noTheme)
        return nullptr;
    // A running number, not a pointer: each successful open gives a new value, so equal handles
    // mean a reused theme.
    return reinterpret_cast<HTHEME>(static_cast<INT_PTR>(g_nextTheme++));
}

__declspec(dllexport) HRESULT WINAPI CloseThemeData(HTHEME theme)
{
    // Counted before the fault, so a faulting close still shows up.
    ++g_closes;
    g_lastClosed = theme;
    if (g_fault)
        *g_nowhere = 1;
    return 0x22;
}

__declspec(dllexport) HRESULT WINAPI DrawThemeBackground(HTHEME, HDC, int part, int state, const RECT* rect, const RECT*)
{
    ++g_draws;
    g_lastPart = part;
    g_lastState = state;
    g_lastRect = *rect;
    return 0x33;
}

__declspec(dllexport) BOOL WINAPI IsAppThemed()
{
    return g_themed;
}

// For the test program.
__declspec(dllexport) void ThemeCounterNoTheme(BOOL noTheme)
{
    g_noTheme = noTheme != FALSE;
}

__declspec(dllexport) void ThemeCounterLastDraw(int* part, int* state, RECT* rect)
{
    *part = g_lastPart;
    *state = g_lastState;
    *rect = g_lastRect;
}

__declspec(dllexport) void ThemeCounterReset(BOOL themed, BOOL fault)
{
    // g_nextTheme is left alone, which keeps handles distinct across resets.
    g_opens = g_closes = g_draws = 0;
    g_themed = themed;
    g_fault = fault != FALSE;
    g_lastClosed = nullptr;
    g_lastWindow = nullptr;
    g_lastClassList[0] = L'\0';
    g_noTheme = false;
    g_lastPart = g_lastState = 0;
    g_lastRect = {};
}

// The class list comes back as a pointer into the live buffer; the next open or reset overwrites
// it.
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
