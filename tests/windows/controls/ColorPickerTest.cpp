// The colour picker on a real parent window: size, the messages to the parent, and its drawn pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "TestWindows.h"
#include "controls/ColorPicker.h"
#include "controls/ColorPopup.h"
#include "platform/win32/MessageHook.h"
#include "platform/win32/Reflect.h"

namespace {

using test::Received;

const int kPickerId = 147;
// The colour the offscreen bitmaps start with. A pixel that still has it after drawing was not
// touched by the picker.
const COLORREF kSentinel = RGB(0x12, 0x34, 0x56);

// The side of the square arrow that the tests expect, worked out from the system metrics because
// it varies with the desktop's settings. With thumbs of 17 and edges of 2 pixels it is max(17, 10)
// = 17.
int ArrowSize()
{
    return std::max({GetSystemMetrics(SM_CXHTHUMB), 5 * GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYVTHUMB),
                     5 * GetSystemMetrics(SM_CYEDGE)});
}

HWND MakeButton(HWND parent, int x, int y, int width, int height, int id = kPickerId)
{
    // For a child window the menu argument carries the control's id; the step through INT_PTR
    // widens it to the size of a handle first.
    return CreateWindowW(L"BUTTON", L"caption", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y, width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

HWND FindPopup()
{
    // Searches the top-level windows by class alone, so a popup left open by an earlier test would
    // be found as well. The fixture's TearDown keeps that from happening.
    return FindWindowW(L"TabulonColorPopup", nullptr);
}

RECT ChildRect(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    // A RECT is passed as its two corner points, which turns screen coordinates into the parent's
    // client coordinates, the ones MakeButton was given.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST(ColorPicker, TakesItsHeightAndAtLeastItsMinimumWidth)
{
    test::CRecordingParent parent(50, 50, 400, 300);
    const int arrow = ArrowSize();
    const int cxEdge = GetSystemMetrics(SM_CXEDGE), cyEdge = GetSystemMetrics(SM_CYEDGE);
    struct Case
    {
        int width, height, expectedWidth;
    };
    // With an arrow of 17 and edges of 2 pixels the minimum width is 2 * (17 + 2) = 38, so 30 and
    // 2 grow to it and 150 stays. Each of the heights, larger or smaller, becomes 17 + 2 * 2 = 21.
    const Case cases[] = {{30, 50, 2 * (arrow + cxEdge)}, {2, 5, 2 * (arrow + cxEdge)}, {150, 19, 150}, {150, 40, 150}};
    for (const Case& c : cases)
    {
        HWND button = MakeButton(parent.Hwnd(), 17, 23, c.width, c.height);
        CColorPicker picker;
        ASSERT_TRUE(picker.Attach(button));
        RECT rect = ChildRect(button);
        EXPECT_EQ(rect.left, 17);
        EXPECT_EQ(rect.top, 23);
        EXPECT_EQ(rect.right - rect.left, c.expectedWidth) << c.width;
        EXPECT_EQ(rect.bottom - rect.top, arrow + 2 * cyEdge) << c.height;
        // The arrow sits one edge in from the right, top and bottom. For a width of 150 with the
        // same metrics it spans 131 to 148 across and 2 to 19 down.
        const RECT expectedArrow = {c.expectedWidth - arrow - cxEdge, cyEdge, c.expectedWidth - cxEdge, arrow + cyEdge};
        EXPECT_TRUE(EqualRect(&picker.GetArrowRect(), &expectedArrow)) << c.width;
        // Attach must replace the push-button type that MakeButton set: Windows asks for drawing
        // through the draw-item message only for owner-drawn buttons.
        EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        EXPECT_EQ(picker.GetColor(), GetSysColor(COLOR_BTNFACE)) << "the start colour";
        DestroyWindow(button);
    }
}

// The window property that leads from the button to its picker lasts exactly as long as the attachment.
TEST(ColorPicker, WindowPropertyLastsAsLongAsTheAttachment)
{
    test::CRecordingParent parent(50, 50, 300, 200);
    HWND button = MakeButton(parent.Hwnd(), 10, 10, 120, 20);
    {
        CColorPicker first;
        ASSERT_TRUE(first.Attach(button));
        EXPECT_EQ(CColorPicker::FromHandle(button), &first);
        EXPECT_EQ(first.Detach(), button);
        EXPECT_EQ(CColorPicker::FromHandle(button), nullptr) << "a detached picker is not found any more";
        EXPECT_EQ(GetPropW(button, L"TabulonColorPicker"), nullptr);

        // The same button is attached again while the first picker still exists. At the end of the
        // block `second` goes first and still attached, then `first`, already detached; neither
        // may destroy the button.
        CColorPicker second;
        ASSERT_TRUE(second.Attach(button));
        EXPECT_EQ(CColorPicker::FromHandle(button), &second);
    }
    EXPECT_TRUE(IsWindow(button));
    EXPECT_EQ(CColorPicker::FromHandle(button), nullptr) << "a picker that is gone is not found";
    DestroyWindow(button);
}

// Gives each test a picker on a real button and records what the parent receives. The members'
// order matters: the picker is declared last and so is destroyed first, while the button and its
// parent window still exist.
class ColorPickerMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_button = MakeButton(m_parent.Hwnd(), 20, 20, 120, 20);
        ASSERT_TRUE(m_picker.Attach(m_button));
        m_picker.SetColor(kInitial);
        test::Pump(20);
    }
    void TearDown() override
    {
        // A test that stops early can leave its popup open, and the next FindPopup would then
        // return the wrong window.
        if (HWND popup = FindPopup())
            DestroyWindow(popup);
    }
    // Clicks the button as a user would, through the button's own click handling.
    HWND Open()
    {
        // Drops what earlier steps sent, so the list starts with this click's PICKER_DROPDOWN and
        // can be compared as a whole.
        m_parent.received.clear();
        // The popup is open when this call returns and runs no message loop of its own, which lets
        // the tests drive it with keys they send.
        SendMessageW(m_button, BM_CLICK, 0, 0);
        HWND popup = FindPopup();
        // The fatal ASSERT form cannot be used in a function that returns a value, so a missing
        // popup is only recorded here.
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(m_picker.IsActive());
        return popup;
    }
    // Builds an expected entry; the id is part of the comparison, so a message sent under another
    // control's id fails the test too.
    Received Msg(UINT message, COLORREF color) const { return Received{message, color, kPickerId}; }

    // Differs from black, the colour of cell 0, so that choosing that cell counts as a change.
    static constexpr COLORREF kInitial = RGB(0x11, 0x22, 0x33);
    test::CRecordingParent m_parent{60, 60, 400, 300};
    HWND m_button = nullptr;
    CColorPicker m_picker;
};

TEST_F(ColorPickerMessages, ConfirmSendsCloseUpEndOkAndChange)
{
    HWND popup = Open();
    RECT button, placed;
    GetWindowRect(m_button, &button);
    GetWindowRect(popup, &placed);
    EXPECT_EQ(placed.left, button.left);
    EXPECT_EQ(placed.top, button.bottom);

    SendMessageW(popup, WM_KEYDOWN, VK_RIGHT, 0); // "More Colors..." is hot: reports the initial colour
    SendMessageW(popup, WM_KEYDOWN, VK_RIGHT, 0); // cell 0, black
    SendMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    // Browsing reports each step as PICKER_SELCHANGE. Confirming then sends close-up, end-ok and
    // one more PICKER_SELCHANGE, the last only because black differs from the initial colour. The
    // close-up already carries the chosen colour.
    const std::vector<Received> expected = {Msg(PICKER_DROPDOWN, kInitial), Msg(PICKER_SELCHANGE, kInitial),
                                            Msg(PICKER_SELCHANGE, RGB(0, 0, 0)), Msg(PICKER_CLOSEUP, RGB(0, 0, 0)),
                                            Msg(PICKER_SELENDOK, RGB(0, 0, 0)), Msg(PICKER_SELCHANGE, RGB(0, 0, 0))};
    EXPECT_EQ(m_parent.received, expected);
    EXPECT_EQ(m_picker.GetColor(), RGB(0, 0, 0));
    EXPECT_FALSE(m_picker.IsActive());
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(ColorPickerMessages, ConfirmOfTheSameColourSendsNoChange)
{
    // Starts from the colour of a cell, so the keys below can leave it and come back: the popup's
    // last colour then equals the one the picker had when it opened.
    m_picker.SetColor(CColorPopup::ColorAt(1));
    HWND popup = Open();
    SendMessageW(popup, WM_KEYDOWN, VK_LEFT, 0);  // "More Colors..."
    SendMessageW(popup, WM_KEYDOWN, VK_RIGHT, 0); // cell 0
    SendMessageW(popup, WM_KEYDOWN, VK_RIGHT, 0); // cell 1, the picker's colour
    SendMessageW(popup, WM_KEYDOWN, VK_SPACE, 0);
    const COLORREF same = CColorPopup::ColorAt(1);
    // The list ends with PICKER_SELENDOK. Passing over black on the way does not count as a
    // change, because the final colour is compared with the picker's own and not with the last one
    // browsed.
    const std::vector<Received> expected = {Msg(PICKER_DROPDOWN, same), Msg(PICKER_SELCHANGE, same),
                                            Msg(PICKER_SELCHANGE, RGB(0, 0, 0)), Msg(PICKER_SELCHANGE, same),
                                            Msg(PICKER_CLOSEUP, same), Msg(PICKER_SELENDOK, same)};
    EXPECT_EQ(m_parent.received, expected);
    EXPECT_EQ(m_picker.GetColor(), same);
}

TEST_F(ColorPickerMessages, CancelKeepsTheColour)
{
    HWND popup = Open();
    SendMessageW(popup, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(popup, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(m_picker.GetColor(), kInitial) << "browsing does not change the picker";
    SendMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    // The close-up carries the initial colour again, although the last one browsed was black, and
    // no further PICKER_SELCHANGE follows the cancel.
    const std::vector<Received> expected = {Msg(PICKER_DROPDOWN, kInitial), Msg(PICKER_SELCHANGE, kInitial),
                                            Msg(PICKER_SELCHANGE, RGB(0, 0, 0)), Msg(PICKER_CLOSEUP, kInitial),
                                            Msg(PICKER_SELENDCANCEL, kInitial)};
    EXPECT_EQ(m_parent.received, expected);
    EXPECT_EQ(m_picker.GetColor(), kInitial);
    EXPECT_FALSE(m_picker.IsActive());
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(ColorPickerMessages, APopupThatCannotOpenLeavesThePickerClosed)
{
    // The hook function is reached through a static pointer, which lets the test make hooking
    // fail. The pointer is shared by the whole process, so its value is kept for putting back.
    auto* system = pv::CMessageHook::s_setHook;
    // A lambda without captures converts to a plain function pointer; WINAPI gives it the calling
    // convention the pointer's type requires.
    pv::CMessageHook::s_setHook = [](int, HOOKPROC, HINSTANCE, DWORD) WINAPI -> HHOOK { return nullptr; };
    m_parent.received.clear();
    SendMessageW(m_button, BM_CLICK, 0, 0);
    // Put back right after the click, before the checks, so that later tests can open popups
    // again.
    pv::CMessageHook::s_setHook = system;
    EXPECT_EQ(FindPopup(), nullptr);
    EXPECT_FALSE(m_picker.IsActive());
    // PICKER_DROPDOWN may go out only once the popup exists; otherwise the parent would wait for a
    // close-up that never comes.
    EXPECT_TRUE(m_parent.received.empty()) << "no drop-down without a popup";
    EXPECT_EQ(m_picker.GetColor(), kInitial);
}

TEST_F(ColorPickerMessages, WithoutParentNothingIsSent)
{
    // A popup-style button has no parent: its notifications go nowhere, and the picker still works.
    HWND lonely = CreateWindowW(L"BUTTON", L"", WS_POPUP | WS_VISIBLE, 300, 300, 100, 20, nullptr, nullptr, nullptr, nullptr);
    CColorPicker picker;
    ASSERT_TRUE(picker.Attach(lonely));
    picker.SetColor(kInitial);
    // With no parent to reflect the click back, the test sends the reflected command itself. The
    // id is 0 because the window was created without one.
    SendMessageW(lonely, pv::kReflectCommand, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(lonely));
    HWND popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    // The first key reaches the entry before the cells and the second reaches cell 0, whose colour
    // the picker holds after Return.
    SendMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(picker.GetColor(), CColorPopup::ColorAt(0));
    EXPECT_FALSE(picker.IsActive());
    DestroyWindow(lonely);
}

// Draws the picker through the reflected draw-item message into a bitmap.
test::Pixels DrawPicker(CColorPicker& picker, UINT state)
{
    // A client rectangle starts at 0,0, so its right and bottom serve directly as the bitmap's
    // width and height.
    RECT client;
    GetClientRect(picker.GetHwnd(), &client);
    return test::DrawOffscreen(client.right, client.bottom, kSentinel, [&](HDC dc) {
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kPickerId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = picker.GetHwnd();
        item.hDC = dc;
        item.rcItem = client;
        // Goes straight to the button, as the parent would reflect it, so the state can be chosen
        // freely without changing the real window. A non-zero result says that the picker handled
        // the drawing.
        EXPECT_TRUE(SendMessageW(picker.GetHwnd(), pv::kReflectDrawItem, kPickerId, reinterpret_cast<LPARAM>(&item)));
    });
}

TEST(ColorPickerDrawing, FrameSwatchAndArrow)
{
    test::CRecordingParent parent(80, 80, 300, 200);
    HWND button = MakeButton(parent.Hwnd(), 10, 10, 120, 20);
    CColorPicker picker;
    ASSERT_TRUE(picker.Attach(button));
    RECT client;
    GetClientRect(button, &client);
    const int w = client.right, h = client.bottom;
    const RECT arrow = picker.GetArrowRect();
    const int arrowWidth = arrow.right - arrow.left;
    const COLORREF color = RGB(0x20, 0x80, 0xE0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // If the two were equal, a swatch in the face colour could not be told from a place that was
    // never drawn.
    ASSERT_NE(face, kSentinel);

    struct Case
    {
        const char* what;
        COLORREF color;
        UINT state;
        COLORREF swatch;
    };
    // A disabled picker and one without a colour both show the button face. Pressing changes the
    // arrow but leaves the swatch its colour.
    const Case cases[] = {
        {"enabled", color, 0, color},
        {"disabled", color, ODS_DISABLED, face},
        {"no colour", kPickerNoColor, 0, face},
        {"pressed", color, ODS_SELECTED, color},
    };
    for (const Case& c : cases)
    {
        picker.SetColor(c.color);
        test::Pixels pixels = DrawPicker(picker, c.state);
        // Frame: all four sides.
        for (int x = 0; x < w; x += 7)
        {
            EXPECT_EQ(pixels.At(x, 0), shadow) << c.what << " top " << x;
            EXPECT_EQ(pixels.At(x, h - 1), shadow) << c.what << " bottom " << x;
        }
        EXPECT_EQ(pixels.At(0, h / 2), shadow) << c.what;
        EXPECT_EQ(pixels.At(w - 1, h / 2), shadow) << c.what;
        // Swatch: from 3 pixels in, up to the arrow's width short of the right, to 3 pixels above the bottom.
        const int right = w - 3 - arrowWidth - 1; // the null pen leaves out the last column
        // With a width of 120, a height of 21 and an arrow of 17, `right` is 99: the swatch fills
        // columns 3 to 98 and rows 3 to 17. Both corners and a point between them are sampled.
        EXPECT_EQ(pixels.At(3, 3), c.swatch) << c.what;
        EXPECT_EQ(pixels.At(right - 1, h - 4), c.swatch) << c.what;
        EXPECT_EQ(pixels.At(w / 3, h / 2), c.swatch) << c.what;
        // The pixels just outside the swatch on each side must be untouched, which fixes its
        // bounds exactly. With the numbers above these are column 2, row 2, row 18 and column 99.
        EXPECT_EQ(pixels.At(2, 3), kSentinel) << c.what;
        EXPECT_EQ(pixels.At(3, 2), kSentinel) << c.what;
        EXPECT_EQ(pixels.At(3, h - 3), kSentinel) << c.what;
        EXPECT_EQ(pixels.At(right, h / 2), kSentinel) << c.what;
        // The arrow fills its rectangle with a drawn button.
        EXPECT_NE(pixels.At(arrow.left + 1, arrow.top + 1), kSentinel) << c.what;
        // The state is tested before the colour, since the case without a colour is drawn in state
        // 0 just as the enabled one is.
        test::SaveBitmap(pixels, std::wstring(L"picker-drawn-") + (c.state == ODS_DISABLED ? L"disabled"
                                                                   : c.state == ODS_SELECTED ? L"pressed"
                                                                   : c.color == kPickerNoColor ? L"nocolor"
                                                                                               : L"enabled") + L".bmp");
    }

    // The focus rectangle lies one pixel inside the swatch.
    picker.SetColor(color);
    test::Pixels plain = DrawPicker(picker, 0);
    test::Pixels focused = DrawPicker(picker, ODS_FOCUS);
    // Pixel 4,4 is the focus rectangle's corner. It must change with the focus, while 3,3 outside
    // the rectangle and a point within it keep the swatch's colour.
    EXPECT_EQ(plain.At(4, 4), color);
    EXPECT_NE(focused.At(4, 4), color);
    EXPECT_EQ(focused.At(3, 3), color);
    EXPECT_EQ(focused.At(6, h / 2), color);

    // The pushed arrow differs from the normal one; so does the disabled one when drawn classically (the
    // themed drop-down button has no disabled look of its own).
    auto arrowPixels = [&](const test::Pixels& pixels) {
        // Collects the arrow's pixels row by row, so that two drawings can be compared as whole
        // vectors.
        std::vector<COLORREF> values;
        for (int y = arrow.top; y < arrow.bottom; ++y)
            for (int x = arrow.left; x < arrow.right; ++x)
                values.push_back(pixels.At(x, y));
        return values;
    };
    CThemeHelper theme;
    if (theme.IsAppThemed())
        EXPECT_EQ(arrowPixels(DrawPicker(picker, ODS_DISABLED)), arrowPixels(plain));
    else
        EXPECT_NE(arrowPixels(DrawPicker(picker, ODS_DISABLED)), arrowPixels(plain));
    // Records which of the two branches ran, as that depends on the desktop and not on the test.
    std::printf("arrow drawn %s\n", theme.IsAppThemed() ? "themed" : "classic");
    EXPECT_NE(arrowPixels(DrawPicker(picker, ODS_SELECTED)), arrowPixels(plain));
}

// The arrow through a stand-in of the visual-styles library, which counts calls and draws nothing itself.
TEST(ColorPickerDrawing, ArrowThemedOrClassic)
{
    // Held for the whole test. The pickers below name the same library, so these exports read the
    // counters their calls change, and the counts can still be read after a picker has gone.
    HMODULE library = LoadLibraryW(L"ThemeCounter.dll");
    ASSERT_NE(library, nullptr);
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    auto reset = reinterpret_cast<void (*)(BOOL, BOOL)>(reinterpret_cast<void*>(GetProcAddress(library, "ThemeCounterReset")));
    auto noTheme = reinterpret_cast<void (*)(BOOL)>(reinterpret_cast<void*>(GetProcAddress(library, "ThemeCounterNoTheme")));
    auto counts = reinterpret_cast<void (*)(int*, int*, int*, void**, HWND*, const wchar_t**)>(
        reinterpret_cast<void*>(GetProcAddress(library, "ThemeCounterCounts")));
    auto lastDraw = reinterpret_cast<void (*)(int*, int*, RECT*)>(reinterpret_cast<void*>(GetProcAddress(library, "ThemeCounterLastDraw")));
    // A missing export would come back as null, and calling it would crash the test instead of
    // failing it.
    ASSERT_TRUE(reset && noTheme && counts && lastDraw);
    struct Counts
    {
        int opens = 0, closes = 0, draws = 0;
        void* closed = nullptr;
        HWND window = nullptr;
        const wchar_t* classList = nullptr;
    };
    // Takes a fresh snapshot at each call, so every check sees the counters as they are at that
    // moment.
    auto get = [&] {
        Counts c;
        counts(&c.opens, &c.closes, &c.draws, &c.closed, &c.window, &c.classList);
        return c;
    };
    // Takes the rectangle as an argument because each block below has a picker, and so an arrow,
    // of its own.
    auto arrowArea = [](const test::Pixels& pixels, const RECT& arrow) {
        std::vector<COLORREF> values;
        for (int y = arrow.top; y < arrow.bottom; ++y)
            for (int x = arrow.left; x < arrow.right; ++x)
                values.push_back(pixels.At(x, y));
        return values;
    };

    test::CRecordingParent parent(80, 80, 300, 200);
    const COLORREF color = RGB(0x20, 0x80, 0xE0);

    // Classic: the scroll-bar arrow, pushed when selected and inactive when disabled; no theme opened.
    reset(FALSE, FALSE);
    {
        CColorPicker picker(L"ThemeCounter.dll");
        // The button's handle is kept by the picker alone; the block gets it back through GetHwnd
        // to destroy it.
        ASSERT_TRUE(picker.Attach(MakeButton(parent.Hwnd(), 10, 10, 120, 20)));
        picker.SetColor(color);
        const RECT arrow = picker.GetArrowRect();
        const auto normal = arrowArea(DrawPicker(picker, 0), arrow);
        EXPECT_NE(arrowArea(DrawPicker(picker, ODS_DISABLED), arrow), normal);
        EXPECT_NE(arrowArea(DrawPicker(picker, ODS_SELECTED), arrow), normal);
        // The middle entry is the arrow's centre: a 17 by 17 area has 289 pixels, and index 144 is
        // row 8, column 8. It shows that the classic arrow was really drawn, not merely that the
        // states differ.
        EXPECT_NE(normal[normal.size() / 2], kSentinel);
        EXPECT_EQ(get().opens, 0);
        EXPECT_EQ(get().draws, 0);
        DestroyWindow(picker.GetHwnd());
    }

    // Themed: the combo box's drop-down button, part 1, state 1 or 3 (pressed), in the arrow rectangle,
    // with the theme opened once for the button's own window and "COMBOBOX" and kept between paints.
    reset(TRUE, FALSE);
    {
        CColorPicker picker(L"ThemeCounter.dll");
        HWND button = MakeButton(parent.Hwnd(), 10, 40, 120, 20);
        ASSERT_TRUE(picker.Attach(button));
        picker.SetColor(color);
        const RECT arrow = picker.GetArrowRect();
        const test::Pixels normal = DrawPicker(picker, 0);
        int part = 0, state = 0;
        RECT drawn = {};
        // Read directly after the drawing, since the next themed paint overwrites the recorded
        // part, state and rectangle.
        lastDraw(&part, &state, &drawn);
        EXPECT_EQ(part, 1);
        EXPECT_EQ(state, 1);
        EXPECT_TRUE(EqualRect(&drawn, &arrow));
        EXPECT_EQ(get().window, button);
        EXPECT_STREQ(get().classList, L"COMBOBOX");
        // The stand-in draws nothing: the arrow's place is left as it was, swatch and frame are drawn.
        EXPECT_EQ(arrowArea(normal, arrow)[0], kSentinel);
        // The swatch does not depend on the theme: it is drawn even where the arrow leaves no
        // pixels.
        EXPECT_EQ(normal.At(3, 3), color);
        DrawPicker(picker, ODS_SELECTED);
        lastDraw(&part, &state, &drawn);
        EXPECT_EQ(state, 3);
        DrawPicker(picker, ODS_DISABLED);
        lastDraw(&part, &state, &drawn);
        EXPECT_EQ(state, 1) << "the themed button has no disabled look";
        // One opening serves all three drawings; a theme opened for every paint would give at
        // least 3.
        EXPECT_EQ(get().opens, 1);
        EXPECT_GE(get().draws, 3) << "the three above, and the window's own paints";
        // Still open here, so the one close counted after the block belongs to the end of the
        // button and its picker.
        EXPECT_EQ(get().closes, 0);
        DestroyWindow(button);
    }
    EXPECT_EQ(get().closes, 1) << "the picker's helper closed the kept theme as it went";

    // The theme belongs to the button: destroyed with its dialog, the button closes its theme as it goes,
    // once, and the dialog's own theme is never asked for.
    reset(TRUE, FALSE);
    {
        // Declared outside the inner block so that it outlives its button: the parent window, and
        // the button with it, goes at the end of that block.
        CColorPicker picker(L"ThemeCounter.dll");
        {
            test::CRecordingParent sheet(120, 120, 300, 200);
            HWND button = MakeButton(sheet.Hwnd(), 10, 10, 120, 20);
            ASSERT_TRUE(picker.Attach(button));
            DrawPicker(picker, 0);
            // Without an opened theme the checks of its closing below would prove nothing, so the
            // test ends here if there is none.
            ASSERT_EQ(get().opens, 1);
            EXPECT_EQ(get().window, button);
        }
        EXPECT_EQ(picker.GetHwnd(), nullptr) << "the destroyed button detached itself";
        // Read while the picker still exists, so the close must have come from the button's
        // destruction and not from the picker's destructor.
        EXPECT_EQ(get().closes, 1);
        EXPECT_NE(get().closed, nullptr);
    }
    // The destructor has run by now and must find nothing left to close; a second close would hand
    // the library a handle that is no longer valid.
    EXPECT_EQ(get().closes, 1) << "closed once";

    // Themed, but no theme for "COMBOBOX": frame and swatch, no arrow.
    reset(TRUE, FALSE);
    // The application still counts as themed, so the picker takes the themed path and fails only
    // at getting the theme. It must not fall back to the classic arrow.
    noTheme(TRUE);
    {
        CColorPicker picker(L"ThemeCounter.dll");
        ASSERT_TRUE(picker.Attach(MakeButton(parent.Hwnd(), 10, 70, 120, 20)));
        picker.SetColor(color);
        const RECT arrow = picker.GetArrowRect();
        const test::Pixels pixels = DrawPicker(picker, 0);
        for (COLORREF value : arrowArea(pixels, arrow))
            EXPECT_EQ(value, kSentinel);
        EXPECT_EQ(pixels.At(3, 3), color);
        EXPECT_EQ(pixels.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(get().draws, 0);
        DestroyWindow(picker.GetHwnd());
    }
    // Comes after the last reading of the counters, because the functions fetched above point into
    // this library.
    FreeLibrary(library);
}

TEST(ColorPickerDrawing, ScreenshotsOfEachState)
{
    test::CRecordingParent parent(100, 100, 360, 220);
    struct Item
    {
        const wchar_t* name;
        COLORREF color;
        bool disabled;
    };
    const Item items[] = {{L"red", RGB(255, 0, 0), false}, {L"disabled", RGB(255, 0, 0), true},
                          {L"nocolor", kPickerNoColor, false}, {L"focused", RGB(0x5C, 0xB8, 0x5C), false},
                          {L"active", RGB(0x1F, 0x97, 0xEC), false}};
    // Declared after the parent and so destroyed before it, each picker while its button still
    // exists.
    CColorPicker pickers[5];
    HWND buttons[5];
    for (int i = 0; i < 5; ++i)
    {
        // The rows are 30 pixels apart, tops at 15, 45, 75, 105 and 135, and the ids 200 to 204
        // keep the five buttons distinct for the parent.
        buttons[i] = MakeButton(parent.Hwnd(), 20, 15 + 30 * i, 120, 20, 200 + i);
        ASSERT_TRUE(pickers[i].Attach(buttons[i]));
        pickers[i].SetColor(items[i].color);
        EnableWindow(buttons[i], !items[i].disabled);
    }
    // The focus shows only in the window the user works in, so the parent is brought to the front
    // before the fourth button takes the focus.
    SetForegroundWindow(parent.Hwnd());
    SetFocus(buttons[3]);
    test::Pump(100);
    RECT window;
    GetWindowRect(parent.Hwnd(), &window);
    test::Pixels focused = test::CaptureScreen(window);
    EXPECT_FALSE(test::SaveBitmap(focused, L"pickers-focused.bmp").empty());
    // The last button is used because the popup opens below its button, so it does not cover the
    // two swatches sampled afterwards.
    SendMessageW(buttons[4], BM_CLICK, 0, 0); // opens its popup: the arrow shows pressed
    ASSERT_TRUE(pickers[4].IsActive());
    test::Pump(200);
    // Has a pending repaint done at once, so the capture shows the pressed arrow and not the state
    // before the click.
    UpdateWindow(parent.Hwnd());
    test::Pump(100);
    test::Pixels shot = test::CaptureScreen(window);
    EXPECT_FALSE(test::SaveBitmap(shot, L"pickers-states.bmp").empty());
    // The red swatch is on the screen where the first picker is.
    RECT first;
    GetWindowRect(buttons[0], &first);
    // The capture starts at the window's corner, so its origin is subtracted from the screen
    // position. Ten pixels in from the button's corner lies well inside the swatch, which starts
    // at 3.
    EXPECT_EQ(shot.At(first.left - window.left + 10, first.top - window.top + 10), RGB(255, 0, 0));
    RECT second;
    GetWindowRect(buttons[1], &second);
    // This picker holds red too, but it is disabled, so the screen must show the button face, as
    // in the offscreen drawing.
    EXPECT_EQ(shot.At(second.left - window.left + 10, second.top - window.top + 10), GetSysColor(COLOR_BTNFACE));
    // Cancels the popup before the pickers go out of scope, and so that no later test finds it by
    // its class.
    if (HWND popup = FindPopup())
        SendMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(pickers[4].IsActive());
}

} // namespace
