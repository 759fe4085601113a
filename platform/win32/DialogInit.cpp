// Reading RT_DLGINIT records with bounds checks: the data comes from the module's resources, so a damaged
// record ends the reading instead of running past the block.
#include "DialogInit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace pv {

namespace {

// Walks a template's dialog-init records and sends each string to its list box or combo box. A
// header is checked and copied out first, then the length is held against the bytes left, and the
// text is converted to UTF-16 before it is sent. A template without such a resource counts as
// success. Damage ends the walk at once, while a control that is missing or refuses a string only
// turns the final result false.
const WORD kRtDlgInit = 240;
const WORD kWin16ListBoxAddString = 0x0401;
const WORD kWin16ComboBoxAddString = 0x0403;

UINT Win32Message(WORD message)
{
    switch (message)
    {
    case kWin16ListBoxAddString:
        return LB_ADDSTRING;
    case kWin16ComboBoxAddString:
        return CB_ADDSTRING;
    default:
        return message;
    }
}

std::wstring FromAnsi(const char* text, int length)
{
    // The first call only measures. Empty text measures 0 and gives an empty string.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::wstring result(static_cast<size_t>(wide > 0 ? wide : 0), L'\0');
    if (wide > 0)
        MultiByteToWideChar(CP_ACP, 0, text, length, result.data(), wide);
    return result;
}

} // namespace

bool ApplyDialogInit(HWND dialog, HINSTANCE module, UINT templateId)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(kRtDlgInit));
    if (info == nullptr)
        return true;
    HGLOBAL loaded = LoadResource(module, info);
    const auto* data = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const size_t size = SizeofResource(module, info);
    if (data == nullptr)
        return false;
    bool ok = true;
    size_t at = 0;
    for (;;)
    {
        WORD id = 0, message = 0;
        DWORD length = 0;
        if (at + sizeof id > size)
            return false;
        // Copied rather than read in place, since a text of odd length leaves the next record
        // unaligned.
        std::memcpy(&id, data + at, sizeof id);
        if (id == 0)
            return ok;
        // Checked only now because the end mark is a lone WORD without the rest of a header.
        if (at + 8 > size)
            return false;
        std::memcpy(&message, data + at + 2, sizeof message);
        std::memcpy(&length, data + at + 4, sizeof length);
        at += 8;
        // at is at most size here, so the subtraction cannot wrap, as at + length could with a
        // huge length.
        if (length > size - at)
            return false;
        const UINT msg = Win32Message(message);
        if (msg != CB_ADDSTRING && msg != LB_ADDSTRING)
            return false;
        const char* text = reinterpret_cast<const char*>(data + at);
        // Stops at the NUL, or at the record's end when there is none.
        const int textLength = static_cast<int>(strnlen(text, length));
        const std::wstring item = FromAnsi(text, textLength);
        HWND control = GetDlgItem(dialog, id);
        if (control == nullptr || SendMessageW(control, msg, 0, reinterpret_cast<LPARAM>(item.c_str())) < 0)
            ok = false;  // no such control, or CB_ERR / CB_ERRSPACE

        at += length;
    }
}

} // namespace pv
