// Screenshots of the test windows, as BMP files in the build's screenshot folder.
#pragma once

#include <windows.h>

#include <string>

namespace editortest {

// Copies the window's rectangle from the screen into TABULON_SCREENSHOTS/<name>.bmp; false on failure.
bool SaveScreenshot(HWND window, const std::wstring& name);

} // namespace editortest
