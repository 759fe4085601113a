// The dialog templates as the dialog manager builds them from the DLL: size, font, the tab order of the
// controls a person reaches with the Tab key, and the styles the editor's behaviour relies on.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <map>

#include "platform/win32/Module.h"
#include "resources/resource.h"
#include "UiSession.h"

using namespace editortest;

namespace {

// Builds the extension's dialog templates as real windows and compares what the dialog manager
// made with tables of expected values. UseExtensionResources comes first in each test, because
// pv::ModuleHandle() must name the module that holds the templates. A template marked as a page is
// a child window and gets an OwnerWindow as parent; the others get none. The dialogs are modeless,
// so no message loop runs, and each is destroyed before the next is built. This procedure handles
// nothing but WM_INITDIALOG, so texts and styles are those of the template.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The bits in styles must all be set in the control. Further bits are ignored, so a template may
// add styles without a change here.
struct StyleCheck
{
    int id;
    LONG styles;
};

// One template and what it must look like once built; page decides both the parent it is given and
// the window styles it is checked for.
struct TemplateCase
{
    UINT templateId;
    bool page;
    const wchar_t* caption;
    const wchar_t* font;
    // In dialog units and for the client area, so the numbers do not depend on the size of the
    // font in pixels.
    int width, height;
    // Control ids as the Tab key reaches them. Labels and controls that are hidden or disabled in
    // the template do not belong here, since the Tab key skips them.
    std::vector<int> tabOrder;
    std::vector<StyleCheck> styles;
};

const int kTypeMask = 0x0F;  // the button kind and the combo box kind live in the low bits

} // namespace

TEST(DialogTemplates, HaveTheirSizeFontTabOrderAndStyles)
{
    UseExtensionResources();
    const TemplateCase cases[] = {
        {IDD_GENERAL, true, L"General", L"MS Sans Serif", 320, 324,
         {IDC_SERVER, IDC_DATABASE, IDC_TABLE, IDC_USERNAME, IDC_PASSWORD, IDC_FILTER, IDC_PRIMARY_KEY, IDC_FIELDS,
          IDC_ADD_FIELD, IDC_EDIT_FIELD, IDC_DELETE_FIELD, IDC_MOVE_UP, IDC_MOVE_DOWN},
         {{IDC_PASSWORD, ES_PASSWORD | ES_AUTOHSCROLL},
          {IDC_SERVER, ES_AUTOHSCROLL},
          {IDC_FIELDS, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER}}},
        {IDD_EDIT_FIELD, false, L"Edit Field", L"MS Sans Serif", 250, 246,
         {IDC_FIELD_NAME, IDC_FIELD_TITLE, IDC_FIELD_DESCRIPTION, IDC_FIELD_LISTVIEW, IDC_FIELD_REQUIRED, IDOK, IDCANCEL,
          IDC_FIELD_TYPE, IDC_FIELD_MAX_LENGTH, IDC_FIELD_OPTIONS, IDC_ADD_OPTION, IDC_EDIT_OPTION, IDC_DELETE_OPTION,
          IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN},
         {{IDC_FIELD_OPTIONS, LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
          {IDC_FIELD_MAX_LENGTH, ES_AUTOHSCROLL},
          {IDC_LOOKUP_TABLE, ES_AUTOHSCROLL}}},
        {IDD_OPTION, false, L"Option", L"MS Shell Dlg", 175, 56, {IDC_OPTION_VALUE, IDOK, IDCANCEL}, {}},
        {IDD_LANGUAGE, true, L"Language", L"MS Sans Serif", 320, 324,
         {IDC_LABEL_ADD_RECORD, IDC_LABEL_OK, IDC_LABEL_RESET_SEARCH, IDC_LABEL_SEARCH, IDC_LABEL_CANCEL, IDC_LABEL_SAVE,
          IDC_LABEL_SAVED, IDC_LABEL_DELETE, IDC_LABEL_DELETED, IDC_LABEL_EDIT, IDC_LABEL_PREVIOUS, IDC_LABEL_NEXT,
          IDC_LABEL_NO_RESULTS, IDC_LABEL_VALIDATION_ERROR, IDC_LABEL_CONFIRM_DELETE, IDC_LANGUAGE,
          IDC_PAGE_TEXTS, IDC_PAGE_TEXT},
         {{IDC_LABEL_VALIDATION_ERROR, ES_AUTOHSCROLL}, {IDC_PAGE_TEXTS, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
          {IDC_PAGE_TEXT, ES_AUTOHSCROLL}}},
        {IDD_ACCESS, true, L"Access", L"MS Sans Serif", 320, 193,
         {IDC_ALLOW_ADD, IDC_ALLOW_EDIT, IDC_ALLOW_DELETE, IDC_CHANGE_CONDITION, IDC_ROW_CONDITION, IDC_READ_ONLY_FIELDS},
         {{IDC_CHANGE_CONDITION, ES_AUTOHSCROLL}, {IDC_READ_ONLY_FIELDS, ES_MULTILINE | ES_WANTRETURN}}},
        {IDD_GRID, true, L"Grid", L"MS Sans Serif", 320, 324,
         {IDC_SEARCH_ALL_COLUMNS, IDC_SEARCH_CHOICES, IDC_SEARCH_RANGES, IDC_PAGE_SIZE_CHOICE, IDC_FOREIGN_KEY_LOOKUPS,
          IDC_ALLOW_EXPORT, IDC_EXPORT_BOM, IDC_BULK_DELETE, IDC_UNDO_SECONDS, IDC_PHONE_CARDS},
         {{IDC_UNDO_SECONDS, ES_AUTOHSCROLL}}},
    };
    OwnerWindow owner;
    for (const TemplateCase& c : cases)
    {
        SCOPED_TRACE(c.templateId);
        // A WS_CHILD template cannot be created without a parent, so pages hang on the owner
        // window.
        HWND dialog = CreateDialogParamW(pv::ModuleHandle(), MAKEINTRESOURCEW(c.templateId), c.page ? owner.Handle() : nullptr,
                                         PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Text(dialog), c.caption);
        // A dialog needs four styles together, so the masked value is compared with the whole
        // mask; a test for non-zero would pass with one of them.
        const LONG style = GetWindowLongW(dialog, GWL_STYLE);
        if (c.page)
            EXPECT_TRUE(style & WS_CHILD);
        else
            EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);

        LOGFONTW font = {};
        // GetObjectW gives the face name the font was asked for, not the face GDI draws with, so
        // "MS Shell Dlg" is found under that name.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, c.font);

        RECT client = {};
        GetClientRect(dialog, &client);
        RECT expected = {0, 0, c.width, c.height};
        // Converts dialog units to pixels with the dialog's own font. With base units of 6 by 13
        // pixels, a width of 320 becomes 320 * 6 / 4 = 480 and a height of 56 becomes 56 * 13 / 8
        // = 91.
        MapDialogRect(dialog, &expected);
        EXPECT_EQ(client.right, expected.right);
        EXPECT_EQ(client.bottom, expected.bottom);

        std::vector<int> order;
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        // GetNextDlgTabItem wraps round at the end, so the walk stops when it is back at the first
        // control. For IDD_OPTION it collects the value, OK and Cancel, then meets the value
        // again. The limit of 64 ends a walk that never returns to its start.
        for (HWND item = first; item != nullptr && order.size() < 64;)
        {
            order.push_back(GetDlgCtrlID(item));
            item = GetNextDlgTabItem(dialog, item, FALSE);
            if (item == first)
                break;
        }
        EXPECT_EQ(order, c.tabOrder);

        for (const StyleCheck& s : c.styles)
        {
            HWND control = GetDlgItem(dialog, s.id);
            EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & s.styles, s.styles) << "control " << s.id;
            // The dialog manager draws a template's WS_BORDER as a sunken client edge.
            EXPECT_TRUE((GetWindowLongW(control, GWL_STYLE) & WS_BORDER) ||
                        (GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
                << "control " << s.id << " has a border";
        }
        DestroyWindow(dialog);
    }
}

TEST(DialogTemplates, FieldEditorControlsAreOfTheirKind)
{
    UseExtensionResources();
    HWND dialog = CreateDialogParamW(pv::ModuleHandle(), MAKEINTRESOURCEW(IDD_EDIT_FIELD), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Button kinds are numbers and not flags: BS_AUTOCHECKBOX is 3 and BS_DEFPUSHBUTTON is 1. They
    // are therefore cut out with the mask and compared for equality, where a test of single bits
    // would take one for the other.
    auto kind = [&](int id) { return GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & kTypeMask; };
    EXPECT_EQ(kind(IDC_FIELD_LISTVIEW), BS_AUTOCHECKBOX);
    EXPECT_EQ(kind(IDC_FIELD_REQUIRED), BS_AUTOCHECKBOX);
    EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kind(IDC_FIELD_TYPE) & 3, CBS_DROPDOWNLIST);
    // With CBS_SORT the list would be in alphabetical order and not in the order the items are
    // added.
    EXPECT_FALSE(GetWindowLongW(GetDlgItem(dialog, IDC_FIELD_TYPE), GWL_STYLE) & CBS_SORT);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_MAX_LENGTH_LABEL)), L"Maximum length:");
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_OPTIONS_LABEL)), L"Options:");
    DestroyWindow(dialog);
}

// Alt and a letter reaches one control only: no two captions of a page or dialog mark the same letter, and a
// label's letter leads to the control after it, which takes the keyboard.
TEST(DialogTemplates, MnemonicsAreUniqueAndLabelsLeadToAControl)
{
    UseExtensionResources();
    OwnerWindow owner;
    const struct
    {
        UINT templateId;
        bool page;
    } templates[] = {{IDD_GENERAL, true}, {IDD_EDIT_FIELD, false}, {IDD_OPTION, false}, {IDD_STYLE, true},
                     {IDD_LANGUAGE, true}, {IDD_ACCESS, true}, {IDD_GRID, true}};
    for (const auto& t : templates)
    {
        SCOPED_TRACE(t.templateId);
        HWND dialog = CreateDialogParamW(pv::ModuleHandle(), MAKEINTRESOURCEW(t.templateId), t.page ? owner.Handle() : nullptr,
                                         PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // Starts empty for each template: the same letter may be used again in another dialog.
        std::map<wchar_t, std::wstring> marked;
        // Walks the direct children in the order of the template, which is also the order the
        // label check below depends on.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        {
            const std::wstring caption = Text(child);
            const size_t amp = caption.find(L'&');
            if (amp == std::wstring::npos || amp + 1 >= caption.size())
                continue;
            // Alt does not tell capitals from small letters, so "&Name" and "U&nit" would clash on
            // n.
            const wchar_t letter = static_cast<wchar_t>(towlower(caption[amp + 1]));
            // marked[letter] could add an entry, but the message is evaluated only on failure,
            // when the letter is already there.
            EXPECT_EQ(marked.count(letter), 0u) << "\"" << testing::PrintToString(caption) << "\" and \""
                                                 << testing::PrintToString(marked[letter]) << "\"";
            marked[letter] = caption;
            wchar_t kind[32] = {};
            GetClassNameW(child, kind, 31);
            if (std::wstring(kind) == L"Static")
            {
                // A label takes no focus, so its letter moves on to the next tab stop. That must
                // be the very next window: a hidden, disabled or non-tab control between them
                // makes the two handles differ, and so does a label at the end, where the search
                // wraps round but GetWindow gives null.
                HWND next = GetNextDlgTabItem(dialog, child, FALSE);
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), next) << testing::PrintToString(caption) << " leads to its control";
            }
        }
        DestroyWindow(dialog);
    }
}
