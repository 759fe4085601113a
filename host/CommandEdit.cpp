// pagevane edit DOC [--object ID]: opens the object's property sheet over a host window, as the designer
// does, and saves the document when the sheet changed it.
#include <windows.h>

#include "Commands.h"
#include "Document.h"
#include "FileIO.h"
#include "HostError.h"

namespace {

const wchar_t kUsage[] = L"edit DOC [--object ID]";
const wchar_t kHostWindowClass[] = L"PagevaneHostWindow";

// The designer's main window, which owns the sheet and is disabled while it runs.
HWND CreateHostWindow(const std::wstring& title)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = kHostWindowClass;
    RegisterClassW(&windowClass);  // a second registration in the same process fails harmlessly
    HWND window = CreateWindowExW(0, kHostWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 900, 700,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        throw HostError(L"cannot create the host window: " + host::LastErrorText());
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

int RunEdit(const Arguments& arguments)
{
    Arguments args = arguments;
    const std::wstring objectOption = TakeOption(args, L"--object", L"");
    RequireArgumentCount(args, 1, 1, kUsage);
    const std::wstring& path = args[0];

    ExtensionLibrary library;
    Document doc = Document::Load(library, path);
    if (doc.objects.empty())
        throw HostError(path + L" holds no object to edit");
    PlacedObject* placed = &doc.objects.front();
    if (!objectOption.empty())
    {
        placed = nullptr;
        for (PlacedObject& candidate : doc.objects)
        {
            if (std::to_wstring(candidate.id) == objectOption)
                placed = &candidate;
        }
        if (placed == nullptr)
            throw HostError(path + L" has no object with the id " + objectOption);
    }

    // The host is not told how the sheet ended: Cancel leaves the object as it was, so the document is
    // saved exactly when the object's record changed.
    const std::vector<uint8_t> before = doc.Store();
    HWND window = CreateHostWindow(L"Pagevane - " + path);
    placed->object->Properties(window);
    DestroyWindow(window);
    if (doc.Store() == before)
    {
        host::WriteStdout(path + L" not changed\n");
        return 0;
    }
    doc.Save(path);
    host::WriteStdout(path + L" saved\n");
    return 0;
}

const CommandRegistration registration(L"edit", kUsage, RunEdit);

} // namespace
