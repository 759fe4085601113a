// The messages between a colour picker, its popup and the picker's parent. The colour travels in wParam;
// from the popup to the picker lParam is 0, from the picker to its parent it is the picker's control id.
#pragma once

#include <windows.h>

const UINT PICKER_SELCHANGE = WM_USER + 1001;
const UINT PICKER_DROPDOWN = WM_USER + 1002;
const UINT PICKER_CLOSEUP = WM_USER + 1003;
const UINT PICKER_SELENDOK = WM_USER + 1004;
const UINT PICKER_SELENDCANCEL = WM_USER + 1005;

// The colour that a picker shows as plain button face.
const COLORREF kPickerNoColor = 0xFF000000;
