// The colour popup on the real screen: layout, hit testing, keys, the chosen entry, every way of ending,
// the colour dialog, placement, and that a hundred rounds leave nothing behind.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "TestWindows.h"
#include "controls/ColorPopup.h"
#include "controls/PickerMessages.h"
#include "platform/win32/MessageHook.h"

namespace {

using test::Received;

const COLORREF kInitial = RGB(0x11, 0x22, 0x33);
const int kMore = CColorPopup::kMoreColorsEntry;

// The popup's owner: a small window standing for the picker, which records what the popup sends it.
class PopupTest : public ::testing::Test
{
protected:
    CColorPopup* Open(COLORREF initial = kInitial, POINT at = {200, 150})
    {
        // The display's focus events arrive late: let the owner be the foreground window first, so that a
        // stale deactivation cannot end the popup.
        SetForegroundWindow(m_owner.Hwnd());
        test::PumpUntil([&] { return GetForegroundWindow() == m_owner.Hwnd(); }, 500);
        // The real cursor is kept off the popups, so that the system's own mouse moves name no entry.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, 0);
        test::Pump(20);
        m_owner.received.clear();
        CColorPopup* popup = CColorPopup::Open(at, initial, m_owner.Hwnd(), L"More Colors...");
        EXPECT_NE(popup, nullptr);
        m_popup = popup != nullptr ? popup->GetHwnd() : nullptr;
        return popup;
    }
    void TearDown() override
    {
        if (IsWindow(m_popup))
            DestroyWindow(m_popup);
    }
    void Key(WPARAM key) { SendMessageW(m_popup, WM_KEYDOWN, key, 0); }
    void Move(int x, int y) { SendMessageW(m_popup, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    // The end messages received so far.
    std::vector<Received> Ends() const
    {
        std::vector<Received> ends;
        for (const Received& r : m_owner.received)
            if (r.message == PICKER_SELENDOK || r.message == PICKER_SELENDCANCEL)
                ends.push_back(r);
        return ends;
    }

    test::CRecordingParent m_owner{200, 120, 120, 30, WS_POPUP | WS_VISIBLE};
    HWND m_popup = nullptr;
};

TEST_F(PopupTest, SizeAtNinetySixDotsPerInch)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 96);
    ASSERT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    CColorPopup* popup = Open();
    RECT window, client;
    GetWindowRect(m_popup, &window);
    GetClientRect(m_popup, &client);
    EXPECT_EQ(popup->GetCellSize(), 18);
    EXPECT_EQ(window.right - window.left, 256);
    EXPECT_EQ(client.right, 256);
    EXPECT_EQ(window.left, 200);
    EXPECT_EQ(window.top, 150);
    const RECT& text = popup->GetTextRect();
    EXPECT_EQ(text.top, 184) << "the grid's height";
    EXPECT_EQ(text.left, 2);
    EXPECT_EQ(text.right, 254);
    EXPECT_EQ(window.bottom - window.top, text.bottom + 2 * 2) << "grid + 3 margins + text height";
    RECT cell54 = popup->GetCellRect(54);
    EXPECT_EQ(cell54.left, 2 + 12 * 18);
    EXPECT_EQ(cell54.top, 2 + 3 * 18);

    // One tooltip per cell, with the colour's name.
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM out) CALLBACK -> BOOL {
        wchar_t name[64];
        GetClassNameW(w, name, 64);
        if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(w, GW_OWNER) == FindWindowW(L"TabulonColorPopup", nullptr))
            *reinterpret_cast<HWND*>(out) = w;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 140);
    wchar_t buffer[80] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = buffer;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 54, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(buffer, L"Magenta");
    EXPECT_TRUE(EqualRect(&tool.rect, &cell54));
}

TEST_F(PopupTest, TheNamedColours)
{
    EXPECT_STREQ(CColorPopup::NameAt(54), L"Magenta");
    EXPECT_EQ(CColorPopup::ColorAt(54), RGB(0xFF, 0x00, 0xFF));
    EXPECT_STREQ(CColorPopup::NameAt(40), L"Fuchsia");
    EXPECT_EQ(CColorPopup::ColorAt(40), RGB(0xFE, 0x00, 0xFE));
    EXPECT_STREQ(CColorPopup::NameAt(123), L"Aqua");
    EXPECT_EQ(CColorPopup::ColorAt(123), RGB(0x00, 0xFE, 0xFE));
    EXPECT_STREQ(CColorPopup::NameAt(137), L"Cyan");
    EXPECT_EQ(CColorPopup::ColorAt(137), RGB(0x00, 0xFF, 0xFF));
    EXPECT_STREQ(CColorPopup::NameAt(0), L"Black");
    EXPECT_STREQ(CColorPopup::NameAt(139), L"Sea Shell");
    EXPECT_EQ(CColorPopup::ColorAt(139), RGB(0xFF, 0xF5, 0xEE));
    for (int i = 0; i < 140; ++i)
        for (int j = i + 1; j < 140; ++j)
            EXPECT_NE(CColorPopup::ColorAt(i), CColorPopup::ColorAt(j)) << i << " " << j;
}

TEST_F(PopupTest, ChosenEntryOfTheInitialColour)
{
    struct Case
    {
        COLORREF initial;
        int chosen;
    };
    const Case cases[] = {{RGB(0xFF, 0x00, 0xFF), 54}, {RGB(0xFE, 0x00, 0xFE), 40}, {RGB(0, 0, 0), 0},
                          {RGB(0xFF, 0xF5, 0xEE), 139}, {RGB(0x01, 0x02, 0x03), kMore}, {kPickerNoColor, kMore}};
    for (const Case& c : cases)
    {
        CColorPopup* popup = Open(c.initial);
        EXPECT_EQ(popup->GetChosenEntry(), c.chosen) << std::hex << c.initial;
        EXPECT_EQ(popup->GetHotEntry(), CColorPopup::kNoEntry);
        Key(VK_ESCAPE);
        EXPECT_FALSE(IsWindow(m_popup));
    }
}

TEST_F(PopupTest, PointerHitTesting)
{
    // Client points, one after the other; a point on no entry leaves the hot entry as it was.
    struct Case
    {
        int x, y, hot;
    };
    const Case cases[] = {
        {2 + 5, 2 + 5, 0},
        {2 + 18 * 3 + 1, 2 + 18 * 2 + 1, 31},
        {2 + 13 * 18 + 17, 2 + 9 * 18 + 17, 139},
        {254, 100, 139},            // right margin: no entry
        {0, 2 + 18 * 4 + 3, 56},   // left margin: the first column (the division truncates toward zero)
        {100, 185, 56},            // between the grid and the text: no entry
        {3, 195, 56},              // the text entry's area starts a margin further right and down
        {128, 195, kMore},         // "More Colors..."
        {128, 1, 7},               // top margin: the first row
    };
    CColorPopup* popup = Open();
    for (const Case& c : cases)
    {
        Move(c.x, c.y);
        EXPECT_EQ(popup->GetHotEntry(), c.hot) << c.x << "," << c.y;
    }
    // Each change reported its colour; the text entry reports the initial colour.
    std::vector<Received> expected;
    for (int entry : {0, 31, 139, 56})
        expected.push_back({PICKER_SELCHANGE, CColorPopup::ColorAt(entry), 0});
    expected.push_back({PICKER_SELCHANGE, kInitial, 0});
    expected.push_back({PICKER_SELCHANGE, CColorPopup::ColorAt(7), 0});
    EXPECT_EQ(m_owner.received, expected);
    EXPECT_EQ(popup->GetSelectedColor(), CColorPopup::ColorAt(7));
}

TEST_F(PopupTest, ArrowKeysWrap)
{
    struct Case
    {
        int start; // kNoEntry: no entry hot yet
        WPARAM key;
        int hot;
    };
    const Case cases[] = {
        {CColorPopup::kNoEntry, VK_RIGHT, kMore}, {CColorPopup::kNoEntry, VK_LEFT, kMore},
        {CColorPopup::kNoEntry, VK_UP, kMore},    {CColorPopup::kNoEntry, VK_DOWN, kMore},
        {13, VK_RIGHT, 14},   {139, VK_RIGHT, kMore}, {kMore, VK_RIGHT, 0}, {5, VK_RIGHT, 6},
        {14, VK_LEFT, 13},    {0, VK_LEFT, kMore},    {kMore, VK_LEFT, 139}, {6, VK_LEFT, 5},
        {5, VK_DOWN, 19},     {130, VK_DOWN, kMore},  {126, VK_DOWN, kMore}, {kMore, VK_DOWN, 0},
        {20, VK_UP, 6},       {5, VK_UP, kMore},      {13, VK_UP, kMore},    {kMore, VK_UP, 139},
    };
    for (const Case& c : cases)
    {
        CColorPopup* popup = Open();
        if (c.start == kMore)
            Key(VK_RIGHT);
        else if (c.start >= 0)
        {
            RECT cell = popup->GetCellRect(c.start);
            Move(cell.left + 3, cell.top + 3);
        }
        ASSERT_EQ(popup->GetHotEntry(), c.start);
        Key(c.key);
        EXPECT_EQ(popup->GetHotEntry(), c.hot) << "from " << c.start << " key " << c.key;
        Key(VK_ESCAPE);
    }
}

TEST_F(PopupTest, EscapeCancelsWithTheInitialColour)
{
    Open();
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_EQ(Ends(), std::vector<Received>({{PICKER_SELENDCANCEL, kInitial, 0}}));
    EXPECT_FALSE(IsWindow(m_popup));
}

TEST_F(PopupTest, TakesTheKeyboardWhenItOpens)
{
    // Keys typed on the keyboard, not sent to the window: they reach the popup because it is active.
    Open();
    INPUT keys[6] = {};
    const WORD pressed[3] = {VK_RIGHT, VK_RIGHT, VK_RETURN};
    for (int i = 0; i < 3; ++i)
    {
        keys[2 * i].type = keys[2 * i + 1].type = INPUT_KEYBOARD;
        keys[2 * i].ki.wVk = keys[2 * i + 1].ki.wVk = pressed[i];
        keys[2 * i + 1].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, keys, sizeof(INPUT));
    EXPECT_TRUE(test::PumpUntil([&] { return !IsWindow(m_popup); }));
    EXPECT_EQ(Ends(), std::vector<Received>({{PICKER_SELENDOK, RGB(0, 0, 0), 0}}));
}

TEST_F(PopupTest, DeactivationCancels)
{
    Open();
    Key(VK_DOWN);
    Key(VK_DOWN);
    SendMessageW(m_popup, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(IsWindow(m_popup)) << "activation is not an end";
    SendMessageW(m_popup, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(Ends(), std::vector<Received>({{PICKER_SELENDCANCEL, kInitial, 0}}));
    EXPECT_FALSE(IsWindow(m_popup));
}

TEST_F(PopupTest, KillingTheFocusReleasesTheCaptureOnly)
{
    Open();
    EXPECT_EQ(GetCapture(), m_popup);
    SendMessageW(m_popup, WM_KILLFOCUS, 0, 0);
    EXPECT_NE(GetCapture(), m_popup);
    EXPECT_TRUE(IsWindow(m_popup));
    // The next message through the loop takes the capture back.
    PostMessageW(m_popup, WM_NULL, 0, 0);
    test::Pump(20);
    EXPECT_EQ(GetCapture(), m_popup);
    Key(VK_ESCAPE);
}

// A release of the left button at a screen point, as the mouse would deliver it: the cursor is put there
// and the popup, holding the capture, gets the button messages from the input queue.
void ReleaseAt(int x, int y)
{
    SetCursorPos(x, y);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[0].mi.dx = x * 65536 / GetSystemMetrics(SM_CXSCREEN) + 1;
    inputs[0].mi.dy = y * 65536 / GetSystemMetrics(SM_CYSCREEN) + 1;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

TEST_F(PopupTest, ReleaseInsideConfirmsAndOutsideCancels)
{
    struct Case
    {
        const char* what;
        int x, y; // client coordinates of the popup at (200, 150)
        UINT end;
        COLORREF color;
    };
    const Case cases[] = {
        {"on a cell", 2 + 18 * 5 + 9, 2 + 18 * 1 + 9, PICKER_SELENDOK, CColorPopup::ColorAt(19)},
        {"on the right margin, nothing hot yet", 255, 60, PICKER_SELENDOK, kInitial},
        {"outside", 300, 60, PICKER_SELENDCANCEL, kInitial},
        {"outside, above", 20, -20, PICKER_SELENDCANCEL, kInitial},
    };
    for (const Case& c : cases)
    {
        Open();
        SetForegroundWindow(m_popup);
        ReleaseAt(200 + c.x, 150 + c.y);
        EXPECT_TRUE(test::PumpUntil([&] { return !IsWindow(m_popup); })) << c.what;
        EXPECT_EQ(Ends(), std::vector<Received>({{c.end, c.color, 0}})) << c.what;
    }
}

// Finds the colour dialog the popup owns once it is up, optionally sets its colour, and closes it.
struct DialogDriver
{
    static DialogDriver* current;
    HWND popup;
    bool accept;
    COLORREF set;
    COLORREF shownOnOpen = CLR_INVALID;
    DWORD style = 0;
    bool done = false;
    // Sends the popup a deactivation while the dialog runs, before closing the dialog.
    bool deactivate = false;

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD)
    {
        DialogDriver* self = current;
        if (self == nullptr || self->done)
            return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM out) CALLBACK -> BOOL {
            wchar_t name[16];
            GetClassNameW(w, name, 16);
            if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(w))
                *reinterpret_cast<HWND*>(out) = w;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&dialog));
        if (dialog == nullptr || GetWindow(dialog, GW_OWNER) != self->popup)
            return;
        KillTimer(nullptr, timer);
        self->done = true;
        // The dialog's red, green and blue edits.
        self->shownOnOpen = RGB(GetDlgItemInt(dialog, 706, nullptr, FALSE), GetDlgItemInt(dialog, 707, nullptr, FALSE),
                                GetDlgItemInt(dialog, 708, nullptr, FALSE));
        // Fully open: the custom colour part is shown, so its edits are visible.
        self->style = IsWindowVisible(GetDlgItem(dialog, 706)) ? 1 : 0;
        if (self->accept)
        {
            SetDlgItemInt(dialog, 706, GetRValue(self->set), FALSE);
            SetDlgItemInt(dialog, 707, GetGValue(self->set), FALSE);
            SetDlgItemInt(dialog, 708, GetBValue(self->set), FALSE);
        }
        if (self->deactivate)
            SendMessageW(self->popup, WM_ACTIVATEAPP, FALSE, 0);
        PostMessageW(dialog, WM_COMMAND, self->accept ? IDOK : IDCANCEL, 0);
    }
};
DialogDriver* DialogDriver::current = nullptr;

TEST_F(PopupTest, MoreColorsRunsTheColourDialog)
{
    struct Case
    {
        bool accept;
        UINT end;
        COLORREF color;
    };
    const COLORREF picked = RGB(10, 20, 30);
    const Case cases[] = {{true, PICKER_SELENDOK, picked}, {false, PICKER_SELENDCANCEL, kInitial}};
    for (const Case& c : cases)
    {
        Open();
        Key(VK_UP);
        ASSERT_EQ(m_owner.received.back(), (Received{PICKER_SELCHANGE, kInitial, 0})) << "hovering reports the initial colour";
        DialogDriver driver{m_popup, c.accept, picked};
        DialogDriver::current = &driver;
        SetTimer(nullptr, 0, 50, DialogDriver::OnTimer);
        Key(VK_RETURN); // runs the dialog modally; the timer closes it
        DialogDriver::current = nullptr;
        EXPECT_TRUE(driver.done);
        EXPECT_EQ(driver.shownOnOpen, kInitial) << "opened on the initial colour";
        EXPECT_EQ(driver.style, 1) << "opened fully";
        // Under Wine the display's focus can leave the application for a moment while the dialog opens:
        // that deactivation is an end during the dialog, reported once as a cancel before the dialog's own.
        std::vector<Received> ends = Ends();
        if (ends.size() == 2 && ends[0] == Received{PICKER_SELENDCANCEL, kInitial, 0})
            ends.erase(ends.begin());
        EXPECT_EQ(ends, std::vector<Received>({{c.end, c.color, 0}})) << c.accept;
        EXPECT_FALSE(IsWindow(m_popup));
    }
}

TEST_F(PopupTest, AnEndWhileTheDialogRunsLeavesTheWindowToTheDialogsEnd)
{
    Open();
    Key(VK_UP);
    DialogDriver driver{m_popup, true, RGB(40, 50, 60)};
    driver.deactivate = true;
    DialogDriver::current = &driver;
    SetTimer(nullptr, 0, 50, DialogDriver::OnTimer);
    Key(VK_RETURN);
    DialogDriver::current = nullptr;
    ASSERT_TRUE(driver.done);
    EXPECT_EQ(Ends(), std::vector<Received>({{PICKER_SELENDCANCEL, kInitial, 0}, {PICKER_SELENDOK, RGB(40, 50, 60), 0}}));
    EXPECT_FALSE(IsWindow(m_popup));
}

TEST_F(PopupTest, FitsToTheWorkAreaOfThePickersMonitor)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(m_owner.Hwnd(), MONITOR_DEFAULTTONEAREST), &monitor));
    const int cx = monitor.rcWork.right, cy = monitor.rcWork.bottom;
    // The owner stands for a picker 30 pixels high near the bottom right of its monitor's work area.
    SetWindowPos(m_owner.Hwnd(), nullptr, cx - 100, cy - 60, 120, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    Open(kInitial, POINT{cx - 100, cy - 30});
    RECT window;
    GetWindowRect(m_popup, &window);
    EXPECT_EQ(window.right, cx) << "moved left until it fits";
    EXPECT_EQ(window.bottom, cy - 60) << "stands above the picker";
    Key(VK_ESCAPE);

    SetWindowPos(m_owner.Hwnd(), nullptr, monitor.rcWork.left, monitor.rcWork.top + 70, 120, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    Open(kInitial, POINT{monitor.rcWork.left - 50, monitor.rcWork.top + 100});
    GetWindowRect(m_popup, &window);
    EXPECT_EQ(window.left, monitor.rcWork.left);
    EXPECT_EQ(window.top, monitor.rcWork.top + 100);
    Key(VK_ESCAPE);
}

// With a second monitor (tests/windows/two-monitors runs this program on two), a popup opened from a picker near
// the second monitor's bottom right stays on that monitor, within its work area, and stands above the picker.
TEST_F(PopupTest, StaysOnThePickersMonitorWhenThatIsNotThePrimaryOne)
{
    if (GetSystemMetrics(SM_CMONITORS) < 2)
        GTEST_SKIP() << "one monitor: tests/windows/two-monitors runs this test on two";
    MONITORINFO second = {};
    EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR monitor, HDC, RECT*, LPARAM found) CALLBACK -> BOOL {
        auto* info = reinterpret_cast<MONITORINFO*>(found);
        info->cbSize = sizeof *info;
        GetMonitorInfoW(monitor, info);
        return (info->dwFlags & MONITORINFOF_PRIMARY) != 0;  // on to the next until one is not the primary
    }, reinterpret_cast<LPARAM>(&second));
    ASSERT_EQ(second.dwFlags & MONITORINFOF_PRIMARY, 0u);
    const RECT work = second.rcWork;
    std::printf("second monitor's work area %ld,%ld-%ld,%ld\n", work.left, work.top, work.right, work.bottom);
    // The picker, 120 by 30, reaches 20 pixels past the second monitor's right edge near its bottom.
    SetWindowPos(m_owner.Hwnd(), nullptr, work.right - 100, work.bottom - 60, 120, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    Open(kInitial, POINT{work.right - 100, work.bottom - 30});
    RECT window;
    GetWindowRect(m_popup, &window);
    EXPECT_EQ(window.right, work.right) << "moved left to the second monitor's right edge, not onto the first";
    EXPECT_EQ(window.bottom, work.bottom - 60) << "stands above the picker";
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_EQ(MonitorFromWindow(m_popup, MONITOR_DEFAULTTONULL), MonitorFromRect(&work, MONITOR_DEFAULTTONULL));
    Key(VK_ESCAPE);
}

TEST_F(PopupTest, PaintsGridHighlightAndText)
{
    CColorPopup* popup = Open(RGB(0xFF, 0x00, 0xFF)); // Magenta: cell 54 is chosen
    SetForegroundWindow(m_popup);
    test::Pump(100);
    Move(2 + 18 * 2 + 5, 2 + 5); // cell 2 hot, redrawn at once
    test::Pump(50);
    ASSERT_TRUE(IsWindow(m_popup)) << "the popup was ended from outside (another application took the foreground)";
    test::Pixels shot = test::CaptureWindow(m_popup);
    test::SaveBitmap(shot, L"popup-open.bmp");
    RECT cell54 = popup->GetCellRect(54);
    RECT cell2 = popup->GetCellRect(2);
    RECT cell3 = popup->GetCellRect(3);
    const COLORREF fill = RGB(0xFC, 0xF1, 0xC2), frame = RGB(0xF2, 0x95, 0x36);
    EXPECT_EQ(shot.At(cell54.left + 9, cell54.top + 9), RGB(0xFF, 0x00, 0xFF)) << "swatch";
    EXPECT_EQ(shot.At(cell54.left + 1, cell54.top + 1), fill) << "chosen";
    EXPECT_EQ(shot.At(cell54.left, cell54.top + 5), frame);
    EXPECT_EQ(shot.At(cell2.left + 1, cell2.top + 1), fill) << "hot";
    EXPECT_EQ(shot.At(cell3.left + 1, cell3.top + 1), GetSysColor(COLOR_WINDOW)) << "plain";
    EXPECT_EQ(shot.At(cell3.left + 3, cell3.top + 3), GetSysColor(COLOR_BTNSHADOW)) << "swatch outline";
    EXPECT_EQ(shot.At(0, 0), GetSysColor(COLOR_BTNSHADOW)) << "frame";
    // Something dark (the text) is drawn in the text entry.
    const RECT& text = popup->GetTextRect();
    int dark = 0;
    for (int y = text.top + 4; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            if (GetRValue(shot.At(x, y)) < 0x60)
                ++dark;
    EXPECT_GT(dark, 20);
    Key(VK_ESCAPE);
}

// The popup's class lasts as long as a popup: once the popup has ended, by a key or by deactivation, no class
// is left that could outlive the code of an unloaded extension.
TEST_F(PopupTest, TheClassGoesWithThePopup)
{
    const HINSTANCE module = GetModuleHandleW(nullptr); // the controls are linked into the test program
    const char* ends[] = {"escape", "return on a cell", "deactivation"};
    for (const char* end : ends)
    {
        CColorPopup* popup = Open();
        WNDCLASSEXW info = {};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetClassInfoExW(module, L"TabulonColorPopup", &info)) << end;
        const RECT cell = popup->GetCellRect(0);
        Move(cell.left + 3, cell.top + 3);
        if (end == ends[0])
            Key(VK_ESCAPE);
        else if (end == ends[1])
            Key(VK_RETURN);
        else
            SendMessageW(m_popup, WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_FALSE(IsWindow(m_popup)) << end;
        EXPECT_EQ(Ends().size(), 1u) << end;
        EXPECT_FALSE(GetClassInfoExW(module, L"TabulonColorPopup", &info)) << "after the end by " << end;
    }
}

// Without its message hook the popup could not keep the mouse nor show its tooltips: it does not open.
TEST_F(PopupTest, NoPopupWithoutItsMessageHook)
{
    const int windows = test::CountThreadWindows();
    const int gdi = test::CountGdiObjects();
    auto* system = pv::CMessageHook::s_setHook;
    pv::CMessageHook::s_setHook = [](int, HOOKPROC, HINSTANCE, DWORD) WINAPI -> HHOOK { return nullptr; };
    CColorPopup* popup = CColorPopup::Open(POINT{200, 150}, kInitial, m_owner.Hwnd(), L"More Colors...");
    pv::CMessageHook::s_setHook = system;
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(FindWindowW(L"TabulonColorPopup", nullptr), nullptr);
    EXPECT_EQ(test::CountThreadWindows(), windows);
    EXPECT_EQ(test::CountGdiObjects(), gdi);
    EXPECT_TRUE(m_owner.received.empty());
    // With the hook back, the next one opens.
    ASSERT_NE(Open(), nullptr);
    Key(VK_ESCAPE);
}

TEST_F(PopupTest, AHundredRoundsLeaveNothingBehind)
{
    // One round first: class registration, the tooltip class and fonts are made once per process.
    auto round = [&](int i) {
        CColorPopup* popup = Open(CColorPopup::ColorAt(i % 140));
        if (popup == nullptr)
            return;
        UpdateWindow(m_popup);
        Move(2 + 18 * (i % 14) + 4, 2 + 18 * (i % 10) + 4);
        Key(VK_RIGHT);
        Key(i % 2 ? VK_ESCAPE : VK_RETURN);
        test::Pump(1);
    };
    round(0);
    test::Pump(50);
    const int windows = test::CountThreadWindows();
    const int gdi = test::CountGdiObjects();
    ASSERT_GT(gdi, 0) << "the measure sees this process's objects";
    Open();
    EXPECT_GT(test::CountGdiObjects(), gdi) << "an open popup holds its font and palette";
    Key(VK_ESCAPE);
    EXPECT_EQ(test::CountGdiObjects(), gdi);
    for (int i = 1; i <= 100; ++i)
        round(i);
    test::Pump(50);
    EXPECT_EQ(m_owner.received.size(), 3u) << "the last round: two changes, then its end";
    EXPECT_EQ(test::CountThreadWindows(), windows);
    EXPECT_EQ(test::CountGdiObjects(), gdi);
    std::printf("after 100 rounds: %d windows, %d GDI objects (before: %d, %d)\n", test::CountThreadWindows(),
                test::CountGdiObjects(), windows, gdi);
}

} // namespace
