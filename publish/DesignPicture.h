// The design-time picture that the host shows in place of the object on its canvas.
#pragma once

#include <windows.h>

namespace pv {

// Draws the caption centred in `rect` inside a flat frame; nothing without a context or a rectangle.
void DrawDesignPicture(HDC hdc, const RECT* rect);

} // namespace pv
