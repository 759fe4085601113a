// Forming the help document's path from the DLL's own path, and handing it to the shell.
#include "HelpDocument.h"

#include <windows.h>
#include <shellapi.h>

#include "../platform/StringUtil.h"
#include "../platform/win32/Module.h"

namespace {

void ShellOpen(const std::wstring& path)
{
    // No owner, no parameters, no working folder; the result is not checked and nothing is reported.
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

DocumentOpener g_opener = ShellOpen;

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

void OpenHelpDocument()
{
    g_opener(HelpDocumentPath(ExtensionModulePath()));
}

DocumentOpener SetDocumentOpener(DocumentOpener opener)
{
    DocumentOpener previous = g_opener;
    g_opener = opener != nullptr ? opener : ShellOpen;
    return previous;
}
