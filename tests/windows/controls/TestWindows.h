// Real windows for the control tests: a parent that reflects owner-draw and command messages to its
// controls and records the picker messages it gets, message pumping, resource counts and screenshots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/ClassWindow.h"

namespace test {

struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received& other) const
    {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

// A visible top-level window; its children's WM_DRAWITEM and WM_COMMAND go back to them as reflected
// messages, and every picker message it receives is kept in order.
class CRecordingParent : public pv::CClassWindow
{
public:
    CRecordingParent(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ~CRecordingParent() override;
    HWND Hwnd() const { return m_hWnd; }
    std::vector<Received> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Dispatches the thread's waiting messages, for about `milliseconds`.
void Pump(int milliseconds = 50);
// Pumps until `done` holds or the time is up; returns whether it held.
template <typename Done>
bool PumpUntil(Done done, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds; waited += 10)
    {
        if (done())
            return true;
        Pump(10);
    }
    return done();
}

// GDI objects of this process: GetGuiResources, or, where it reports nothing (Wine), the live entries of
// the process's GDI handle table.
int CountGdiObjects();
// Top-level windows of this thread, visible or not (tooltips and popups included).
int CountThreadWindows();

// The screen's pixels under a screen rectangle, as 32-bit rows top-down.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<DWORD> data;
    // As a COLORREF.
    COLORREF At(int x, int y) const;
};
Pixels CaptureScreen(const RECT& screenRect);
Pixels CaptureWindow(HWND window);
// Draws into a 32-bit bitmap prefilled with `background`, through `draw`, and returns the pixels.
template <typename Draw>
Pixels DrawOffscreen(int width, int height, COLORREF background, Draw draw);
// Saves as a 24-bit BMP in this program's folder under the test output folder; returns the path, empty on
// failure.
std::wstring SaveBitmap(const Pixels& pixels, const std::wstring& name);

// A font of this process only, made from the file of the installed TrueType face `source`: renamed to
// `name`, and, when `symbol`, turned into a symbol font (symbol code page, symbol character map). Null
// when the source face has no TrueType file. Remove it with RemoveFontMemResourceEx.
HANDLE AddPrivateFont(const std::wstring& source, const std::wstring& name, bool symbol);
// The name of an installed TrueType face that is not a symbol font; empty when there is none.
std::wstring AnyTrueTypeFace();

// Internals of DrawOffscreen.
HDC BeginOffscreen(int width, int height, COLORREF background, HBITMAP& bitmap, HGDIOBJ& old, void*& bits);
Pixels EndOffscreen(HDC dc, int width, int height, HBITMAP bitmap, HGDIOBJ old, const void* bits);

template <typename Draw>
Pixels DrawOffscreen(int width, int height, COLORREF background, Draw draw)
{
    HBITMAP bitmap;
    HGDIOBJ old;
    void* bits;
    HDC dc = BeginOffscreen(width, height, background, bitmap, old, bits);
    draw(dc);
    GdiFlush();
    return EndOffscreen(dc, width, height, bitmap, old, bits);
}

} // namespace test
