// Screenshots of the test windows, as BMP files in the program's test output folder.
#pragma once

#include <windows.h>

#include <string>

namespace editortest {

// Repaints the window and copies its rectangle from the screen into <name>.bmp; false on failure.
bool SaveScreenshot(HWND window, const std::wstring& name);

} // namespace editortest
