// Notification reflection: a dialog or page sends the messages that concern a control back to that
// control's own window, so that controls which draw themselves (the colour picker) handle their own
// WM_DRAWITEM and WM_COMMAND notifications.
#pragma once

#include <windows.h>

namespace pv {

// Reflected messages are the original message number plus this base, with the original wParam and lParam.
// A control that handles one answers with a nonzero reply, which the owner gives back as its own reply to
// the original message (TRUE for WM_DRAWITEM and WM_MEASUREITEM, the notification's own result for
// WM_NOTIFY). A zero reply leaves the message to the owner's message table.
const UINT kReflectBase = WM_USER + 0x1C00;
const UINT kReflectDrawItem = kReflectBase + WM_DRAWITEM;
const UINT kReflectMeasureItem = kReflectBase + WM_MEASUREITEM;
const UINT kReflectCommand = kReflectBase + WM_COMMAND;
const UINT kReflectNotify = kReflectBase + WM_NOTIFY;

} // namespace pv
