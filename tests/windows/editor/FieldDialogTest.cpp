// The field editor and the option dialog, run modally and driven through their controls.
#include <gtest/gtest.h>

#include <memory>

#include "editor/FieldDialog.h"
#include "resources/resource.h"
#include "EditorTestSupport.h"
#include "Screenshot.h"
#include "UiSession.h"

using namespace editortest;

namespace {

// Opens the field editor through a session that runs its modal loop while the test body goes on
// and works the dialog's controls. A field goes in as a record of seven parts joined by bars
// (name, title, description, required, type, list view, extra) and is read back in the same form,
// so most checks compare two strings. A test calls Open, drives the window, then ends the dialog
// with Confirm or Cancel; the result and the returned field are read after the session has
// finished. The last part, extra, holds a combobox's options or a text field's maximum length, and
// much of what is tested follows from that double use.
typedef std::vector<std::wstring> Texts;

const int kOptionsGroup[] = {IDC_OPTIONS_LABEL, IDC_FIELD_OPTIONS, IDC_ADD_OPTION, IDC_EDIT_OPTION, IDC_DELETE_OPTION};
const int kMaxLengthGroup[] = {IDC_MAX_LENGTH_LABEL, IDC_FIELD_MAX_LENGTH};

class FieldEditor : public ::testing::Test
{
protected:
    void SetUp() override { UseExtensionResources(); }

    // Opens the editor on the field's record; the test then drives `window`.
    void Open(const std::wstring& record = std::wstring())
    {
        // Without a record the dialog already in m_dialog is used: the default one for a new
        // field, or one the test built beforehand, as the lookup test does.
        if (!record.empty())
            m_dialog = std::make_unique<CFieldDialog>(FieldDefinition::Parse(record));
        // DoModal returns when the dialog closes, so m_result has no meaning before Finish has
        // succeeded.
        m_ui = std::make_unique<UiSession>([this] { m_result = m_dialog->DoModal(); });
        m_window = m_ui->WaitForWindow(L"Edit Field");
        ASSERT_NE(m_window, nullptr);
    }
    void Confirm()
    {
        Click(m_window, IDOK);
        ASSERT_TRUE(m_ui->Finish());
        ASSERT_EQ(m_result, IDOK);
    }
    // Which of the two groups that share one area are visible; every control of a group must agree.
    void ExpectGroups(bool options, bool maxLength)
    {
        // The label and the buttons are checked along with the list, so a control left behind in
        // the shared area fails the test with its id.
        for (int id : kOptionsGroup)
            EXPECT_EQ(IsShown(m_window, id), options) << "control " << id;
        for (int id : kMaxLengthGroup)
            EXPECT_EQ(IsShown(m_window, id), maxLength) << "control " << id;
    }
    HWND OpenOptionDialog(int button)
    {
        // The button opens a modal dialog. A click that waited for its handler would not come back
        // until that dialog had closed, and the test could not drive it.
        ClickLater(m_window, button);
        return m_ui->WaitForWindow(L"Option");
    }
    void AddOption(const std::wstring& value)
    {
        HWND option = OpenOptionDialog(IDC_ADD_OPTION);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(ItemText(option, IDC_OPTION_VALUE), L"");
        Type(option, IDC_OPTION_VALUE, value);
        Click(option, IDOK);
        // The option dialog must be gone before the test reads the list or opens the next one.
        ASSERT_TRUE(WaitUntilClosed(option));
    }
    Texts Options() { return ListBoxItems(Item(m_window, IDC_FIELD_OPTIONS)); }
    int TypeSelection() { return static_cast<int>(SendMessageW(Item(m_window, IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0)); }

    // The record of the field as the dialog gives it back.
    std::wstring Result() const { return m_dialog->Field().Format(); }

    // Declared before m_ui and so destroyed after it: the session whose function uses the dialog
    // goes first.
    std::unique_ptr<CFieldDialog> m_dialog = std::make_unique<CFieldDialog>();
    INT_PTR m_result = 0;
    std::unique_ptr<UiSession> m_ui;
    HWND m_window = nullptr;
};

} // namespace

TEST_F(FieldEditor, NewFieldOpensAsEditboxAndTheTypeDecidesWhichGroupShows)
{
    Open();
    EXPECT_EQ(ComboItems(Item(m_window, IDC_FIELD_TYPE)), (Texts{L"editbox", L"combobox", L"textarea", L"checkbox"}));
    EXPECT_EQ(TypeSelection(), 0);
    EXPECT_EQ(ItemText(m_window, IDC_FIELD_NAME), L"");
    EXPECT_EQ(Checked(m_window, IDC_FIELD_REQUIRED), BST_UNCHECKED);
    EXPECT_EQ(Checked(m_window, IDC_FIELD_LISTVIEW), BST_UNCHECKED);
    ExpectGroups(false, true);
    SaveScreenshot(m_window, L"field-editor-editbox");

    struct Step
    {
        int type;
        bool options, maxLength;
    };
    // Types by index: 0 editbox, 1 combobox, 2 textarea, 3 checkbox. The route passes through
    // checkbox, where neither group shows, and comes back to combobox, so the options must
    // reappear after having been hidden.
    for (const Step& step : {Step{1, true, false}, Step{3, false, false}, Step{2, false, true}, Step{1, true, false}})
    {
        ChooseComboItem(m_window, IDC_FIELD_TYPE, step.type);
        ExpectGroups(step.options, step.maxLength);
    }
    AddOption(L"red");
    AddOption(L"green");
    SaveScreenshot(m_window, L"field-editor-combobox");
    Click(m_window, IDCANCEL);
    ASSERT_TRUE(m_ui->Finish());
    EXPECT_EQ(m_result, IDCANCEL);
}

TEST_F(FieldEditor, DateFieldOpensWithNoTypeAndConfirmingKeepsItsTypeAndExtra)
{
    // The type list does not offer date, so the combo has no selection, which CB_GETCURSEL reports
    // as -1, and neither group is shown.
    Open(L"d|D||no|date|no|x,y");
    EXPECT_EQ(TypeSelection(), -1);
    ExpectGroups(false, false);
    EXPECT_EQ(Options(), (Texts{L"x", L"y"})) << "the list is filled even while it is hidden";
    Confirm();
    EXPECT_EQ(Result(), L"d|D||no|date|no|x,y") << "no type chosen: the field keeps its type and extra";
}

TEST_F(FieldEditor, OptionsAreSortedWithoutRegardToCaseAndAnEditedOptionKeepsItsPlace)
{
    Open(L"c|C||no|combobox|no|");
    AddOption(L"b");
    AddOption(L"A");
    AddOption(L"c");
    EXPECT_EQ(Options(), (Texts{L"A", L"b", L"c"}));
    EXPECT_EQ(SendMessageW(Item(m_window, IDC_FIELD_OPTIONS), LB_GETCURSEL, 0, 0), LB_ERR) << "adding selects nothing";

    // Item 0 is A. Turning it into z leaves it in front of b, because an edit replaces the text in
    // place and does not sort again; the selection stays on it too.
    ChooseListBoxItem(m_window, IDC_FIELD_OPTIONS, 0);
    HWND option = OpenOptionDialog(IDC_EDIT_OPTION);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(ItemText(option, IDC_OPTION_VALUE), L"A");
    SaveScreenshot(option, L"option-dialog");
    Type(option, IDC_OPTION_VALUE, L"z");
    Click(option, IDOK);
    ASSERT_TRUE(WaitUntilClosed(option));
    EXPECT_EQ(Options(), (Texts{L"z", L"b", L"c"}));
    EXPECT_EQ(SendMessageW(Item(m_window, IDC_FIELD_OPTIONS), LB_GETCURSEL, 0, 0), 0);

    // Cancel in the option dialog changes nothing.
    option = OpenOptionDialog(IDC_EDIT_OPTION);
    ASSERT_NE(option, nullptr);
    Type(option, IDC_OPTION_VALUE, L"q");
    Click(option, IDCANCEL);
    ASSERT_TRUE(WaitUntilClosed(option));
    EXPECT_EQ(Options(), (Texts{L"z", L"b", L"c"}));
    Confirm();
    // The options are joined in the order of the list, so the unsorted place of z reaches the
    // record.
    EXPECT_EQ(m_dialog->Field().extra, L"z,b,c");
}

TEST_F(FieldEditor, ReopenedOptionsTakeTheirSortedPlacesAndEmptyItemsAreSkipped)
{
    // Split at the commas this gives six items, three of them empty. The empty ones are dropped
    // and z moves behind b and c, so merely opening and confirming rewrites extra as b,c,z. An
    // order that came from editing in place therefore lasts until the field is opened again.
    Open(L"c|C||no|combobox|no|,z,,b,c,");
    EXPECT_EQ(Options(), (Texts{L"b", L"c", L"z"}));
    ExpectGroups(true, false);
    Confirm();
    EXPECT_EQ(m_dialog->Field().extra, L"b,c,z");
}

TEST_F(FieldEditor, EditAndDeleteNeedASelectedOptionAndTheLastOptionStays)
{
    Open(L"c|C||no|combobox|no|one,two");
    // Nothing is selected yet, so Edit must open no dialog and the Delete below must remove
    // nothing.
    ClickLater(m_window, IDC_EDIT_OPTION);
    EXPECT_TRUE(m_ui->StaysAbsent(L"Option"));
    Click(m_window, IDC_DELETE_OPTION);
    EXPECT_EQ(Options(), (Texts{L"one", L"two"}));

    ChooseListBoxItem(m_window, IDC_FIELD_OPTIONS, 1);
    Click(m_window, IDC_DELETE_OPTION);
    EXPECT_EQ(Options(), (Texts{L"one"}));
    // With one option left, Delete does nothing even though that option is selected.
    ChooseListBoxItem(m_window, IDC_FIELD_OPTIONS, 0);
    Click(m_window, IDC_DELETE_OPTION);
    EXPECT_EQ(Options(), (Texts{L"one"}));

    AddOption(L"");
    EXPECT_EQ(Options(), (Texts{L"", L"one"})) << "an empty option is added too";
    Confirm();
    // The empty option sorts first and leaves a comma with nothing before it. Opening this record
    // again would drop it, as empty items are skipped on loading.
    EXPECT_EQ(m_dialog->Field().extra, L",one");
}

TEST_F(FieldEditor, TextsAndFlagsComeBackAsEnteredAndOnlyAComboboxGivesOptions)
{
    Open(L"price|||no|combobox|yes|a,b");
    EXPECT_EQ(ItemText(m_window, IDC_FIELD_NAME), L"price");
    EXPECT_EQ(Checked(m_window, IDC_FIELD_LISTVIEW), BST_CHECKED);
    Type(m_window, IDC_FIELD_TITLE, L" Price ");
    Type(m_window, IDC_FIELD_DESCRIPTION, L"in euro");
    // The two clicks flip what the record gave: required goes from no to yes, list view from yes
    // to no.
    Click(m_window, IDC_FIELD_REQUIRED);
    Click(m_window, IDC_FIELD_LISTVIEW);
    // Leaving combobox changes what the last part stands for: a,b is no longer written and the
    // maximum length takes its place.
    ChooseComboItem(m_window, IDC_FIELD_TYPE, 0);
    Type(m_window, IDC_FIELD_MAX_LENGTH, L"abc");
    Confirm();
    // The maximum length is text, not checked as a number; switched away from combobox, the options are gone
    // whatever the list holds.
    EXPECT_EQ(Result(), L"price| Price |in euro|yes|editbox|no|abc");
}

// The record cannot carry "|" in any part nor "," inside an option: such texts are refused with a message
// and the dialog stays open on the offending edit.
TEST_F(FieldEditor, BarsInRecordTextsAndSeparatorsInOptionsAreRefused)
{
    // A new field is an editbox, so its maximum length is in view and is checked along with the
    // three texts.
    Open();
    struct Case
    {
        int id;
        const wchar_t* text;
    };
    for (const Case& c : {Case{IDC_FIELD_NAME, L"a|b"}, Case{IDC_FIELD_TITLE, L"|"}, Case{IDC_FIELD_DESCRIPTION, L"x|"},
                          Case{IDC_FIELD_MAX_LENGTH, L"1|0"}})
    {
        Type(m_window, c.id, c.text);
        // The refusal is a modal message box, so the click must not wait for its handler to
        // finish.
        ClickLater(m_window, IDOK);
        HWND box = m_ui->WaitForMessageBox(L"Edit Field");
        ASSERT_NE(box, nullptr) << "control " << c.id;
        EXPECT_EQ(DismissMessageBox(box),
                  L"The name, title, description and maximum length of a field cannot contain a vertical bar (|).");
        EXPECT_TRUE(IsWindowVisible(m_window));
        EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), Item(m_window, c.id)), Item(m_window, c.id));
        EXPECT_TRUE(WholeTextSelected(Item(m_window, c.id)));
        // Cleared before the next pass; otherwise the old bar would still be there and the message
        // could point at the wrong control.
        Type(m_window, c.id, L"");
    }

    // The Add button belongs to the options group, which shows for a combobox.
    ChooseComboItem(m_window, IDC_FIELD_TYPE, 1);
    for (const wchar_t* bad : {L"a,b", L"a|b"})
    {
        HWND option = OpenOptionDialog(IDC_ADD_OPTION);
        ASSERT_NE(option, nullptr);
        Type(option, IDC_OPTION_VALUE, bad);
        ClickLater(option, IDOK);
        HWND box = m_ui->WaitForMessageBox(L"Option");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(DismissMessageBox(box), L"An option cannot contain a comma (,) or a vertical bar (|).");
        EXPECT_TRUE(IsWindowVisible(option));
        // The refused text is still in the open option dialog, so the test has to cancel it; the
        // list below must then be empty.
        Click(option, IDCANCEL);
        ASSERT_TRUE(WaitUntilClosed(option));
    }
    EXPECT_EQ(Options(), Texts{});

    // A hidden maximum length does not go into the record, so it is not held against the field.
    ChooseComboItem(m_window, IDC_FIELD_TYPE, 3);
    // The edit is hidden for a checkbox but still takes text, so the bar really is in the control
    // when OK is pressed.
    Type(m_window, IDC_FIELD_MAX_LENGTH, L"9|9");
    Type(m_window, IDC_FIELD_NAME, L"ok");
    Confirm();
    EXPECT_EQ(Result(), L"ok|||no|checkbox|no|");
}

// The lookup: shown as given, given back as typed, and taken only whole, with no TAB to break its element.
TEST_F(FieldEditor, LookupComesBackAsTypedAndIsTakenOnlyWholeAndWithoutTabs)
{
    m_dialog = std::make_unique<CFieldDialog>(FieldDefinition::Parse(L"author_id|Author||no|editbox|yes|10"),
                                              FieldLookup{L"authors", L"id", L"name"});
    // Called without a record, so that the dialog built above with its lookup is the one that
    // opens.
    Open();
    EXPECT_EQ(ItemText(m_window, IDC_LOOKUP_TABLE), L"authors");
    EXPECT_EQ(ItemText(m_window, IDC_LOOKUP_KEY), L"id");
    EXPECT_EQ(ItemText(m_window, IDC_LOOKUP_SHOWN), L"name");

    // A part left empty is refused on the first such part, whichever it is.
    struct Partial
    {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* shown;
        int focus;
    };
    // In the second case both table and key are empty and the focus goes to the table, which shows
    // that the parts are checked in the order table, key, shown column.
    for (const Partial& c : {Partial{L"people", L"", L"name", IDC_LOOKUP_KEY}, Partial{L"", L"", L"name", IDC_LOOKUP_TABLE},
                             Partial{L"people", L"id", L"", IDC_LOOKUP_SHOWN}})
    {
        Type(m_window, IDC_LOOKUP_TABLE, c.table);
        Type(m_window, IDC_LOOKUP_KEY, c.key);
        Type(m_window, IDC_LOOKUP_SHOWN, c.shown);
        ClickLater(m_window, IDOK);
        HWND box = m_ui->WaitForMessageBox(L"Edit Field");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(DismissMessageBox(box),
                  L"A lookup needs its table, its key column and its shown column. Leave all three empty for none.");
        EXPECT_TRUE(IsWindowVisible(m_window));
        EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), Item(m_window, c.focus)), Item(m_window, c.focus));
    }
    // A TAB in the name or a part would split the element differently.
    Type(m_window, IDC_LOOKUP_TABLE, L"people");
    Type(m_window, IDC_LOOKUP_KEY, L"id");
    Type(m_window, IDC_LOOKUP_SHOWN, L"name");
    // One control at a time gets the tab and then its former text back, so the message and the
    // focus can be due to that control alone.
    for (int id : {IDC_FIELD_NAME, IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN})
    {
        const std::wstring before = ItemText(m_window, id);
        Type(m_window, id, L"a\tb");
        ClickLater(m_window, IDOK);
        HWND box = m_ui->WaitForMessageBox(L"Edit Field");
        ASSERT_NE(box, nullptr) << "control " << id;
        EXPECT_EQ(DismissMessageBox(box), L"The name of a field with a lookup, and the lookup's table and columns, cannot contain a tab.");
        EXPECT_EQ(WaitForFocus(m_ui->ThreadId(), Item(m_window, id)), Item(m_window, id));
        Type(m_window, id, before);
    }
    // The spaces at both ends must come back, as lookup texts are not trimmed.
    Type(m_window, IDC_LOOKUP_SHOWN, L" full name ");
    Confirm();
    EXPECT_EQ(m_dialog->Lookup(), (FieldLookup{L"people", L"id", L" full name "}));
    EXPECT_EQ(Result(), L"author_id|Author||no|editbox|yes|10") << "the field itself is as it was";
}

TEST_F(FieldEditor, NoLookupIsThreeEmptyTextsAndAClearedLookupIsNone)
{
    Open(L"id|Id||no|editbox|yes|10");
    for (int id : {IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN})
    {
        EXPECT_EQ(ItemText(m_window, id), L"");
        EXPECT_TRUE(IsShown(m_window, id));
    }
    // Whatever the type, the lookup stays in view.
    ChooseComboItem(m_window, IDC_FIELD_TYPE, 3);
    EXPECT_TRUE(IsShown(m_window, IDC_LOOKUP_TABLE));
    // A tab in the name is accepted here, unlike in the test above, because without a lookup there
    // is no tab-separated element for it to break.
    Type(m_window, IDC_FIELD_NAME, L"id\tx");
    Confirm();
    EXPECT_TRUE(m_dialog->Lookup().Empty());
}
