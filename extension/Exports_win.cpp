// The five exported functions that present the extension in the host's toolbar and make its objects.
#include <windows.h>

#include <cwchar>
#include <new>

#include "../platform/win32/Module.h"
#include "../resources/resource.h"
#include "PagevaneExtension.h"

namespace {

const wchar_t kToolbarText[] = L"Tabulon";
const wchar_t kDescription[] = L"Create, Read, Update and Delete records from an existing MySQL table.";

// Copies at most maxLength - 1 characters and a terminator. With no room at all (a null buffer or a
// maximum of 0) nothing is written, since there is no place even for the terminator.
int32_t CopyText(const wchar_t* text, wchar_t* buffer, uint32_t maxLength)
{
    if (buffer == nullptr || maxLength == 0)
        return 0;
    const size_t length = std::wcslen(text);
    const size_t copied = length < maxLength ? length : maxLength - 1;
    std::wmemcpy(buffer, text, copied);
    buffer[copied] = L'\0';
    return static_cast<int32_t>(length < maxLength ? length : maxLength);
}

} // namespace

extern "C" {

HBITMAP GetToolbarBitmap()
{
    // A DIB section keeps the bitmap's own 24 bits per pixel instead of the screen's depth.
    return static_cast<HBITMAP>(
        LoadImageW(pv::ModuleHandle(), MAKEINTRESOURCEW(IDB_TOOLBAR), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

int32_t GetToolbarText(wchar_t* buffer, uint32_t maxLength)
{
    return CopyText(kToolbarText, buffer, maxLength);
}

int32_t GetDescription(wchar_t* buffer, uint32_t maxLength)
{
    return CopyText(kDescription, buffer, maxLength);
}

CPagevaneExtension* CreateExtensionObject()
{
    // No exception may leave an export: a failed allocation anywhere in construction gives null.
    try
    {
        return new CPagevaneExtension();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void DeleteExtensionObject(CPagevaneExtension* object)
{
    delete object;
}

} // extern "C"
