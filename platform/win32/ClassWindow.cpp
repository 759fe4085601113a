// The registered-class window: registration, the one window procedure, and the class's end.
#include "ClassWindow.h"

namespace pv {

CClassWindow::~CClassWindow()
{
    if (m_hWnd != nullptr)
    {
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
}

HINSTANCE CClassWindow::CodeModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CodeModule), &module);
    return module;
}

bool CClassWindow::Create(const wchar_t* className, UINT classStyle, HBRUSH background, DWORD style,
                          const RECT& rect, HWND owner)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = Thunk;
    windowClass.hInstance = CodeModule();
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    // Fails for a class that another window of it still holds; that registration is used.
    RegisterClassExW(&windowClass);
    m_pszClassName = className;
    if (CreateWindowExW(0, className, L"", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        owner, nullptr, CodeModule(), this) != nullptr)
        return true;
    // No window of ours holds the class then; one of another object still may, and then this fails harmlessly.
    UnregisterClassW(className, CodeModule());
    m_pszClassName = nullptr;
    return false;
}

void CClassWindow::Destroy()
{
    // Unregistering from the window's own last message fails: the window still exists then.
    const wchar_t* className = m_pszClassName;
    ::DestroyWindow(m_hWnd);
    if (className != nullptr)
        UnregisterClassW(className, CodeModule());
}

LRESULT CClassWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CALLBACK CClassWindow::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* created = static_cast<CClassWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->m_hWnd = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<CClassWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try
    {
        result = self->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        // Nothing may unwind through the system's window procedure; the message gets its default handling.
        result = ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage();
    }
    return result;
}

} // namespace pv
