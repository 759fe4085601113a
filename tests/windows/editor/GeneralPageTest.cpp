// The General page's field list inside the real sheet: add, edit, delete, move and double click, with and
// without a selection, and the records that OK gives back.
#include <windows.h>
#include <commctrl.h>

#include "resources/resource.h"
#include "EditorTestSupport.h"
#include "Screenshot.h"
#include "SheetFixture.h"

using namespace editortest;

namespace {

// These tests drive the sheet from the test thread while the sheet itself runs on the UI thread of
// m_ui. Where a test needs fields it fills m_object before OpenSheet, then works the buttons by
// messages and reads the list back as rows joined with "|". CloseWith waits until Properties has
// returned, so what the object holds is read only after it. A button that opens a modal dialog is
// pressed with a posted click, because a sent one would not return until the dialog had closed.
typedef std::vector<std::wstring> Texts;

class GeneralPage : public SheetTest
{
protected:
    // Looked up through m_page at each call, so OpenSheet must have run first.
    HWND List() { return Item(m_page, IDC_FIELDS); }
    Texts Rows() { return ListViewRows(List()); }
    // Posts the click and then polls for the dialog. The result is nullptr if no editor appears in
    // time, so callers assert on it before using the handle.
    HWND OpenEditor(int button)
    {
        ClickLater(m_page, button);
        return m_ui->WaitForWindow(L"Edit Field");
    }
    // Waiting for the close also waits for the code that runs after the dialog's loop, so the list
    // already holds the change when this returns. A failed assertion here leaves only this helper;
    // the calling test goes on.
    void ConfirmEditor(HWND editor)
    {
        Click(editor, IDOK);
        ASSERT_TRUE(WaitUntilClosed(editor));
    }
};

} // namespace

TEST_F(GeneralPage, EmptyListOffersNothingToEditDeleteOrMove)
{
    OpenSheet();
    EXPECT_EQ(Rows(), Texts{});
    Click(m_page, IDC_DELETE_FIELD);
    Click(m_page, IDC_MOVE_UP);
    Click(m_page, IDC_MOVE_DOWN);
    // Posted although nothing should open: if an editor did appear, a sent click would block the
    // test instead of letting StaysAbsent report it.
    ClickLater(m_page, IDC_EDIT_FIELD);
    EXPECT_TRUE(m_ui->StaysAbsent(L"Edit Field"));
    DoubleClickRowLater(List(), -1);
    EXPECT_TRUE(m_ui->StaysAbsent(L"Edit Field"));
    EXPECT_EQ(Rows(), Texts{});
    CloseWith(PSBTN_OK);
    EXPECT_TRUE(m_object.m_arrFields.empty());
}

// A record always comes back with seven parts. "id|Id" has two and gains five empty ones, giving
// "id|Id|||||"; the nine-part record loses "extra" and "more". Spellings such as "Yes" and
// "Combobox" pass through untouched, because only the field editor rewrites them.
TEST_F(GeneralPage, RecordsShowAsStoredAndOkStoresEachInSevenParts)
{
    m_object.m_arrFields = {L"id|Id", L"a|b|c|yes|textarea|no|80|extra|more", L"k|K||Yes|Combobox|no|5", L"n|Name"};
    m_object.m_strServer = L"db.example";
    OpenSheet();
    EXPECT_EQ(Rows(), (Texts{L"id|Id|||||", L"a|b|c|yes|textarea|no|80", L"k|K||Yes|Combobox|no|5", L"n|Name|||||"}));
    // Column 6 holds the seventh part. It has no width but still carries its text, which is how
    // Rows and OK can give the extra part back.
    EXPECT_EQ(ListView_GetColumnWidth(List(), 6), 0) << "the options column is not shown";
    for (int column = 0; column < 6; ++column)
        EXPECT_GE(ListView_GetColumnWidth(List(), column), 10) << "column " << column;
    EXPECT_EQ(ItemText(m_page, IDC_SERVER), L"db.example");
    SaveScreenshot(m_sheet, L"sheet-general");
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrFields,
              (Texts{L"id|Id|||||", L"a|b|c|yes|textarea|no|80", L"k|K||Yes|Combobox|no|5", L"n|Name|||||"}));
}

TEST_F(GeneralPage, MovingKeepsTheRowSelectedAndStopsAtEitherEnd)
{
    // Each record already has seven parts, so rows and stored records can be compared with these
    // strings directly, with no padding in between.
    const Texts records = {L"A|a||no|editbox|no|", L"B|b||no|editbox|no|", L"C|c||no|editbox|no|"};
    m_object.m_arrFields = records;
    OpenSheet();
    SelectRow(List(), 0);
    Click(m_page, IDC_MOVE_UP);
    EXPECT_EQ(Rows(), records);
    EXPECT_EQ(SelectedRow(List()), 0);

    // The selection follows record A: the order goes from A B C to B A C, then to B C A. The third
    // Move Down finds A in the last row and changes nothing, and Move Up brings back B A C with A
    // in row 1.
    Click(m_page, IDC_MOVE_DOWN);
    EXPECT_EQ(Rows(), (Texts{records[1], records[0], records[2]}));
    EXPECT_EQ(SelectedRow(List()), 1);
    Click(m_page, IDC_MOVE_DOWN);
    EXPECT_EQ(Rows(), (Texts{records[1], records[2], records[0]}));
    EXPECT_EQ(SelectedRow(List()), 2);
    Click(m_page, IDC_MOVE_DOWN);
    EXPECT_EQ(Rows(), (Texts{records[1], records[2], records[0]}));
    EXPECT_EQ(SelectedRow(List()), 2);
    Click(m_page, IDC_MOVE_UP);
    EXPECT_EQ(Rows(), (Texts{records[1], records[0], records[2]}));
    EXPECT_EQ(SelectedRow(List()), 1);

    // Removes A from row 1 and leaves B C. No neighbour takes over the selection, so the second
    // Delete has nothing to act on.
    Click(m_page, IDC_DELETE_FIELD);
    EXPECT_EQ(Rows(), (Texts{records[1], records[2]}));
    EXPECT_EQ(SelectedRow(List()), -1);
    Click(m_page, IDC_DELETE_FIELD);
    EXPECT_EQ(Rows().size(), 2u) << "Delete without a selection does nothing";

    CloseWith(PSBTN_CANCEL);
    EXPECT_EQ(m_object.m_arrFields, records) << "Cancel keeps the object's fields";
}

// Row 0 is selected before the first Add, so inserting at the selection would give a different
// order from appending at the end.
TEST_F(GeneralPage, AddAppendsTheNewFieldAtTheEndAndLeavesTheSelectionAlone)
{
    m_object.m_arrFields = {L"A|a||no|editbox|no|", L"B|b||no|editbox|no|"};
    OpenSheet();
    SelectRow(List(), 0);

    HWND editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ItemText(editor, IDC_FIELD_NAME), L"");
    // A new field starts with the first type in the list, which is stored as "editbox".
    EXPECT_EQ(SendMessageW(Item(editor, IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0), 0);
    Type(editor, IDC_FIELD_NAME, L"agree");
    Type(editor, IDC_FIELD_TITLE, L"Agree");
    Type(editor, IDC_FIELD_DESCRIPTION, L"tick");
    Click(editor, IDC_FIELD_REQUIRED);
    // Typed while the type is still editbox. After the switch to checkbox the number is not
    // stored: the expected record for "agree" ends with an empty part.
    Type(editor, IDC_FIELD_MAX_LENGTH, L"99");
    // The types are chosen by position: 0 is editbox, 1 combobox, 2 textarea and 3 checkbox.
    ChooseComboItem(editor, IDC_FIELD_TYPE, 3);
    ConfirmEditor(editor);

    editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"colour");
    Click(editor, IDC_FIELD_LISTVIEW);
    ChooseComboItem(editor, IDC_FIELD_TYPE, 1);
    // The options go in as red, then blue, but the list box sorts, so the stored part is
    // "blue,red".
    for (const wchar_t* value : {L"red", L"blue"})
    {
        ClickLater(editor, IDC_ADD_OPTION);
        HWND option = m_ui->WaitForWindow(L"Option");
        ASSERT_NE(option, nullptr);
        Type(option, IDC_OPTION_VALUE, value);
        Click(option, IDOK);
        // The option dialog must be gone, and its value taken over, before the next round presses
        // Add again.
        ASSERT_TRUE(WaitUntilClosed(option));
    }
    ConfirmEditor(editor);

    editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"notes");
    ChooseComboItem(editor, IDC_FIELD_TYPE, 2);
    Type(editor, IDC_FIELD_MAX_LENGTH, L"500");
    ConfirmEditor(editor);

    // A cancelled editor must leave no trace: "dropped" is missing from the expected rows.
    editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"dropped");
    Click(editor, IDCANCEL);
    ASSERT_TRUE(WaitUntilClosed(editor));

    const Texts expected = {L"A|a||no|editbox|no|", L"B|b||no|editbox|no|", L"agree|Agree|tick|yes|checkbox|no|",
                            L"colour|||no|combobox|yes|blue,red", L"notes|||no|textarea|no|500"};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(SelectedRow(List()), 0);
    // The search starts after row 0, so -1 means that no later row is selected as well.
    EXPECT_EQ(ListView_GetNextItem(List(), 0, LVNI_SELECTED), -1) << "the new rows are not selected";
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrFields, expected);
}

TEST_F(GeneralPage, EditFillsTheEditorFromTheRowAndWritesBackInPlace)
{
    // One record for each way the editor reads a type: a checkbox with an extra part, a type in
    // the wrong case, a plain editbox, and a type the list does not know.
    m_object.m_arrFields = {L"c|C||no|checkbox|no|keep", L"k|K||Yes|Combobox|no|5", L"e|E|hint|yes|editbox|yes|30",
                            L"d|D||no|date|no|x"};
    OpenSheet();

    // A checkbox field keeps its extra part; the options list is filled from it all the same.
    SelectRow(List(), 0);
    HWND editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(SendMessageW(Item(editor, IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(ItemText(editor, IDC_FIELD_MAX_LENGTH), L"");
    EXPECT_EQ(ListBoxItems(Item(editor, IDC_FIELD_OPTIONS)), Texts{L"keep"});
    // Only the title is changed, so any other difference in the row would come from the editor's
    // own reading and writing.
    Type(editor, IDC_FIELD_TITLE, L"CC");
    ConfirmEditor(editor);
    EXPECT_EQ(Rows()[0], L"c|CC||no|checkbox|no|keep");
    EXPECT_EQ(SelectedRow(List()), 0);

    // "Combobox" with a capital is no type name: the editor opens it as an editbox with its extra part as
    // the maximum length, and stores it as "editbox". A double click does what Edit does.
    SelectRow(List(), 1);
    DoubleClickRowLater(List(), 1);
    editor = m_ui->WaitForWindow(L"Edit Field");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(SendMessageW(Item(editor, IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ItemText(editor, IDC_FIELD_MAX_LENGTH), L"5");
    EXPECT_EQ(Checked(editor, IDC_FIELD_REQUIRED), BST_UNCHECKED) << "only \"yes\" is true";
    ConfirmEditor(editor);
    // Two parts change although nothing was typed: "Combobox" becomes "editbox", and "Yes", read
    // as unchecked, is written back as "no".
    EXPECT_EQ(Rows()[1], L"k|K||no|editbox|no|5");
    EXPECT_EQ(SelectedRow(List()), 1);

    // An editbox switched to combobox starts with its old maximum length as its only option.
    SelectRow(List(), 2);
    editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ItemText(editor, IDC_FIELD_DESCRIPTION), L"hint");
    EXPECT_EQ(Checked(editor, IDC_FIELD_REQUIRED), BST_CHECKED);
    EXPECT_EQ(Checked(editor, IDC_FIELD_LISTVIEW), BST_CHECKED);
    // ChooseComboItem also sends the selection notice, without which the editor would not learn of
    // the new type.
    ChooseComboItem(editor, IDC_FIELD_TYPE, 1);
    EXPECT_EQ(ListBoxItems(Item(editor, IDC_FIELD_OPTIONS)), Texts{L"30"});
    ConfirmEditor(editor);
    EXPECT_EQ(Rows()[2], L"e|E|hint|yes|combobox|yes|30");

    // Cancel changes nothing.
    editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"zzz");
    Click(editor, IDCANCEL);
    ASSERT_TRUE(WaitUntilClosed(editor));
    EXPECT_EQ(Rows()[2], L"e|E|hint|yes|combobox|yes|30");

    // A "date" field opens with no type; confirmed without choosing one, it stays a "date" field with its
    // extra part, the other edits taken.
    SelectRow(List(), 3);
    editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    // CB_ERR is the combo box's answer when no entry is selected, so the unknown type is not shown
    // as one of the listed ones.
    EXPECT_EQ(SendMessageW(Item(editor, IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0), CB_ERR);
    Type(editor, IDC_FIELD_TITLE, L"DD");
    ConfirmEditor(editor);
    EXPECT_EQ(Rows()[3], L"d|DD||no|date|no|x");
    // Opened again it is still a field without a type in the list; a type chosen then is taken.
    editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(SendMessageW(Item(editor, IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0), CB_ERR);
    // The choice replaces "date", while the extra part "x" is carried over to the checkbox.
    ChooseComboItem(editor, IDC_FIELD_TYPE, 3);
    ConfirmEditor(editor);
    EXPECT_EQ(Rows()[3], L"d|DD||no|checkbox|no|x");

    CloseWith(PSBTN_OK);
    // The edits reached the list one by one; the object is compared once OK has closed the sheet.
    EXPECT_EQ(m_object.m_arrFields, (Texts{L"c|CC||no|checkbox|no|keep", L"k|K||no|editbox|no|5",
                                           L"e|E|hint|yes|combobox|yes|30", L"d|DD||no|checkbox|no|x"}));
}

// Unlike the test with the empty list, there is a row that could be opened by mistake, so this
// shows that Edit and double click go by the selection.
TEST_F(GeneralPage, DoubleClickWithoutASelectionOpensNothing)
{
    m_object.m_arrFields = {L"A|a||no|editbox|no|"};
    OpenSheet();
    // The precondition of the whole test: a freshly opened sheet selects no row, even when the
    // list has one.
    ASSERT_EQ(SelectedRow(List()), -1);
    DoubleClickRowLater(List(), -1);
    EXPECT_TRUE(m_ui->StaysAbsent(L"Edit Field"));
    ClickLater(m_page, IDC_EDIT_FIELD);
    EXPECT_TRUE(m_ui->StaysAbsent(L"Edit Field"));
    CloseWith(PSBTN_CANCEL);
}

// The lookups belong to their fields: a field's lookup is edited in its editor, moves and is renamed with it, and
// goes when it is deleted; an element that names no field is kept; and untouched lookups come back as they were.
TEST_F(GeneralPage, LookupsTravelWithTheirFieldsAndUntouchedOnesStayAsTheyWere)
{
    m_object.m_arrFields = {L"id|Id||no|editbox|yes|10", L"author_id|Author||no|editbox|yes|10",
                            L"genre_id|Genre||no|editbox|yes|10"};
    // Out of the fields' order, one with a fifth part, one for a field that is not in the list.
    const Texts given = {L"genre_id\tgenres\tid\tname", L"author_id\tauthors\tid\tname\textra",
                         L"shelf\tshelves\tno\tlabel"};
    m_object.m_arrLookups = given;
    OpenSheet();
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrLookups, given) << "OK without a change to a lookup keeps the elements as they are";

    OpenSheet();
    SelectRow(List(), 1);
    HWND editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ItemText(editor, IDC_LOOKUP_TABLE), L"authors");
    EXPECT_EQ(ItemText(editor, IDC_LOOKUP_KEY), L"id");
    EXPECT_EQ(ItemText(editor, IDC_LOOKUP_SHOWN), L"name");
    Type(editor, IDC_FIELD_NAME, L"writer_id");
    Type(editor, IDC_LOOKUP_SHOWN, L"family_name");
    ConfirmEditor(editor);
    // Moved to the top, the field takes its lookup along; the genre's goes with its field.
    Click(m_page, IDC_MOVE_UP);
    SelectRow(List(), 2);
    Click(m_page, IDC_DELETE_FIELD);
    // A new field comes with the lookup typed in its editor.
    editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"publisher_id");
    Type(editor, IDC_LOOKUP_TABLE, L"publishers");
    Type(editor, IDC_LOOKUP_KEY, L"code");
    Type(editor, IDC_LOOKUP_SHOWN, L"title");
    ConfirmEditor(editor);
    editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    // A field that takes the name of the element without a field has what its editor shows: no lookup.
    Type(editor, IDC_FIELD_NAME, L"shelf");
    ConfirmEditor(editor);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrFields, (Texts{L"writer_id|Author||no|editbox|yes|10", L"id|Id||no|editbox|yes|10",
                                           L"publisher_id|||no|editbox|no|", L"shelf|||no|editbox|no|"}));
    EXPECT_EQ(m_object.m_arrLookups, (Texts{L"writer_id\tauthors\tid\tfamily_name", L"publisher_id\tpublishers\tcode\ttitle"}));

    // A lookup cleared in its editor is gone; Cancel on the sheet keeps what was stored.
    OpenSheet();
    SelectRow(List(), 0);
    editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    for (int id : {IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN})
        Type(editor, id, L"");
    ConfirmEditor(editor);
    CloseWith(PSBTN_CANCEL);
    EXPECT_EQ(m_object.m_arrLookups.size(), 2u);
    OpenSheet();
    SelectRow(List(), 0);
    editor = OpenEditor(IDC_EDIT_FIELD);
    ASSERT_NE(editor, nullptr);
    for (int id : {IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN})
        Type(editor, id, L"");
    ConfirmEditor(editor);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrLookups, (Texts{L"publisher_id\tpublishers\tcode\ttitle"}));
}

// A document from before "value=Text" keeps its options with "=" values of their own while it has such an option;
// once OK leaves none, an option with "=" added later reads as a new object's do.
TEST_F(GeneralPage, AnOlderDocumentsOptionsKeepTheirReadingUntilNoneHoldsEquals)
{
    m_object.m_arrFields = {L"k|K||no|combobox|yes|a=b,c", L"n|Name||no|editbox|yes|"};
    m_object.m_bOptionTexts = 0;
    OpenSheet();
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_bOptionTexts, 0);

    OpenSheet();
    SelectRow(List(), 0);
    Click(m_page, IDC_DELETE_FIELD);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrFields, Texts{L"n|Name||no|editbox|yes|"});
    EXPECT_EQ(m_object.m_bOptionTexts, 1);

    OpenSheet();
    HWND editor = OpenEditor(IDC_ADD_FIELD);
    ASSERT_NE(editor, nullptr);
    Type(editor, IDC_FIELD_NAME, L"k");
    ChooseComboItem(editor, IDC_FIELD_TYPE, 1);
    ClickLater(editor, IDC_ADD_OPTION);
    HWND option = m_ui->WaitForWindow(L"Option");
    ASSERT_NE(option, nullptr);
    Type(option, IDC_OPTION_VALUE, L"a=Apple");
    Click(option, IDOK);
    ASSERT_TRUE(WaitUntilClosed(option));
    ConfirmEditor(editor);
    CloseWith(PSBTN_OK);
    EXPECT_EQ(m_object.m_arrFields.back(), L"k|||no|combobox|no|a=Apple");
    EXPECT_EQ(m_object.m_bOptionTexts, 1);
}
