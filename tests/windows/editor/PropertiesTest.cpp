// Properties and help: the sheet's make-up, copies in and out on OK, nothing on Cancel, the Language
// page's texts, and the help document opened from every page.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "model/PageTexts.h"
#include "editor/HelpDocument.h"
#include "platform/StringUtil.h"
#include "resources/resource.h"
#include "EditorTestSupport.h"
#include "Screenshot.h"
#include "SheetFixture.h"

using namespace editortest;

namespace {

// The record fields and opened paths are handled as plain string vectors; Texts keeps the global
// recorder below short.
typedef std::vector<std::wstring> Texts;
// Control id used to look up the sheet's Apply button. The sheet test needs it to check that the
// button is not shown.
const int kApplyButton = 0x3021;

// Every style setting and label set away from its default, and the host state the sheet must not touch.
void SetEverySetting(CPagevaneExtension& object)
{
    // The values differ from one another, so a page that puts a setting into the wrong member
    // changes the serialized record instead of hiding the mix-up behind equal texts.
    object.m_strServer = L"server";
    object.m_strUsername = L"user";
    object.m_strPassword = L"secret";
    object.m_strDatabase = L"shop";
    object.m_strTable = L"items";
    object.m_strPrimaryKey = L"id";
    // The inner quotes belong to the stored text, so the filter also shows whether quotes get
    // through the edit control unchanged.
    object.m_strFilter = L"\"active = 1\"";
    object.m_arrFields = {L"id|Id||yes|editbox|yes|10", L"kind|Kind||no|combobox|yes|a,b"};
    object.m_strFontName = L"Verdana";
    object.m_nFontSize = 17;
    // The step is added before the value is stored, so the first colour is 0x04070A (0x010203 +
    // 0x030507) and the eighteenth is 0x375C81. No byte overflows into the next on the way, so all
    // eighteen differ, and so do the three bytes within a colour: swapped members or swapped
    // channels both show.
    PvColor colour = 0x010203;
    for (PvColor* c : {&object.m_crHeader, &object.m_crHeaderText, &object.m_crRow, &object.m_crRowAlternate,
                       &object.m_crBorder, &object.m_crText, &object.m_crRequired, &object.m_crFocus,
                       &object.m_crButtonBackground, &object.m_crButtonText, &object.m_crButtonBorder,
                       &object.m_crButtonUpdateBackground, &object.m_crButtonUpdateBorder,
                       &object.m_crButtonDeleteBackground, &object.m_crButtonDeleteBorder,
                       &object.m_crEditorBackground, &object.m_crEditorText, &object.m_crEditorBorder})
        *c = colour += 0x030507;
    // Post-increment hands out 20 for the button border width, 21 for its radius and so on to 30
    // for the textarea height. A member added to this list shifts the values after it, which
    // matters to no test here because they compare before with after.
    int32_t number = 20;
    for (int32_t* n : {&object.m_nButtonBorderWidth, &object.m_nButtonBorderRadius, &object.m_nButtonPaddingH,
                       &object.m_nButtonPaddingV, &object.m_nEditorBorderWidth, &object.m_nEditorBorderRadius,
                       &object.m_nEditorPaddingH, &object.m_nEditorPaddingV, &object.m_nCellPadding,
                       &object.m_nRowsPerPage, &object.m_nTextareaHeight})
        *n = number++;
    object.m_bBorderedTable = 0;
    object.m_strLabelAddRecord = L"Neu";
    // Blanks on both sides make a trimmed label visible in the record comparison.
    object.m_strLabelOk = L" Los ";
    // The two spare numbers have no edit in these tests; opposite signs reveal a swap or a lost
    // sign.
    object.m_nSpare1 = 7;
    object.m_nSpare2 = -7;
    object.m_bAllowAdd = 0;
    object.m_bAllowDelete = 0;
    object.m_arrReadOnlyFields = {L"kind"};
    object.m_strChangeCondition = L"!empty($_SESSION['staff'])";
    object.m_strRowCondition = L"\"owner = \" . (int)$_SESSION['uid']";
    // Lookups out of the fields' order, one given in part and one naming no field: the sheet keeps them as they are.
    object.m_arrLookups = {L"kind\tkinds\tcode\tlabel", L"gone\tpeople\tid\tname", L"id\tnumbers"};
    object.m_bAllowExport = 1;
    object.m_bExportBom = 0;
    object.m_bSearchRanges = 1;
    object.m_nUndoSeconds = 90;
    object.m_bPhoneCards = 1;
    // The id is set last and is checked again after OK as m_nID.
    object.SetID(42);
}

// Guards g_opened, which the help opener fills while the test thread polls its size. The mutex is
// not recursive, so it must not be held while calling OpenedCount or RecordOpened on the same
// thread.
std::mutex g_openedLock;
Texts g_opened;

// Stands in for the real document opener during the help test: it notes the path and reports
// success, so no viewer starts and the sheet sees a help document that opened.
bool RecordOpened(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(g_openedLock);
    g_opened.push_back(path);
    return true;
}

// Keys typed on the keyboard, each pressed and let go, with Alt held around them when `alt`; they reach the
// foreground window's focus.
void TypeKeys(std::initializer_list<WORD> keys, bool alt = false)
{
    // The whole sequence is collected first and sent with one SendInput call, which keeps other
    // keyboard input from landing between the events. For {'S'} with Alt that makes four events:
    // Alt down, S down, S up, Alt up.
    std::vector<INPUT> inputs;
    auto add = [&](WORD key, bool up) {
        // Zeroing the structure leaves scan code, time and extra info at 0, so the system uses the
        // virtual key code and supplies its own time stamp.
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (alt)
        add(VK_MENU, false);
    for (WORD key : keys)
    {
        add(key, false);
        add(key, true);
    }
    // Alt has to be released after the last key. Left down, it would turn the keys of later calls
    // into menu shortcuts.
    if (alt)
        add(VK_MENU, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Whether the condition holds within a few seconds: typed keys are handled on the sheet's thread in their time.
bool Eventually(const std::function<bool()>& condition)
{
    // At most 500 tries with 20 ms of sleep between them, so about ten seconds before giving up; a
    // condition that already holds returns without sleeping. The condition runs on the test's
    // thread and may be called many times, so it must not change anything.
    for (int waited = 0; waited < 10000; waited += 20)
    {
        if (condition())
            return true;
        Sleep(20);
    }
    // One last try after the final sleep, so a condition that came true during it still counts.
    return condition();
}

// Reads the size under the same lock as RecordOpened, because the vector may be growing on another
// thread while the help test waits.
size_t OpenedCount()
{
    std::lock_guard<std::mutex> lock(g_openedLock);
    return g_opened.size();
}

// Adds nothing to SheetTest; it gives these tests a suite name of their own, by which they can be
// selected.
class PropertiesSheet : public SheetTest
{
};

} // namespace

// Opens the sheet on an untouched object and looks at the window itself: title, owner, tabs,
// buttons. It then walks through the five pages for screenshots and cancels.
TEST_F(PropertiesSheet, IsTheTabulonSheetWithFivePagesAndOkCancelHelpButNoApply)
{
    OpenSheet();
    EXPECT_EQ(Text(m_sheet), L"Tabulon");
    EXPECT_EQ(GetWindow(m_sheet, GW_OWNER), m_owner);
    // A modal sheet disables its owner while it is open; without that the user could work in the
    // window behind it.
    EXPECT_FALSE(IsWindowEnabled(m_owner));
    // The tab control has no fixed id to rely on, so the sheet is asked for it. The page count is
    // asserted, not just expected, because the loop below reads five tabs.
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(m_sheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_EQ(TabCtrl_GetItemCount(tabs), 5);
    const wchar_t* names[] = {L"General", L"Style", L"Language", L"Access", L"Grid"};
    for (int i = 0; i < 5; ++i)
    {
        // The tab control copies the caption into this buffer. A fresh zeroed one in each round
        // means that a failed read gives an empty text and not the caption of the tab before.
        wchar_t text[64] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::wstring(text), names[i]);
    }
    EXPECT_EQ(CurrentPageIndex(m_sheet), 0);
    for (int id : {IDOK, IDCANCEL, IDHELP})
    {
        EXPECT_TRUE(IsShown(m_sheet, id)) << "button " << id;
        EXPECT_TRUE(IsWindowEnabled(Item(m_sheet, id))) << "button " << id;
    }
    EXPECT_FALSE(IsShown(m_sheet, kApplyButton));

    const wchar_t* shots[] = {L"sheet-general-empty", L"sheet-style", L"sheet-language", L"sheet-access", L"sheet-grid"};
    for (int i = 0; i < 5; ++i)
    {
        // The index picks both the page and its screenshot name, so the names must stay in tab
        // order.
        ASSERT_TRUE(SelectPage(m_sheet, i));
        EXPECT_TRUE(IsWindowEnabled(Item(m_sheet, IDHELP))) << "help on page " << i;
        // Gives the page time to finish drawing before its picture is taken.
        Sleep(150);
        SaveScreenshot(m_sheet, shots[i]);
    }
    CloseWith(PSBTN_CANCEL);
    // Closing must enable the owner again, but the owner may already be destroyed by the time
    // CloseWith returns, so either state passes.
    EXPECT_TRUE(IsWindowEnabled(m_owner) || !IsWindow(m_owner));
}

TEST_F(PropertiesSheet, OkWithoutVisitingTheOtherPagesGivesBackWhatWentIn)
{
    SetEverySetting(m_object);
    // Comparing the serialized bytes covers all that the record holds in one check, including
    // settings that this test does not name.
    const std::vector<uint8_t> before = RecordOf(m_object);
    OpenSheet();
    CloseWith(PSBTN_OK);
    EXPECT_EQ(RecordOf(m_object), before);
    // Spares and id are checked on the object as well, so the result does not depend on whether
    // the record contains them.
    EXPECT_EQ(m_object.m_nSpare1, 7);
    EXPECT_EQ(m_object.m_nSpare2, -7);
    EXPECT_EQ(m_object.m_nID, 42);
}

TEST_F(PropertiesSheet, OkAfterVisitingEveryPageStillGivesBackWhatWentIn)
{
    SetEverySetting(m_object);
    const std::vector<uint8_t> before = RecordOf(m_object);
    OpenSheet();
    // Goes through all pages, back to the first, and then to Access and Grid a second time. The
    // repeat catches a page that loads or saves differently once it has been left.
    for (int i : {1, 2, 3, 4, 0, 3, 4})
        ASSERT_TRUE(SelectPage(m_sheet, i));
    CloseWith(PSBTN_OK);
    EXPECT_EQ(RecordOf(m_object), before);
}

// Makes a change of several kinds on four of the pages, then cancels. The record must be byte for
// byte what it was before the sheet opened.
TEST_F(PropertiesSheet, CancelAfterAddingAFieldAndChangingTextsLeavesTheObjectAsItWas)
{
    SetEverySetting(m_object);
    const std::vector<uint8_t> before = RecordOf(m_object);
    OpenSheet();
    ClickLater(m_page, IDC_ADD_FIELD);
    HWND editor = m_ui->WaitForWindow(L"Edit Field");
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"added");
    Click(editor, IDOK);
    ASSERT_TRUE(WaitUntilClosed(editor));
    // Two fields from SetEverySetting and the added one make three. This proves that the add took
    // effect in the sheet, so the equal record at the end comes from Cancel and not from an edit
    // that failed.
    ASSERT_EQ(ListViewRows(Item(m_page, IDC_FIELDS)).size(), 3u);
    Type(m_page, IDC_SERVER, L"elsewhere");
    ASSERT_TRUE(SelectPage(m_sheet, 2));
    // The page handle is fetched anew after a page change, since CurrentPage gives the page shown
    // at that moment; m_page stays the General page.
    Type(CurrentPage(m_sheet), IDC_LABEL_ADD_RECORD, L"Changed");
    ASSERT_TRUE(SelectPage(m_sheet, 3));
    Click(CurrentPage(m_sheet), IDC_ALLOW_ADD);
    Type(CurrentPage(m_sheet), IDC_CHANGE_CONDITION, L"");
    Type(CurrentPage(m_sheet), IDC_READ_ONLY_FIELDS, L"id\r\nkind");
    ASSERT_TRUE(SelectPage(m_sheet, 4));
    Click(CurrentPage(m_sheet), IDC_BULK_DELETE);
    Click(CurrentPage(m_sheet), IDC_ALLOW_EXPORT);
    Type(CurrentPage(m_sheet), IDC_UNDO_SECONDS, L"30");
    ASSERT_TRUE(SelectPage(m_sheet, 0));
    // Row 1 is "kind", which already has a lookup into "kinds". Changing its table checks that
    // Cancel also drops an edit to an existing lookup.
    SelectRow(Item(m_page, IDC_FIELDS), 1);
    ClickLater(m_page, IDC_EDIT_FIELD);
    editor = m_ui->WaitForWindow(L"Edit Field");
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_LOOKUP_TABLE, L"categories");
    Click(editor, IDOK);
    ASSERT_TRUE(WaitUntilClosed(editor));
    CloseWith(PSBTN_CANCEL);
    EXPECT_EQ(RecordOf(m_object), before);
}

TEST_F(PropertiesSheet, AccessEditsTravelBothWays)
{
    SetEverySetting(m_object);
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 3));
    HWND page = CurrentPage(m_sheet);
    // Add and Delete were switched off by SetEverySetting, while Edit was left at its default, on.
    // Having both states here shows that the boxes are filled from the object.
    EXPECT_EQ(Checked(page, IDC_ALLOW_ADD), BST_UNCHECKED);
    EXPECT_EQ(Checked(page, IDC_ALLOW_EDIT), BST_CHECKED);
    EXPECT_EQ(Checked(page, IDC_ALLOW_DELETE), BST_UNCHECKED);
    EXPECT_EQ(ItemText(page, IDC_CHANGE_CONDITION), L"!empty($_SESSION['staff'])");
    EXPECT_EQ(ItemText(page, IDC_ROW_CONDITION), L"\"owner = \" . (int)$_SESSION['uid']");
    EXPECT_EQ(ItemText(page, IDC_READ_ONLY_FIELDS), L"kind");
    Sleep(150);
    SaveScreenshot(m_sheet, L"sheet-access-set");
    // A click toggles: Edit goes from on to off and Delete from off to on. Add is left alone and
    // must stay off.
    Click(page, IDC_ALLOW_EDIT);
    Click(page, IDC_ALLOW_DELETE);
    Type(page, IDC_ROW_CONDITION, L"");
    // One field name per line. The line break at the end must not produce an empty third element,
    // so the result below is exactly "id" and "kind".
    Type(page, IDC_READ_ONLY_FIELDS, L"id\r\nkind\r\n");
    // Leaves the page before OK, so the values must outlast the page change and not depend on
    // Access being the page in view.
    ASSERT_TRUE(SelectPage(m_sheet, 1));
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_bAllowAdd, 0);
    EXPECT_EQ(m_object.m_bAllowEdit, 0);
    EXPECT_EQ(m_object.m_bAllowDelete, 1);
    EXPECT_EQ(m_object.m_strChangeCondition, L"!empty($_SESSION['staff'])");
    EXPECT_EQ(m_object.m_strRowCondition, L"");
    EXPECT_EQ(m_object.m_arrReadOnlyFields, (std::vector<std::wstring>{L"id", L"kind"}));
}

TEST_F(PropertiesSheet, GridSettingsMakeAVersion104RecordThatOpensAgainTheSame)
{
    m_object.m_arrFields = {L"id|Id||yes|editbox|yes|10", L"author_id|Author||yes|editbox|yes|10"};
    // This check comes before the sheet opens: the version follows from the settings in use, and
    // the default ones give 100 in the first byte.
    EXPECT_EQ(RecordOf(m_object).at(0), 100) << "a document without them is version 100";
    OpenSheet();
    SelectRow(Item(m_page, IDC_FIELDS), 1);
    ClickLater(m_page, IDC_EDIT_FIELD);
    HWND editor = m_ui->WaitForWindow(L"Edit Field");
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_LOOKUP_TABLE, L"authors");
    Type(editor, IDC_LOOKUP_KEY, L"id");
    Type(editor, IDC_LOOKUP_SHOWN, L"name");
    Sleep(150);
    SaveScreenshot(editor, L"field-lookup");
    Click(editor, IDOK);
    ASSERT_TRUE(WaitUntilClosed(editor));
    ASSERT_TRUE(SelectPage(m_sheet, 4));
    HWND page = CurrentPage(m_sheet);
    // All eight boxes start off and get one click each, so after OK the members listed further
    // down must all be 1. A new option of this kind has to be added to both lists.
    for (int id : {IDC_SEARCH_ALL_COLUMNS, IDC_SEARCH_CHOICES, IDC_SEARCH_RANGES, IDC_PAGE_SIZE_CHOICE,
                   IDC_FOREIGN_KEY_LOOKUPS, IDC_ALLOW_EXPORT, IDC_BULK_DELETE, IDC_PHONE_CARDS})
    {
        EXPECT_EQ(Checked(page, id), BST_UNCHECKED) << "off by default: control " << id;
        Click(page, id);
    }
    EXPECT_EQ(Checked(page, IDC_EXPORT_BOM), BST_CHECKED) << "the byte order mark is on by default";
    // The byte order mark goes the other way, from on to off, because an unchanged default would
    // prove nothing.
    Click(page, IDC_EXPORT_BOM);
    EXPECT_EQ(ItemText(page, IDC_UNDO_SECONDS), L"0");
    Type(page, IDC_UNDO_SECONDS, L"60");
    Sleep(150);
    SaveScreenshot(m_sheet, L"sheet-grid-set");
    CloseWith(PSBTN_OK);

    EXPECT_EQ(m_object.m_arrLookups, (std::vector<std::wstring>{L"author_id\tauthors\tid\tname"}));
    // Pointers to members let one loop read the eight flags from the object.
    for (int32_t PvSettings::*on : {&PvSettings::m_bSearchAllColumns, &PvSettings::m_bSearchChoices, &PvSettings::m_bSearchRanges,
                                    &PvSettings::m_bPageSizeChoice, &PvSettings::m_bForeignKeyLookups,
                                    &PvSettings::m_bAllowExport, &PvSettings::m_bBulkDelete, &PvSettings::m_bPhoneCards})
        EXPECT_EQ(m_object.*on, 1);
    EXPECT_EQ(m_object.m_bExportBom, 0);
    EXPECT_EQ(m_object.m_nUndoSeconds, 60);

    const std::vector<uint8_t> record = RecordOf(m_object);
    // Asserted before the slice below, since begin() + 4 on a shorter record would run past its
    // end.
    ASSERT_GE(record.size(), 4u);
    // The version is a 32-bit number with its low byte first, so 104 reads as 104, 0, 0, 0.
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 4), (std::vector<uint8_t>{104, 0, 0, 0}));
    // Round trip: the object is written to one archive, a second archive is opened on those bytes,
    // and a fresh object is read from it. Writing that object again must give the same record; the
    // lookups and the undo time are also compared as members.
    CArchive stored;
    m_object.Serialize(stored);
    CArchive loading(stored.Buffer());
    CPagevaneExtension opened;
    opened.Serialize(loading);
    EXPECT_EQ(RecordOf(opened), record);
    EXPECT_EQ(opened.m_arrLookups, m_object.m_arrLookups);
    EXPECT_EQ(opened.m_nUndoSeconds, 60);
}

TEST_F(PropertiesSheet, UndoSecondsOutsideTheRangeAreRefusedAndKeepThePageOpen)
{
    // Starts from a value inside the range that is none of the typed ones, so the check for 90
    // below can tell whether a refused number reached the object.
    m_object.m_nUndoSeconds = 90;
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 4));
    HWND page = CurrentPage(m_sheet);
    HWND undo = Item(page, IDC_UNDO_SECONDS);
    // The values just outside 0 to 3600 on both sides, and the largest 32-bit signed number.
    for (const wchar_t* bad : {L"3601", L"-1", L"2147483647"})
    {
        Type(page, IDC_UNDO_SECONDS, bad);
        // The press brings up a message box that waits for an answer. The test has to give that
        // answer itself, so it must not wait here for the press to finish.
        PressLater(m_sheet, PSBTN_OK);
        HWND box = m_ui->WaitForMessageBox(L"Tabulon");
        ASSERT_NE(box, nullptr) << "no refusal for " << testing::PrintToString(std::wstring(bad));
        EXPECT_EQ(DismissMessageBox(box), L"Please enter an integer between 0 and 3600.");
        EXPECT_TRUE(IsWindowVisible(m_sheet));
        // After a refusal the Grid page is still in front, the focus is back in the edit and its
        // text is selected, so typing replaces the bad value at once.
        EXPECT_EQ(CurrentPageIndex(m_sheet), 4);
        EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), undo), undo);
        EXPECT_TRUE(WholeTextSelected(undo));
    }
    // A text that is no number gets a different message from a number out of range.
    Type(page, IDC_UNDO_SECONDS, L"sixty");
    PressLater(m_sheet, PSBTN_OK);
    HWND box = m_ui->WaitForMessageBox(L"Tabulon");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DismissMessageBox(box), L"Please enter an integer.");
    EXPECT_EQ(m_object.m_nUndoSeconds, 90) << "nothing reaches the object while the sheet is open";
    // Both ends of the range are valid. Leaving the page runs its check without closing the sheet,
    // and coming back makes the edit ready for the next value; 3600 is typed last and is therefore
    // what OK stores.
    for (const wchar_t* good : {L"0", L"3600"})
    {
        Type(page, IDC_UNDO_SECONDS, good);
        ASSERT_TRUE(SelectPage(m_sheet, 0)) << "the page can be left with " << testing::PrintToString(std::wstring(good));
        ASSERT_TRUE(SelectPage(m_sheet, 4));
    }
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_nUndoSeconds, 3600);
}

// The Grid page by keyboard alone: Alt and a check box's letter clicks it, Tab and Space reach and toggle the next,
// Alt+U reaches the undo time with its text selected, the arrow keys step it, and Enter is OK.
TEST_F(PropertiesSheet, GridPageWorksByKeyboardAlone)
{
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 4));
    HWND page = CurrentPage(m_sheet);
    // SendInput delivers to the foreground window, not to a given handle, so the keys may be sent
    // only once the sheet is in front. This is why the wait below is an assertion.
    SetForegroundWindow(m_sheet);
    ASSERT_TRUE(Eventually([&] { return GetForegroundWindow() == m_sheet; }));
    TypeKeys({'S'}, true);
    EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), Item(page, IDC_SEARCH_ALL_COLUMNS), 10000), Item(page, IDC_SEARCH_ALL_COLUMNS));
    EXPECT_TRUE(Eventually([&] { return Checked(page, IDC_SEARCH_ALL_COLUMNS) == BST_CHECKED; }));
    // Waiting for the first box above fixes where Tab starts from; it then moves to the next box
    // and Space toggles that one.
    TypeKeys({VK_TAB, VK_SPACE});
    EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), Item(page, IDC_SEARCH_CHOICES), 10000), Item(page, IDC_SEARCH_CHOICES));
    EXPECT_TRUE(Eventually([&] { return Checked(page, IDC_SEARCH_CHOICES) == BST_CHECKED; }));
    TypeKeys({'U'}, true);
    HWND undo = Item(page, IDC_UNDO_SECONDS);
    EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), undo, 10000), undo);
    EXPECT_TRUE(WholeTextSelected(undo));
    // The old text is wholly selected, so "45" replaces it instead of being added to it, and the
    // up arrow steps it to 46.
    TypeKeys({'4', '5', VK_UP});
    EXPECT_TRUE(Eventually([&] { return ItemText(page, IDC_UNDO_SECONDS) == L"46"; })) << testing::PrintToString(ItemText(page, IDC_UNDO_SECONDS));
    TypeKeys({'C'}, true);
    EXPECT_TRUE(Eventually([&] { return Checked(page, IDC_PHONE_CARDS) == BST_CHECKED; }));
    // Enter presses the default button, so the sheet closes without CloseWith; Finish then waits
    // for the end before the object is read.
    TypeKeys({VK_RETURN});
    ASSERT_TRUE(m_ui->Finish());
    EXPECT_EQ(m_object.m_bSearchAllColumns, 1);
    EXPECT_EQ(m_object.m_bSearchChoices, 1);
    // This box was not aimed at, so a 0 here shows that the keys did not run on to the next
    // control.
    EXPECT_EQ(m_object.m_bSearchRanges, 0);
    EXPECT_EQ(m_object.m_nUndoSeconds, 46);
    EXPECT_EQ(m_object.m_bPhoneCards, 1);
}

TEST_F(PropertiesSheet, GeneralEditsTravelBothWays)
{
    SetEverySetting(m_object);
    OpenSheet();
    struct Edit
    {
        int id;
        std::wstring CPagevaneExtension::*member;
    };
    // One table drives both directions: the first loop compares what the edits show with the
    // object, the second compares the object with what was typed.
    const Edit edits[] = {{IDC_SERVER, &CPagevaneExtension::m_strServer},   {IDC_DATABASE, &CPagevaneExtension::m_strDatabase},
                          {IDC_TABLE, &CPagevaneExtension::m_strTable},     {IDC_USERNAME, &CPagevaneExtension::m_strUsername},
                          {IDC_PASSWORD, &CPagevaneExtension::m_strPassword}, {IDC_PRIMARY_KEY, &CPagevaneExtension::m_strPrimaryKey},
                          {IDC_FILTER, &CPagevaneExtension::m_strFilter}};
    for (const Edit& e : edits)
    {
        EXPECT_EQ(ItemText(m_page, e.id), m_object.*e.member) << "edit " << e.id;
        // Building the text from the control id makes it different for each edit, so crossed
        // members are noticed. The blank at the end shows that nothing is trimmed.
        Type(m_page, e.id, L"new " + std::to_wstring(e.id) + L" ");
    }
    EXPECT_TRUE(GetWindowLongW(Item(m_page, IDC_PASSWORD), GWL_STYLE) & ES_PASSWORD);
    CloseWith(PSBTN_OK);
    for (const Edit& e : edits)
        EXPECT_EQ(m_object.*e.member, L"new " + std::to_wstring(e.id) + L" ");
}

TEST_F(PropertiesSheet, LanguagePageShowsEachTextInItsEditAndStoresBlanksAndEmptyTexts)
{
    struct Label
    {
        int id;
        std::wstring CPagevaneExtension::*member;
    };
    // Pairs each of the fifteen label edits with its member. The object is untouched when the
    // sheet opens, so the comparison below is with the default texts.
    const Label labels[] = {
        {IDC_LABEL_ADD_RECORD, &CPagevaneExtension::m_strLabelAddRecord},
        {IDC_LABEL_RESET_SEARCH, &CPagevaneExtension::m_strLabelResetSearch},
        {IDC_LABEL_SEARCH, &CPagevaneExtension::m_strLabelSearch},
        {IDC_LABEL_CANCEL, &CPagevaneExtension::m_strLabelCancel},
        {IDC_LABEL_SAVE, &CPagevaneExtension::m_strLabelSave},
        {IDC_LABEL_SAVED, &CPagevaneExtension::m_strLabelSaved},
        {IDC_LABEL_DELETE, &CPagevaneExtension::m_strLabelDelete},
        {IDC_LABEL_EDIT, &CPagevaneExtension::m_strLabelEdit},
        {IDC_LABEL_PREVIOUS, &CPagevaneExtension::m_strLabelPrevious},
        {IDC_LABEL_NEXT, &CPagevaneExtension::m_strLabelNext},
        {IDC_LABEL_NO_RESULTS, &CPagevaneExtension::m_strLabelNoResults},
        {IDC_LABEL_DELETED, &CPagevaneExtension::m_strLabelDeleted},
        {IDC_LABEL_VALIDATION_ERROR, &CPagevaneExtension::m_strLabelValidationError},
        {IDC_LABEL_OK, &CPagevaneExtension::m_strLabelOk},
        {IDC_LABEL_CONFIRM_DELETE, &CPagevaneExtension::m_strLabelConfirmDelete},
    };
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 2));
    HWND page = CurrentPage(m_sheet);
    for (const Label& l : labels)
        EXPECT_EQ(ItemText(page, l.id), m_object.*l.member) << "edit " << l.id;
    EXPECT_EQ(ItemText(page, IDC_LABEL_VALIDATION_ERROR), L"Please complete required fields => ")
        << "the trailing blank is part of the text";

    // An empty label is a valid choice and must not fall back to the default; the blanks around
    // "Weiter" must stay too.
    Type(page, IDC_LABEL_NO_RESULTS, L"");
    Type(page, IDC_LABEL_NEXT, L"  Weiter  ");
    ASSERT_TRUE(SelectPage(m_sheet, 0));
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_strLabelNoResults, L"");
    EXPECT_EQ(m_object.m_strLabelNext, L"  Weiter  ");
    EXPECT_EQ(m_object.m_strLabelValidationError, L"Please complete required fields => ");
    // A label that was not edited keeps its default.
    EXPECT_EQ(m_object.m_strLabelDeleted, L"Deleted");
}

TEST_F(PropertiesSheet, PickingALanguageFillsEveryTextWithItsTranslationAndStoresTheLanguage)
{
    // Pairs each label edit with the id under which its translation is looked up. These ids must
    // match the text catalogue.
    const std::pair<int, const wchar_t*> texts[] = {
        {IDC_LABEL_ADD_RECORD, L"add_record"}, {IDC_LABEL_RESET_SEARCH, L"reset_search"}, {IDC_LABEL_SEARCH, L"search"},
        {IDC_LABEL_CANCEL, L"cancel"},         {IDC_LABEL_SAVE, L"save"},                 {IDC_LABEL_SAVED, L"saved"},
        {IDC_LABEL_DELETE, L"delete"},         {IDC_LABEL_EDIT, L"edit"},                 {IDC_LABEL_PREVIOUS, L"previous"},
        {IDC_LABEL_NEXT, L"next"},             {IDC_LABEL_NO_RESULTS, L"no_results"},     {IDC_LABEL_DELETED, L"deleted"},
        {IDC_LABEL_VALIDATION_ERROR, L"error_validate"}, {IDC_LABEL_OK, L"ok"},           {IDC_LABEL_CONFIRM_DELETE, L"confirm_delete"},
    };
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 2));
    HWND page = CurrentPage(m_sheet);
    HWND combo = Item(page, IDC_LANGUAGE);
    const auto languages = pv::PageLanguages();
    // The combo must list the languages in the order of PageLanguages, because an index into one
    // is used below as an index into the other.
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(languages.size()));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "a new object's page is English";
    // German is looked up by its code, so the test does not depend on its place in the list.
    int german = -1;
    for (size_t i = 0; i < languages.size(); ++i)
        if (std::wstring(languages[i].code) == L"de")
            german = static_cast<int>(i);
    ASSERT_GE(german, 0);
    ChooseComboItem(page, IDC_LANGUAGE, german);
    for (const auto& [id, text] : texts)
        EXPECT_EQ(ItemText(page, id), pv::TranslatedText(languages[german], text)) << "edit " << id;
    Sleep(150);
    SaveScreenshot(m_sheet, L"sheet-language-german");
    // The other texts show in the list, the English text beside the page's; the pick fills them too.
    HWND list = Item(page, IDC_PAGE_TEXTS);
    const auto catalogue = pv::TextCatalogue();
    // The first kLabelTextCount texts have edits of their own, so the list starts with the text
    // after them: catalogue index i is shown in row i - kLabelTextCount.
    ASSERT_EQ(ListView_GetItemCount(list), static_cast<int>(catalogue.size() - pv::kLabelTextCount));
    int close = -1;
    for (size_t i = pv::kLabelTextCount; i < catalogue.size(); ++i)
        if (std::wstring(catalogue[i].id) == L"close")
            close = static_cast<int>(i - pv::kLabelTextCount);
    wchar_t cell[256] = {};
    ListView_GetItemText(list, close, 0, cell, 256);
    EXPECT_STREQ(cell, L"Close");
    ListView_GetItemText(list, close, 1, cell, 256);
    EXPECT_STREQ(cell, L"Schließen");
    EXPECT_FALSE(IsWindowEnabled(Item(page, IDC_PAGE_TEXT))) << "no row chosen, nothing to edit";
    // The designer may change any text after the pick: an edit of the fifteen, or a row of the list.
    Type(page, IDC_LABEL_OK, L"Los");
    // Selecting the row is what fills the edit below the list; typing there writes straight back
    // to the second column of that row.
    ListView_SetItemState(list, close, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(ItemText(page, IDC_PAGE_TEXT), L"Schließen");
    Type(page, IDC_PAGE_TEXT, L"Zumachen");
    ListView_GetItemText(list, close, 1, cell, 256);
    EXPECT_STREQ(cell, L"Zumachen");
    Sleep(150);
    SaveScreenshot(m_sheet, L"sheet-language-own-text");
    ASSERT_TRUE(SelectPage(m_sheet, 0));
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_strLanguage, L"de");
    EXPECT_EQ(m_object.m_strLabelAddRecord, L"Datensatz hinzufügen");
    // The changed OK label is stored in its own member, so it does not appear in m_arrTexts below.
    EXPECT_EQ(m_object.m_strLabelOk, L"Los");
    // Only the text that differs from the translation is the designer's own.
    EXPECT_EQ(m_object.m_arrTexts, (std::vector<std::wstring>{L"close=Zumachen"}));

    // Opened again, the page shows the stored language; a tag the list lacks stays unless another is picked.
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 2));
    EXPECT_EQ(SendMessageW(Item(CurrentPage(m_sheet), IDC_LANGUAGE), CB_GETCURSEL, 0, 0), german);
    ListView_GetItemText(Item(CurrentPage(m_sheet), IDC_PAGE_TEXTS), close, 1, cell, 256);
    EXPECT_STREQ(cell, L"Zumachen");
    // Picking the language again gives every text its translation back.
    ChooseComboItem(CurrentPage(m_sheet), IDC_LANGUAGE, german);
    CloseWith(PSBTN_OK);
    EXPECT_TRUE(m_object.m_arrTexts.empty());
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 2));
    CloseWith(PSBTN_CANCEL);
    // The tag is set on the object directly. The page is then visited and closed with OK without
    // touching the combo, so storing the page must leave the tag alone.
    m_object.m_strLanguage = L"fa";
    OpenSheet();
    ASSERT_TRUE(SelectPage(m_sheet, 2));
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_strLanguage, L"fa");
}

TEST_F(PropertiesSheet, HelpOnEveryPageOpensTheDocumentBesideTheDllAndTheSheetStaysOpen)
{
    {
        // The inner block releases the lock before the sheet opens; held any longer, it would
        // block RecordOpened and OpenedCount.
        std::lock_guard<std::mutex> lock(g_openedLock);
        g_opened.clear();
    }
    // The opener is global to the process, so the previous one is kept and put back after the
    // sheet closes.
    const DocumentOpener previous = SetDocumentOpener(RecordOpened);
    OpenSheet();
    Type(m_page, IDC_SERVER, L"kept");
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(SelectPage(m_sheet, i));
        PressLater(m_sheet, PSBTN_HELP);
        // Waits up to 200 times 20 ms, four seconds, for the count to reach i + 1. The exact
        // comparison after it then notices a missing opening as well as a doubled one.
        for (int wait = 0; wait < 200 && OpenedCount() < static_cast<size_t>(i + 1); ++wait)
            Sleep(20);
        EXPECT_EQ(OpenedCount(), static_cast<size_t>(i + 1)) << "help on page " << i;
        EXPECT_TRUE(IsWindowVisible(m_sheet));
        EXPECT_EQ(CurrentPageIndex(m_sheet), i);
    }
    CloseWith(PSBTN_OK);
    SetDocumentOpener(previous);
    EXPECT_EQ(m_object.m_strServer, L"kept");
    // The document is expected in the same folder as the module. BinFolder must end with a
    // separator, as the name is appended directly; case is ignored because Windows paths do not
    // distinguish it.
    const std::wstring expected = BinFolder() + L"Tabulon.pdf";
    for (const std::wstring& path : g_opened)
        EXPECT_EQ(pv::ToLower(path), pv::ToLower(expected));
}

TEST(HelpDocument, EveryOccurrenceOfTheModuleEndingsBecomesPdfInOrder)
{
    struct Case
    {
        const wchar_t* module;
        const wchar_t* help;
    };
    // The endings are replaced wherever they occur, in folder names too: "my.pvx" becomes
    // "my.pdf". The longer ".pvx64" has to be taken whole, since replacing ".pvx" first would
    // leave ".pdf64". A path without such an ending comes back unchanged.
    const Case cases[] = {
        {L"C:\\Sites\\Tabulon.upvx", L"C:\\Sites\\Tabulon.pdf"},
        {L"C:\\Sites\\Tabulon.pvx64", L"C:\\Sites\\Tabulon.pdf"},
        {L"C:\\Sites\\Tabulon.pvx", L"C:\\Sites\\Tabulon.pdf"},
        {L"C:\\my.pvx\\Tabulon.upvx", L"C:\\my.pdf\\Tabulon.pdf"},
        {L"C:\\a.pvx64\\b.pvx\\Tabulon.pvx64", L"C:\\a.pdf\\b.pdf\\Tabulon.pdf"},
        {L"C:\\Sites\\Tabulon.dll", L"C:\\Sites\\Tabulon.dll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpDocumentPath(c.module), c.help);
}
