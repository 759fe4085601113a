// A call into a library whose faults must not end the process.
//
// The one use is the visual-styles library's CloseThemeData (controls/ThemeHelper.cpp): it can raise an
// access violation on a theme handle that the library has already let go (its window gone, the theme
// changed meanwhile), and a control that merely tidies up its theme must not take the designer down.
#pragma once

#include <windows.h>

namespace pv {

// Calls function(argument) and returns its result; when the call raises a structured exception of any
// kind, the exception ends inside this frame and the result is 1 (S_FALSE).
HRESULT CallContained(HRESULT(WINAPI* function)(HANDLE), HANDLE argument);

} // namespace pv
