// The Style page in the property sheet: what it shows for the stored settings, what it stores on OK, the
// refusal of a non-integer, the spin buttons, and colours picked through the popup.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <variant>
#include <vector>

#include "EditorTestSupport.h"
#include "Screenshot.h"
#include "SheetFixture.h"
#include "TestWindows.h"
#include "controls/ColorPicker.h"
#include "controls/ColorPopup.h"
#include "controls/ThemeHelper.h"
#include "editor/StylePage.h"
#include "resources/resource.h"

namespace {

using namespace editortest;

// Passed to SelectPage and compared with CurrentPageIndex, so both numbers must follow the order
// of the pages in the sheet.
const int kStylePage = 1;
const int kLanguagePage = 2;

// The Style page's colour rows (a picker each) and its integer rows with a spin button, from its table.
std::vector<pv::SettingBinding> Rows(bool (*wanted)(const pv::SettingBinding&))
{
    // Reads the page's own table instead of a list kept here, so a row added to the page is tested
    // without a change to this file.
    std::vector<pv::SettingBinding> rows;
    for (const pv::SettingBinding& row : CStylePage::Table())
        if (wanted(row))
            rows.push_back(row);
    return rows;
}
// Gives a pointer to member, to be applied to a settings object as in m_object.*ColourOf(row).
// std::get throws for a row of another type, so pass only rows from ColourRows().
PvColor PvSettings::*ColourOf(const pv::SettingBinding& row)
{
    return std::get<PvColor PvSettings::*>(row.member);
}
// The counterpart for integers. SpinEditRows() picks by spin button and not by type, so this
// relies on every row with a spin button being bound to an int32_t.
int32_t PvSettings::*IntegerOf(const pv::SettingBinding& row)
{
    return std::get<int32_t PvSettings::*>(row.member);
}
std::vector<pv::SettingBinding> ColourRows()
{
    return Rows([](const pv::SettingBinding& row) { return std::holds_alternative<PvColor PvSettings::*>(row.member); });
}
std::vector<pv::SettingBinding> SpinEditRows()
{
    // A spinId of 0 marks a row without a spin button.
    return Rows([](const pv::SettingBinding& row) { return row.spinId != 0; });
}

bool HasFace(const wchar_t* face)
{
    HDC dc = GetDC(nullptr);
    LOGFONTW wanted = {};
    // DEFAULT_CHARSET makes the search cover every character set, so only the name decides.
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Copies at most 31 characters; the zeroed structure supplies the terminator.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    // The callback runs only when a face matches. It sets `found` through the LPARAM and returns
    // 0, which stops the enumeration at the first hit.
    EnumFontFamiliesExW(dc, &wanted, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM out) CALLBACK -> int {
        *reinterpret_cast<bool*>(out) = true;
        return 0;
    }, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// CB_GETCURSEL gives a negative number when nothing is selected. That becomes "(none)", so a
// failed comparison prints something readable instead of indexing out of range.
std::wstring SelectedText(HWND combo)
{
    const int index = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? L"(none)" : ComboItems(combo)[(size_t)index];
}

// Finds the popup by window class alone and returns null while none is open.
HWND FindPopup()
{
    return FindWindowW(L"TabulonColorPopup", nullptr);
}

// Puts the pointer on a cell of the open popup: the real cursor goes there too, so that the mouse moves
// the system itself reports (a window appearing under the cursor makes one) name the same cell.
void PointAtCell(HWND popup, int cell)
{
    // Centre of a cell in a grid of 14 columns, 18 pixels a cell, after a 2-pixel border. Cell 54
    // is column 12 of row 3, so x = 2 + 216 + 9 = 227 and y = 2 + 54 + 9 = 65.
    const POINT client = {2 + (cell % 14) * 18 + 9, 2 + (cell / 14) * 18 + 9};
    POINT screen = client;
    ClientToScreen(popup, &screen);
    SetCursorPos(screen.x, screen.y);
    // Repeated with pauses, so that a late move reported by the system is followed by one of ours.
    for (int i = 0; i < 3; ++i)
    {
        SendMessageW(popup, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        Sleep(50);
    }
}

// Adds to the sheet fixture the handle of the open Style page. It belongs to the current sheet
// only, so a test that closes the sheet has to call OpenStylePage() again before using m_style.
class StylePageTest : public SheetTest
{
protected:
    static void SetUpTestSuite()
    {
        // The page falls back to an Arial face; a machine without one (Wine's own fonts lack it) gets one
        // for this process, made from a face it has.
        if (!HasFace(L"Arial"))
            s_arial = test::AddPrivateFont(test::AnyTrueTypeFace(), L"Arial", false);
    }
    static void TearDownTestSuite()
    {
        // Null when the machine had Arial already, and then there is nothing to remove.
        if (s_arial != nullptr)
            RemoveFontMemResourceEx(s_arial);
    }

    // Goes through the sheet's own page change and checks that it really arrived, so a test does
    // not work on another page's controls.
    void OpenStylePage()
    {
        OpenSheet();
        ASSERT_TRUE(SelectPage(m_sheet, kStylePage));
        m_style = CurrentPage(m_sheet);
        ASSERT_NE(m_style, nullptr);
        ASSERT_EQ(CurrentPageIndex(m_sheet), kStylePage);
    }
    // Asks the picker object behind the button, not the screen. CLR_INVALID stands for a button
    // without a picker and equals no RGB colour.
    COLORREF PickerColor(int id) const
    {
        CColorPicker* picker = CColorPicker::FromHandle(Item(m_style, id));
        return picker != nullptr ? picker->GetColor() : CLR_INVALID;
    }
    // Clicks a colour button and waits for its popup.
    HWND OpenPopup(int id)
    {
        Click(m_style, id);
        HWND popup = nullptr;
        // Polls every 10 ms, for about 3 seconds at most; on a timeout the result is null and the
        // caller must check it.
        for (int i = 0; i < 300 && popup == nullptr; ++i, Sleep(10))
            popup = FindPopup();
        return popup;
    }

    // Shared by all tests of the suite, because the font is added once for the process and removed
    // after the last test.
    static HANDLE s_arial;
    HWND m_style = nullptr;
};
HANDLE StylePageTest::s_arial = nullptr;

TEST_F(StylePageTest, OpensWithTheStoredSettingsInEveryControl)
{
    OpenStylePage();
    EXPECT_EQ(SelectedText(Item(m_style, IDC_FONT_NAME)), L"Arial");
    const std::vector<std::wstring> sizes = ComboItems(Item(m_style, IDC_FONT_SIZE));
    const std::vector<std::wstring> expectedSizes = {L"6",  L"7",  L"8",  L"9",   L"10",  L"11",  L"12",  L"13",  L"14",
                                                     L"15", L"16", L"18", L"20",  L"22",  L"24",  L"26",  L"28",  L"32",
                                                     L"36", L"40", L"48", L"56",  L"64",  L"72",  L"80",  L"88",  L"96",
                                                     L"104", L"112", L"120", L"128", L"136", L"144", L"152", L"160"};
    EXPECT_EQ(sizes, expectedSizes);
    // The size is compared as the text the user sees, not as an index.
    EXPECT_EQ(SelectedText(Item(m_style, IDC_FONT_SIZE)), L"8");

    // Asserted not empty, since the loop below would pass without checking anything if the table
    // gave no rows.
    const std::vector<pv::SettingBinding> spinEdits = SpinEditRows();
    ASSERT_FALSE(spinEdits.empty());
    for (const pv::SettingBinding& row : spinEdits)
    {
        EXPECT_EQ(ItemText(m_style, row.controlId), std::to_wstring(m_object.*IntegerOf(row))) << row.controlId;
        HWND spin = Item(m_style, row.spinId);
        // The buddy is the edit control a spin button writes to; a wrong one would change another
        // setting's number.
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), Item(m_style, row.controlId)) << row.spinId;
        // Both start at -1, so a spin button that does not answer is not taken for one whose range
        // begins at 0.
        int lower = -1, upper = -1;
        SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
        EXPECT_EQ(lower, row.lower) << row.spinId;
        EXPECT_EQ(upper, row.upper) << row.spinId;
    }
    EXPECT_EQ(Checked(m_style, IDC_BORDERED_TABLE), BST_CHECKED);
    const std::vector<pv::SettingBinding> colours = ColourRows();
    ASSERT_FALSE(colours.empty());
    for (const pv::SettingBinding& row : colours)
    {
        EXPECT_EQ(PickerColor(row.controlId), m_object.*ColourOf(row)) << row.controlId;
        // Only the type bits are compared, because the style also carries unrelated flags. An
        // owner-drawn button is what lets the picker paint its swatch.
        EXPECT_EQ(GetWindowLongW(Item(m_style, row.controlId), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << row.controlId;
    }

    // On the screen: the swatch of "Background:" in the Buttons group shows its green.
    test::Pump(100);
    // Paints the sheet and all its children at once instead of when messages next run dry; the
    // pause after it gives the picture time to reach the screen, from which it is captured.
    RedrawWindow(m_sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(200);
    RECT button;
    GetWindowRect(Item(m_style, IDC_COLOR_BUTTON_BACKGROUND), &button);
    const test::Pixels swatch = test::CaptureScreen(button);
    // Eight pixels from the left edge at half height lies within the swatch, clear of the button's
    // border.
    EXPECT_EQ(swatch.At(8, swatch.height / 2), RGB(0x5C, 0xB8, 0x5C));
    EXPECT_TRUE(SaveScreenshot(m_sheet, L"style-page-defaults"));

    // OK without a change gives back what came in.
    const std::vector<uint8_t> before = RecordOf(m_object);
    CloseWith(PSBTN_OK);
    // Compares the whole stored record byte for byte, so a setting that is rewritten slightly
    // differently is noticed even if no control shows it.
    EXPECT_EQ(RecordOf(m_object), before);
}

TEST_F(StylePageTest, FontNameSearch)
{
    OpenStylePage();
    // The installed faces differ between machines, so the names to test with are taken from the
    // list itself.
    const std::vector<std::wstring> names = ComboItems(Item(m_style, IDC_FONT_NAME));
    CloseWith(PSBTN_CANCEL);
    ASSERT_GT(names.size(), 2u);
    // A stored name that begins a longer one, in other case: the first name that begins with it.
    auto beginsWith = [](const std::wstring& name, const std::wstring& prefix) {
        // The length check comes first; the comparison then covers only the prefix and ignores
        // case.
        return name.size() >= prefix.size() && _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
    };
    std::wstring prefix;
    // At least six characters, so that three remain after the cut: Tahoma gives Tah, then TAH.
    // Arial is left out because it is also the fallback and would hide a failed search.
    for (const std::wstring& name : names)
        if (name.size() >= 6 && name != L"Arial")
        {
            prefix = name.substr(0, name.size() - 3);
            break;
        }
    ASSERT_FALSE(prefix.empty());
    for (wchar_t& ch : prefix)
        ch = (wchar_t)towupper(ch);
    std::wstring first;
    // Searched again from the top, because a shorter name earlier in the list may begin with the
    // same letters.
    for (const std::wstring& name : names)
        if (first.empty() && beginsWith(name, prefix))
            first = name;

    struct Case
    {
        std::wstring stored;
        std::wstring shown;
    };
    // A stored face that is not installed is shown as it is, not as another face.
    const Case cases[] = {{L"No Face Begins With This", L"No Face Begins With This"}, {prefix, first}, {L"ARIAL", L"Arial"}};
    for (const Case& c : cases)
    {
        m_object.m_strFontName = c.stored;
        OpenStylePage();
        EXPECT_EQ(SelectedText(Item(m_style, IDC_FONT_NAME)), c.shown) << testing::PrintToString(c.stored);
        CloseWith(PSBTN_OK);
        // Showing a matching face must not replace the stored text: only a choice by the user may.
        EXPECT_EQ(m_object.m_strFontName, c.stored) << "the stored name stays as it was";
    }

    // Picking a name stores it.
    OpenStylePage();
    // Index 1 exists, since the list was asserted to have more than two names.
    ChooseComboItem(m_style, IDC_FONT_NAME, 1);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_strFontName, names[1]);
}

TEST_F(StylePageTest, FontSizeOutsideTheListStaysAndAPickedOneIsStored)
{
    // 17 falls between 16 and 18 in the list, so no entry can stand for it.
    m_object.m_nFontSize = 17;
    OpenStylePage();
    // Nothing is selected, and OK must then leave the number alone instead of storing the nearest
    // size.
    EXPECT_EQ(SendMessageW(Item(m_style, IDC_FONT_SIZE), CB_GETCURSEL, 0, 0), CB_ERR);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_nFontSize, 17);

    OpenStylePage();
    // 6 to 16 take the indexes 0 to 10, so 18 is at 11.
    ChooseComboItem(m_style, IDC_FONT_SIZE, 11); // "18"
    ASSERT_EQ(SelectedText(Item(m_style, IDC_FONT_SIZE)), L"18");
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_nFontSize, 18);
}

// The spin ranges limit the arrows, not typing: rows per page steps no further than 99 but accepts
// 150, a negative height is kept, and spaces around a number are ignored.
TEST_F(StylePageTest, TypedIntegersAreStoredBeyondTheSpinRanges)
{
    OpenStylePage();
    Type(m_style, IDC_ROWS_PER_PAGE, L"150");
    Type(m_style, IDC_TEXTAREA_HEIGHT, L"-5");
    Type(m_style, IDC_EDITOR_PADDING_V, L" 33 ");
    // The box is checked by default, so one click clears it and 0 is stored.
    SendMessageW(Item(m_style, IDC_BORDERED_TABLE), BM_CLICK, 0, 0);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_nRowsPerPage, 150);
    EXPECT_EQ(m_object.m_nTextareaHeight, -5);
    EXPECT_EQ(m_object.m_nEditorPaddingV, 33);
    EXPECT_EQ(m_object.m_bBorderedTable, 0);
}

TEST_F(StylePageTest, SpinButtonsStepWithinTheirRanges)
{
    OpenStylePage();
    // One step from `start` with an arrow key must give `after`. At a limit the number stays: 99
    // and 0 for rows per page, 999 for the height, 100 for the padding.
    struct Case
    {
        int edit;
        const wchar_t* start;
        WPARAM key;
        const wchar_t* after;
    };
    const Case cases[] = {
        {IDC_CELL_PADDING, L"10", VK_UP, L"11"},      {IDC_CELL_PADDING, L"10", VK_DOWN, L"9"},
        {IDC_ROWS_PER_PAGE, L"99", VK_UP, L"99"},     {IDC_ROWS_PER_PAGE, L"0", VK_DOWN, L"0"},
        {IDC_TEXTAREA_HEIGHT, L"998", VK_UP, L"999"}, {IDC_TEXTAREA_HEIGHT, L"999", VK_UP, L"999"},
        {IDC_EDITOR_PADDING_V, L"100", VK_UP, L"100"}, {IDC_BUTTON_BORDER_WIDTH, L"1", VK_UP, L"2"},
    };
    for (const Case& c : cases)
    {
        Type(m_style, c.edit, c.start);
        // The key goes to the edit control, where a user's focus would be, and the result is read
        // from there too.
        SendMessageW(Item(m_style, c.edit), WM_KEYDOWN, c.key, 0);
        SendMessageW(Item(m_style, c.edit), WM_KEYUP, c.key, 0);
        EXPECT_EQ(ItemText(m_style, c.edit), c.after) << c.edit << " from " << testing::PrintToString(std::wstring(c.start));
    }
    // Cancel, so none of the typed numbers is stored.
    CloseWith(PSBTN_CANCEL);
}

TEST_F(StylePageTest, NonIntegerKeepsThePageOpenOnLeavingAndOnOk)
{
    struct Case
    {
        int edit;
        const wchar_t* text;
    };
    // Letters only, nothing at all, and a number with a letter after it; the last would pass a
    // parser that stops at the first non-digit.
    const Case cases[] = {{IDC_BUTTON_BORDER_RADIUS, L"abc"}, {IDC_ROWS_PER_PAGE, L""}, {IDC_EDITOR_PADDING_V, L"1x"}};
    for (const Case& c : cases)
    {
        OpenStylePage();
        Type(m_style, c.edit, c.text);

        // Started without waiting: the page change does not finish until the message box is
        // closed, and this thread is the one that closes it.
        SelectPageLater(m_sheet, kLanguagePage);
        HWND box = m_ui->WaitForMessageBox(L"Tabulon");
        ASSERT_NE(box, nullptr) << c.edit;
        EXPECT_NE(DismissMessageBox(box).find(L"integer"), std::wstring::npos);
        EXPECT_EQ(CurrentPageIndex(m_sheet), kStylePage) << c.edit;
        // The focus must be back in the field that was refused, so the user can correct it at
        // once.
        EXPECT_EQ(FocusOf(m_ui->ThreadId()), Item(m_style, c.edit)) << c.edit;

        // The same refusal on the other way out; the first message must not have switched the
        // check off.
        PressLater(m_sheet, PSBTN_OK);
        box = m_ui->WaitForMessageBox(L"Tabulon");
        ASSERT_NE(box, nullptr) << c.edit;
        DismissMessageBox(box);
        EXPECT_TRUE(IsWindow(m_sheet)) << "OK did not close the sheet";
        EXPECT_EQ(CurrentPageIndex(m_sheet), kStylePage);

        // A corrected value has to go through, which shows that the page does not stay blocked
        // after a refusal.
        Type(m_style, c.edit, L"7");
        CloseWith(PSBTN_OK);
        const std::vector<pv::SettingBinding> spinEdits = SpinEditRows();
        // Looks up the row by control id to learn which member the number 7 should have reached.
        const auto row = std::find_if(spinEdits.begin(), spinEdits.end(),
                                      [&](const pv::SettingBinding& r) { return r.controlId == c.edit; });
        ASSERT_NE(row, spinEdits.end()) << c.edit;
        EXPECT_EQ(m_object.*IntegerOf(*row), 7);
    }
}

TEST_F(StylePageTest, PickedColourIsDroppedByCancelAndStoredByOkOnAnotherPage)
{
    const PvColor stored = m_object.m_crBorder;
    // Cancel comes first, so the second round still starts from the untouched colour.
    for (bool ok : {false, true})
    {
        OpenStylePage();
        HWND popup = OpenPopup(IDC_COLOR_BORDER);
        ASSERT_NE(popup, nullptr);
        PointAtCell(popup, 54); // "Magenta"
        if (ok)
        {
            test::Pump(50);
            SaveScreenshot(m_sheet, L"style-page-popup-open");
            RECT sheet, shown;
            GetWindowRect(m_sheet, &sheet);
            GetWindowRect(popup, &shown);
            // The popup may reach beyond the sheet, so the capture takes the rectangle that holds
            // both.
            UnionRect(&sheet, &sheet, &shown);
            test::SaveBitmap(test::CaptureScreen(sheet), L"style-page-with-popup.bmp");
            // Pointer events that X delivers late, while the screenshots pump messages, may have moved the
            // hot entry: point at the cell again right before choosing it.
            PointAtCell(popup, 54);
        }
        // Return chooses the entry the pointer made hot and closes the popup, as the next line
        // checks.
        SendMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_FALSE(IsWindow(popup));
        // The button shows the new colour at once, before anything is stored; only the sheet's end
        // decides whether it is kept.
        EXPECT_EQ(PickerColor(IDC_COLOR_BORDER), RGB(0xFF, 0x00, 0xFF));
        if (ok)
        {
            // OK is pressed with another page in front, so the colour has to survive leaving the
            // Style page.
            ASSERT_TRUE(SelectPage(m_sheet, kLanguagePage));
            CloseWith(PSBTN_OK);
            EXPECT_EQ(m_object.m_crBorder, RGB(0xFF, 0x00, 0xFF));
            // The published stylesheet carries it.
            std::wstring css = m_object.GetCSS();
            // Lower case on both sides, so the check does not depend on how the stylesheet writes
            // its hex digits.
            for (wchar_t& ch : css)
                ch = (wchar_t)towlower(ch);
            EXPECT_NE(css.find(L"#ff00ff"), std::wstring::npos);
        }
        else
        {
            CloseWith(PSBTN_CANCEL);
            EXPECT_EQ(m_object.m_crBorder, stored);
        }
    }
}

// Each picker opens its theme for its own button, as the visual-styles library makes it that window's theme; the
// host's window keeps the theme it had (none), so after the sheet closes it names no handle the pickers closed.
TEST_F(StylePageTest, PickersThemeTheirOwnButtonsAndLeaveTheHostsWindowAlone)
{
    // A value no call here returns, so "not read yet" differs from null, which means the window
    // has no theme.
    HTHEME hostBefore = reinterpret_cast<HTHEME>(-1);
    HTHEME hostAfter = reinterpret_cast<HTHEME>(-1);
    // The session is built here instead of by OpenSheet(), because the owner's theme has to be
    // read just before and just after Properties on the thread that runs the sheet.
    m_ui = std::make_unique<UiSession>([this, &hostBefore, &hostAfter] {
        OwnerWindow owner;
        m_owner = owner.Handle();
        hostBefore = GetWindowTheme(owner.Handle());
        m_object.Properties(owner.Handle());
        hostAfter = GetWindowTheme(owner.Handle());
    });
    m_sheet = m_ui->WaitForWindow(L"Tabulon");
    ASSERT_NE(m_sheet, nullptr);
    ASSERT_TRUE(SelectPage(m_sheet, kStylePage));
    m_style = CurrentPage(m_sheet);
    ASSERT_NE(m_style, nullptr);
    // Forces every picker to paint before the themes are read.
    RedrawWindow(m_style, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const bool themed = CThemeHelper().IsAppThemed() != FALSE;
    std::printf("visual styles %s\n", themed ? "in use" : "not in use");
    for (const pv::SettingBinding& row : ColourRows())
    {
        HTHEME own = GetWindowTheme(Item(m_style, row.controlId));
        // Holds either way: with visual styles each button has a theme, without them none has.
        EXPECT_EQ(own != nullptr, themed) << row.controlId;
    }
    EXPECT_EQ(GetWindowTheme(m_owner), nullptr) << "while the sheet is open";
    EXPECT_EQ(GetWindowTheme(m_sheet), nullptr) << "while the sheet is open";
    // Must come before the checks below, because hostAfter is written only when Properties
    // returns.
    CloseWith(PSBTN_CANCEL);
    EXPECT_EQ(hostBefore, nullptr);
    EXPECT_EQ(hostAfter, hostBefore);
}

} // namespace

namespace {

// The same through the DLL itself, as the host uses it: its exports make the object, its sheet edits it,
// and its stylesheet shows the change.
TEST(StylePageThroughTheDll, PickedColourReachesThePublishedStylesheet)
{
    HMODULE dll = LoadLibraryW((BinFolder() + L"Tabulon.upvx").c_str());
    ASSERT_NE(dll, nullptr);
    auto create = reinterpret_cast<PFN_CreateExtensionObject>(reinterpret_cast<void*>(GetProcAddress(dll, "CreateExtensionObject")));
    auto destroy = reinterpret_cast<PFN_DeleteExtensionObject>(reinterpret_cast<void*>(GetProcAddress(dll, "DeleteExtensionObject")));
    // Both exports are needed before anything is made, as an object without its destroy function
    // could not be freed.
    ASSERT_TRUE(create && destroy);
    CPagevaneExtension* object = create();
    ASSERT_NE(object, nullptr);
    // Asks for the stylesheet anew at each call, so it reflects the object's settings at that
    // moment.
    auto lowerCss = [object] {
        std::wstring css = object->GetCSS();
        for (wchar_t& ch : css)
            ch = (wchar_t)towlower(ch);
        return css;
    };
    // The colour must be absent at first, or finding it at the end would not show that the pick
    // had any effect.
    ASSERT_EQ(lowerCss().find(L"#ff00ff"), std::wstring::npos);

    // Properties runs on the session's thread, which leaves this one free to work the sheet like a
    // user.
    UiSession ui([object] {
        OwnerWindow owner;
        object->Properties(owner.Handle());
    });
    HWND sheet = ui.WaitForWindow(L"Tabulon");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(SelectPage(sheet, kStylePage));
    HWND page = CurrentPage(sheet);
    Click(page, IDC_COLOR_HEADER);
    HWND popup = nullptr;
    // The same wait of about 3 seconds as in OpenPopup, which belongs to the fixture and is not
    // available here.
    for (int i = 0; i < 300 && popup == nullptr; ++i, Sleep(10))
        popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    PointAtCell(popup, 54);
    SendMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    Type(page, IDC_ROWS_PER_PAGE, L"150");
    ChooseComboItem(page, IDC_FONT_SIZE, 11);
    PressLater(sheet, PSBTN_OK);
    // Wait for the session to end before reading the object: until then its thread may still be
    // storing the settings.
    ASSERT_TRUE(ui.Finish());

    EXPECT_EQ(object->m_crHeader, RGB(0xFF, 0x00, 0xFF));
    EXPECT_EQ(object->m_nRowsPerPage, 150);
    EXPECT_EQ(object->m_nFontSize, 18);
    EXPECT_NE(lowerCss().find(L"#ff00ff"), std::wstring::npos);
    // Given back through the DLL's export, and only after the last use by lowerCss, which holds
    // the same pointer.
    destroy(object);
}

} // namespace
