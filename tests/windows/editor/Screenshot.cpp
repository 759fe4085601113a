// A window's area of the screen, repainted first, as a BMP file of the test output.
#include "Screenshot.h"

#include "TestWindows.h"

namespace editortest {

bool SaveScreenshot(HWND window, const std::wstring& name)
{
    // Repaint first (sent to the window's thread, so it is done when this returns), then copy the screen.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(200);
    RECT rect = {};
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    return !test::SaveBitmap(test::CaptureScreen(rect), name + L".bmp").empty();
}

} // namespace editortest
