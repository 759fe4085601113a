// The theme helper: the library bound at run time, and one theme held open between paints.
#include "ThemeHelper.h"

#include <cwchar>

#include "../platform/win32/ContainedCall.h"

namespace {

template <typename T>
T Lookup(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

CThemeHelper::CThemeHelper(const wchar_t* moduleName)
{
    m_hModule = GetModuleHandleW(moduleName);
    if (m_hModule == nullptr)
    {
        m_hModule = LoadLibraryW(moduleName);
        m_bOwnLoad = m_hModule != nullptr;
    }
    if (m_hModule == nullptr)
        return;
    m_pfnOpenThemeData = Lookup<OpenThemeDataProc>(m_hModule, "OpenThemeData");
    m_pfnCloseThemeData = Lookup<CloseThemeDataProc>(m_hModule, "CloseThemeData");
    m_pfnDrawThemeBackground = Lookup<DrawThemeBackgroundProc>(m_hModule, "DrawThemeBackground");
    m_pfnIsAppThemed = Lookup<IsAppThemedProc>(m_hModule, "IsAppThemed");
}

CThemeHelper::~CThemeHelper()
{
    CloseThemeData(false);
    if (m_bOwnLoad)
        FreeLibrary(m_hModule);
}

BOOL CThemeHelper::IsAppThemed() const
{
    return m_pfnIsAppThemed != nullptr && m_pfnIsAppThemed();
}

HTHEME CThemeHelper::OpenThemeData(HWND window, const wchar_t* classList)
{
    if (m_pfnOpenThemeData == nullptr)
        return nullptr;
    wchar_t className[MAX_PATH + 1] = {};
    if (classList == nullptr || classList[0] == L'\0')
    {
        // A window that is gone has no class name: the empty list then never matches a held one below.
        GetClassNameW(window, className, MAX_PATH);
        classList = className;
    }
    if (m_hTheme != nullptr && _wcsicmp(classList, m_szClassList) == 0 &&
        window == m_hThemeWindow && IsWindow(window))
        return m_hTheme;

    CloseThemeData(false);
    m_hTheme = m_pfnOpenThemeData(window, classList);
    m_szClassList[0] = L'\0';
    m_hThemeWindow = nullptr;
    if (m_hTheme != nullptr)
    {
        wcsncpy(m_szClassList, classList, MAX_PATH);
        m_szClassList[MAX_PATH] = L'\0';
        m_hThemeWindow = window;
    }
    return m_hTheme;
}

HRESULT CThemeHelper::CloseThemeData(bool keepOpen)
{
    if (keepOpen || m_hTheme == nullptr)
        return S_OK;
    HRESULT result = S_OK;
    // A theme whose window is gone is dropped without the call: the library may already have let it go.
    if (m_pfnCloseThemeData != nullptr && IsWindow(m_hThemeWindow))
        result = pv::CallContained(m_pfnCloseThemeData, m_hTheme);  // a fault gives 1
    m_hTheme = nullptr;
    m_szClassList[0] = L'\0';
    m_hThemeWindow = nullptr;
    return result;
}

HRESULT CThemeHelper::DrawThemeBackground(HDC dc, int partId, int stateId, const RECT* rect, const RECT* clip)
{
    if (m_pfnDrawThemeBackground == nullptr)
        return 1;
    return m_pfnDrawThemeBackground(m_hTheme, dc, partId, stateId, rect, clip);
}
