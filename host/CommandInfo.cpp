// pagevane info: what the extension tells the host's toolbar, through its exports and a new object.
#include <windows.h>

#include "Commands.h"
#include "ExtensionLibrary.h"
#include "FileIO.h"
#include "HostError.h"

namespace {

// Gathers the extension's caption, description, interface version and toolbar bitmap size into one
// text, which is written only at the end, so a failure on the way prints none of it. The bitmap
// belongs to this function once it is handed over: it is deleted right after its header is read
// and before that result is tested, so the error path releases it too.
int RunInfo(const Arguments& args)
{
    RequireArgumentCount(args, 0, 0, L"info");
    ExtensionLibrary library;
    std::wstring out;
    out += L"caption: " + library.ToolbarText() + L"\n";
    out += L"description: " + library.Description() + L"\n";
    out += L"interface version: " + std::to_wstring(library.CreateObject()->GetVersion()) + L"\n";
    HBITMAP bitmap = library.ToolbarBitmap();
    if (!bitmap)
        throw HostError(L"the extension gave no toolbar bitmap");
    BITMAP info = {};
    const bool ok = GetObjectW(bitmap, sizeof info, &info) == sizeof info;
    DeleteObject(bitmap);
    if (!ok)
        throw HostError(L"the toolbar bitmap cannot be read");
    out += L"toolbar bitmap: " + std::to_wstring(info.bmWidth) + L" x " + std::to_wstring(info.bmHeight) + L", " +
           std::to_wstring(info.bmBitsPixel) + L" bits per pixel\n";
    host::WriteStdout(out);
    return 0;
}

const CommandRegistration registration(L"info", L"info", RunInfo);

} // namespace
