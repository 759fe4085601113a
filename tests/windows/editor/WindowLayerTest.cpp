// The window layer on real windows: the integer exchange and its refusal in a dialog and in a sheet,
// reflection before the message table, the message table itself, and what the sheet tells its caller.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>

#include "platform/win32/ClassWindow.h"
#include "platform/win32/DataExchange.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/PropertySheet.h"
#include "platform/win32/Reflect.h"
#include "platform/win32/SubclassWindow.h"
#include "resources/resource.h"
#include "Screenshot.h"
#include "UiSession.h"

using namespace editortest;

namespace {

// A button that counts the clicks reflected to it and, when told to, handles them itself.
class CReflectCounter : public pv::CSubclassWindow
{
public:
    // Clicks arrive on the UI thread while the test thread reads the count and flips m_bHandle, so
    // both members are atomic.
    std::atomic<int> m_nReflected = 0;
    std::atomic<bool> m_bHandle = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only clicks are counted. Other notifications of the button go to the base class with the
        // rest of its messages.
        if (message == pv::kReflectCommand && HIWORD(wParam) == BN_CLICKED)
        {
            ++m_nReflected;
            // A nonzero answer ends the click here. With 0 the dialog carries on with its own OK
            // handling, so one flag decides whether the dialog can close.
            return m_bHandle ? 1 : 0;
        }
        return CSubclassWindow::WindowProc(message, wParam, lParam);
    }
};

// The option dialog's template with an integer in its edit, a table entry for the edit's changes, and
// the OK button taken over by a reflection counter.
class CIntegerDialog : public pv::CDialog
{
public:
    CIntegerDialog() : CDialog(IDD_OPTION) {}

    // Not atomic, unlike the counter: the tests touch it only before the UI thread starts and
    // after Finish has returned true.
    int32_t m_nValue = 0;
    std::atomic<int> m_nChanges = 0;
    CReflectCounter m_okButton;

protected:
    pv::MessageMap GetMessageMap() const override;
    // One function serves both directions: it fills the edit when the dialog opens and reads it
    // back on OK. A text that is no integer makes the reading fail and keeps the dialog open.
    void DoDataExchange(pv::CDataExchange& dx) override
    {
        pv::DDX_Control(dx, IDOK, m_okButton);
        pv::DDX_Int(dx, IDC_OPTION_VALUE, m_nValue);
    }

private:
    static const pv::MessageMapEntry s_messageMap[];
    void OnValueChanged() { ++m_nChanges; }
};

// The class declares this array without a bound. Its size is known only from here on, so
// GetMessageMap, which passes the whole array, has to be defined below it.
const pv::MessageMapEntry CIntegerDialog::s_messageMap[] = {
    pv::OnCommand(IDC_OPTION_VALUE, EN_CHANGE, &CIntegerDialog::OnValueChanged),
};

pv::MessageMap CIntegerDialog::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

// The Language template as a page with one integer; it counts its commits.
class CIntegerPage : public pv::CPropertyPage
{
public:
    CIntegerPage() : CPropertyPage(IDD_LANGUAGE) {}

    // The starting 3 must show up in the edit, and it must still be here after Cancel.
    int32_t m_nValue = 3;
    std::atomic<int> m_nCommits = 0;

protected:
    void DoDataExchange(pv::CDataExchange& dx) override { pv::DDX_Int(dx, IDC_LABEL_ADD_RECORD, m_nValue); }
    // Reached only once OK has been accepted: a page that refuses its text leaves the count at 0.
    void OnOK() override { ++m_nCommits; }
};

class WindowLayer : public ::testing::Test
{
protected:
    // The dialog templates live in the DLL, so its module must be in place before a test opens a
    // window. The plain TESTs in this file open no dialog and do without the fixture.
    void SetUp() override { UseExtensionResources(); }
};

} // namespace

TEST(IntegerRule, AcceptsSignedDecimalsBetweenBlanksAndRefusesEverythingElse)
{
    struct Case
    {
        const wchar_t* text;
        bool accepted;
        int32_t value;
    };
    // The limits are tested from both sides: 2147483647 is accepted and 2147483648, one more, is
    // refused. The twenty nines do not fit in 64 bits either, so adding up digits in a wider
    // integer without a check would not pass.
    const Case cases[] = {
        {L"0", true, 0},          {L"42", true, 42},         {L" 42 ", true, 42},
        {L"\t-7", true, -7},      {L"+15", true, 15},        {L"007", true, 7},
        {L"2147483647", true, INT32_MAX},                    {L"-2147483648", true, INT32_MIN},
        {L"", false, 0},          {L" ", false, 0},          {L"abc", false, 0},
        {L"12a", false, 0},       {L"1.5", false, 0},        {L"1 2", false, 0},
        {L"--1", false, 0},       {L"-", false, 0},          {L"2147483648", false, 0},
        {L"-2147483649", false, 0}, {L"99999999999999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        // No case has 12345 as its value, so a missing write shows up for accepted texts and a
        // stray write for refused ones.
        int32_t value = 12345;
        EXPECT_EQ(pv::ParseInteger(c.text, value), c.accepted) << "text '" << std::string(c.text, c.text + wcslen(c.text)) << "'";
        if (c.accepted)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(value, 12345) << "a refused text must leave the value alone";
    }
}

TEST_F(WindowLayer, IntegerEditIsRefusedWithAMessageAndTheDialogStaysOpenUntilItHoldsAnInteger)
{
    // The lambda refers to dialog and result, so both are declared before ui. When an ASSERT
    // leaves the test early, ui is then destroyed first, while they still exist.
    CIntegerDialog dialog;
    dialog.m_nValue = -12;
    INT_PTR result = 0;
    UiSession ui([&] { result = dialog.DoModal(); });
    HWND window = ui.WaitForWindow(L"Option");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(window, IDC_OPTION_VALUE), L"-12");

    for (const wchar_t* bad : {L"", L"12a", L"1.5", L"2147483648"})
    {
        Type(window, IDC_OPTION_VALUE, bad);
        // The refusal runs a message box inside the click's handling. A sent click would not
        // return until the box closed, and only this thread closes it.
        ClickLater(window, IDOK);
        HWND box = ui.WaitForMessageBox(L"Option");
        ASSERT_NE(box, nullptr) << "no refusal for '" << std::string(bad, bad + wcslen(bad)) << "'";
        EXPECT_EQ(DismissMessageBox(box), L"Please enter an integer.");
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(WaitForFocus(ui.ThreadId(), Item(window, IDC_OPTION_VALUE)), Item(window, IDC_OPTION_VALUE));
        // With the whole text selected, the user's next key replaces the refused entry.
        EXPECT_TRUE(WholeTextSelected(Item(window, IDC_OPTION_VALUE)));
    }
    Type(window, IDC_OPTION_VALUE, L" 77 ");
    // The text is valid now and no box can open, so the click may be sent. The blanks around 77
    // are dropped by the parser.
    Click(window, IDOK);
    ASSERT_TRUE(ui.Finish());
    // result and m_nValue belong to the UI thread until Finish says that its body has returned.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nValue, 77);
}

TEST_F(WindowLayer, ReflectedClickReachesTheControlFirstAndTheTableSeesTheEditsChanges)
{
    CIntegerDialog dialog;
    dialog.m_nValue = 5;
    dialog.m_okButton.m_bHandle = true;
    INT_PTR result = 0;
    UiSession ui([&] { result = dialog.DoModal(); });
    HWND window = ui.WaitForWindow(L"Option");
    ASSERT_NE(window, nullptr);

    // Filling the edit at the start can itself raise EN_CHANGE, so the test counts from here
    // rather than from 0.
    const int changesAfterLoading = dialog.m_nChanges;
    Type(window, IDC_OPTION_VALUE, L"6");
    EXPECT_EQ(dialog.m_nChanges, changesAfterLoading + 1);

    Click(window, IDOK);
    // The click was sent, so the count is final here without any waiting.
    EXPECT_EQ(dialog.m_okButton.m_nReflected, 1);
    EXPECT_TRUE(IsWindowVisible(window)) << "the control handled the click, so OK must not have run";

    // The same click now gets 0 from the control, so it is counted a second time and then goes on
    // to save the 6 and close the dialog.
    dialog.m_okButton.m_bHandle = false;
    Click(window, IDOK);
    ASSERT_TRUE(ui.Finish());
    EXPECT_EQ(dialog.m_okButton.m_nReflected, 2);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nValue, 6);
}

TEST_F(WindowLayer, PageThatRefusesKeepsItsTabAndTheSheetOpenAndOkCommitsOnlyPagesWithWindows)
{
    CIntegerPage first, second, neverShown;
    INT_PTR result = 0;
    // Written on the UI thread before the sheet exists, so it is set by the time WaitForWindow has
    // found the sheet.
    HWND ownerWindow = nullptr;
    UiSession ui([&] {
        // A window can be destroyed only by the thread that made it, so the owner lives inside the
        // body and outlasts the sheet.
        OwnerWindow owner;
        ownerWindow = owner.Handle();
        pv::SheetOptions options{L"Layer", owner.Handle()};
        options.applyButton = false;
        pv::CPropertyPage* const pages[] = {&first, &second, &neverShown};
        result = pv::RunPropertySheet(options, pages);
    });
    HWND sheet = ui.WaitForWindow(L"Layer");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(IsWindowEnabled(ownerWindow)) << "the owner is disabled while the sheet runs";
    HWND page = CurrentPage(sheet);
    EXPECT_EQ(ItemText(page, IDC_LABEL_ADD_RECORD), L"3");

    Type(page, IDC_LABEL_ADD_RECORD, L"x");
    // The first page still holds "x", so leaving it opens a message box, and the request has to be
    // posted.
    SelectPageLater(sheet, 1);
    HWND box = ui.WaitForMessageBox(L"Layer");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DismissMessageBox(box), L"Please enter an integer.");
    EXPECT_EQ(CurrentPageIndex(sheet), 0);
    EXPECT_EQ(WaitForFocus(ui.ThreadId(), Item(page, IDC_LABEL_ADD_RECORD)), Item(page, IDC_LABEL_ADD_RECORD));
    EXPECT_TRUE(WholeTextSelected(Item(page, IDC_LABEL_ADD_RECORD)));

    // OK goes through the same check as a change of tab. The refusal must come before any commit,
    // so the count of the first page stays 0.
    PressLater(sheet, PSBTN_OK);
    box = ui.WaitForMessageBox(L"Layer");
    ASSERT_NE(box, nullptr);
    DismissMessageBox(box);
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(first.m_nCommits, 0);

    Type(page, IDC_LABEL_ADD_RECORD, L"41");
    // This also creates the window of the second page, which is what makes it take part in the OK
    // below.
    EXPECT_TRUE(SelectPage(sheet, 1));
    EXPECT_EQ(first.m_nValue, 41) << "leaving a page saves it";
    PressLater(sheet, PSBTN_OK);
    ASSERT_TRUE(ui.Finish());
    EXPECT_EQ(result, IDOK);
    // The first page is no longer the current one, but it has a window and is committed once like
    // the second. The third was never selected, so it has no window and no commit.
    EXPECT_EQ(first.m_nCommits, 1);
    EXPECT_EQ(second.m_nCommits, 1);
    EXPECT_EQ(neverShown.m_nCommits, 0);
}

TEST_F(WindowLayer, SheetClosedWithCancelReportsCancelAndCommitsNothing)
{
    CIntegerPage page;
    INT_PTR result = 0;
    UiSession ui([&] {
        OwnerWindow owner;
        pv::CPropertyPage* const pages[] = {&page};
        result = pv::RunPropertySheet({L"Layer", owner.Handle()}, pages);
    });
    HWND sheet = ui.WaitForWindow(L"Layer");
    ASSERT_NE(sheet, nullptr);
    // The 9 is a valid integer, so only Cancel can be the reason that m_nValue is still 3 at the
    // end.
    Type(CurrentPage(sheet), IDC_LABEL_ADD_RECORD, L"9");
    PressLater(sheet, PSBTN_CANCEL);
    ASSERT_TRUE(ui.Finish());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(page.m_nCommits, 0);
    EXPECT_EQ(page.m_nValue, 3);
}

namespace {

const wchar_t kRefusedClass[] = L"TabulonRefusedWindow";

// A window of our own class that refuses to be made (WM_CREATE answers -1).
class CRefusedWindow : public pv::CClassWindow
{
public:
    bool Make() { return Create(kRefusedClass, 0, nullptr, WS_POPUP, RECT{0, 0, 10, 10}, nullptr); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // On -1 Windows destroys the new window and CreateWindowExW returns null. The class is
        // already registered by then, which is the state the test needs.
        return message == WM_CREATE ? -1 : DefWindowProc(message, wParam, lParam);
    }
};

bool ClassRegistered()
{
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    // A window class is looked up by name and module together, so the query must name the module
    // that the window layer registers its classes with.
    return GetClassInfoExW(pv::CClassWindow::CodeModule(), kRefusedClass, &info) != FALSE;
}

} // namespace

TEST(ClassWindowLayer, AWindowThatCannotBeMadeLeavesNoClassBehind)
{
    // The second round shows that a failed attempt leaves nothing that changes the outcome of the
    // next one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CRefusedWindow window;
        EXPECT_FALSE(window.Make());
        EXPECT_EQ(window.GetHwnd(), nullptr);
        // window is still alive here, so the class has to be gone as part of the failed creation
        // and not through the destructor.
        EXPECT_FALSE(ClassRegistered()) << "attempt " << attempt;
    }
}
