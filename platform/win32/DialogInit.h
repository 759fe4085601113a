// Dialog-init data: the RT_DLGINIT resource (type 240) stored under a dialog's template id, which fills
// combo boxes and list boxes with strings when the dialog opens. CDialog applies it before OnInitDialog.
//
// Resource layout, repeated and ended by a zero WORD: WORD control id, WORD message, DWORD byte length,
// then that many bytes of text in the ANSI code page ending in NUL. The message is CB_ADDSTRING or
// LB_ADDSTRING, in its Win32 or its 16-bit form (0x0403, 0x0401), which resource editors write.
#pragma once

#include <windows.h>

namespace pv {

// Applies the data when the module has any for that template; false when the data is damaged (the records
// before the damage are applied) or a control refused a string.
bool ApplyDialogInit(HWND dialog, HINSTANCE module, UINT templateId);

} // namespace pv
