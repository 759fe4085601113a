// Forming the help document's path from the DLL's own path, and handing it to the shell.
#include "HelpDocument.h"

#include <shellapi.h>

#include "../platform/StringUtil.h"
#include "../platform/win32/Module.h"

namespace {

bool ShellOpen(const std::wstring& path)
{
    // No owner, no parameters, no working folder. ShellExecute gives a value above 32 on success.
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

DocumentOpener g_opener = ShellOpen;

void ShowHelpProblem(HWND owner, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), L"Tabulon", MB_OK | MB_ICONINFORMATION);
}

} // namespace

std::wstring HelpDocumentPath(const std::wstring& modulePath)
{
    std::wstring path = pv::ReplaceAll(modulePath, L".pvx64", L".pdf");
    path = pv::ReplaceAll(path, L".pvx", L".pdf");
    return pv::ReplaceAll(path, L".upvx", L".pdf");
}

std::wstring ExtensionModulePath()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(pv::ModuleHandle(), buffer, MAX_PATH);
    return std::wstring(buffer, length <= MAX_PATH ? length : MAX_PATH);
}

void OpenHelpDocument(HWND owner)
{
    const std::wstring path = HelpDocumentPath(ExtensionModulePath());
    // Without this check a missing document would leave the Help button doing nothing at all.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        ShowHelpProblem(owner, L"The help document was not found. It belongs beside the extension:\r\n\r\n" + path);
        return;
    }
    if (!g_opener(path))
        ShowHelpProblem(owner, L"The help document could not be opened. Is a program for PDF documents "
                               L"installed?\r\n\r\n" + path);
}

DocumentOpener SetDocumentOpener(DocumentOpener opener)
{
    DocumentOpener previous = g_opener;
    g_opener = opener != nullptr ? opener : ShellOpen;
    return previous;
}
