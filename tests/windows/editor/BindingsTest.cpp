// The pages' tables of bindings, read row by row against the settings table and the controls of the real
// sheet: every row names a setting and a control of the right kind, shows the setting's value, and gives
// back what the control holds; every setting the sheet edits is bound exactly once.
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <set>

#include "controls/ColorPicker.h"
#include "editor/AccessPage.h"
#include "editor/GeneralPage.h"
#include "editor/GridPage.h"
#include "editor/LanguagePage.h"
#include "editor/StylePage.h"
#include "EditorTestSupport.h"
#include "SheetFixture.h"

using namespace editortest;

namespace {

// Walks the three pages' binding tables and checks them first against the settings table, then
// against the controls of a running sheet. For the second check each bound setting gets a value
// before the sheet opens, and every control must show it. Texts and integers are then changed
// through the controls while a separate copy records what should come back. OK closes the sheet,
// and the edited object is compared with that copy as serialized bytes.
struct PageTable
{
    int index;
    std::span<const pv::SettingBinding> rows;
};

std::vector<PageTable> PageTables()
{
    return {{0, CGeneralPage::Table()}, {1, CStylePage::Table()}, {2, CLanguagePage::Table()}, {3, CAccessPage::Table()}, {4, CGridPage::Table()}};
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 63);
    return name;
}

// A value of its own for each row, inside the row's spin range, different from the default.
void GiveDistinctValue(PvSettings& settings, const pv::SettingBinding& row, int n)
{
    const pv::Setting& setting = *pv::FindSetting(row.member);
    switch (setting.kind)
    {
    case pv::SettingKind::text:
        settings.*std::get<std::wstring PvSettings::*>(row.member) = L"text " + std::to_wstring(n);
        break;
    case pv::SettingKind::colour:
        settings.*std::get<PvColor PvSettings::*>(row.member) = 0x010203u * static_cast<PvColor>(n + 1);
        break;
    case pv::SettingKind::integer:
    {
        int32_t& value = settings.*std::get<int32_t PvSettings::*>(row.member);
        value = row.checkBox ? !value : row.lower + (n % (row.upper - row.lower + 1));
        break;
    }
    case pv::SettingKind::textArray:
        settings.*std::get<PvStringArray PvSettings::*>(row.member) = {L"first " + std::to_wstring(n), L"second"};
        break;
    }
}

// Takes the settings by value, so serializing works on a copy and the caller's object stays as it
// was.
std::vector<uint8_t> RecordOfSettings(PvSettings settings)
{
    CArchive record;
    pv::SerializeSettings(record, settings);
    return record.Buffer();
}

class Bindings : public SheetTest
{
};

} // namespace

TEST_F(Bindings, EveryEditedSettingIsBoundOnceAndOnlySettingsAreBound)
{
    // Edited by the pages themselves: the fields' list with their lookups, the two font lists, the language list and
    // the list of other texts; not edited: the id and spares.
    const std::set<std::wstring> unbound = {L"m_nID", L"m_arrFields", L"m_arrLookups", L"m_strFontName", L"m_nFontSize",
                                            L"m_nSpare1", L"m_nSpare2", L"m_strLanguage", L"m_arrTexts",
                                            // How the fields' options read, which follows the options.
                                            L"m_bOptionTexts"};
    std::map<std::wstring, int> bound;
    for (const PageTable& page : PageTables())
        for (const pv::SettingBinding& row : page.rows)
        {
            const pv::Setting* setting = pv::FindSetting(row.member);
            ASSERT_NE(setting, nullptr) << "page " << page.index << " control " << row.controlId;
            ++bound[setting->name];
        }
    for (const pv::Setting& setting : pv::AllSettings())
        EXPECT_EQ(bound[setting.name], unbound.count(setting.name) ? 0 : 1) << testing::PrintToString(setting.name);
}

TEST_F(Bindings, EachRowShowsItsSettingInItsControlAndTakesItBack)
{
    int n = 0;
    for (const PageTable& page : PageTables())
        for (const pv::SettingBinding& row : page.rows)
            GiveDistinctValue(m_object, row, n++);
    const PvSettings given = m_object;
    OpenSheet();
    PvSettings typed = given;
    for (const PageTable& page : PageTables())
    {
        ASSERT_TRUE(SelectPage(m_sheet, page.index));
        HWND window = CurrentPage(m_sheet);
        for (const pv::SettingBinding& row : page.rows)
        {
            const pv::Setting& setting = *pv::FindSetting(row.member);
            SCOPED_TRACE(testing::PrintToString(std::wstring(setting.name)));
            HWND control = Item(window, row.controlId);
            ASSERT_NE(control, nullptr) << "the control is on its page";
            switch (setting.kind)
            {
            case pv::SettingKind::text:
            {
                EXPECT_EQ(ClassOf(control), L"Edit");
                EXPECT_EQ(Text(control), given.*std::get<std::wstring PvSettings::*>(row.member));
                const std::wstring changed = L"changed " + std::to_wstring(row.controlId);
                Type(window, row.controlId, changed);
                typed.*std::get<std::wstring PvSettings::*>(row.member) = changed;
                break;
            }
            case pv::SettingKind::colour:
            {
                const CColorPicker* picker = CColorPicker::FromHandle(control);
                ASSERT_NE(picker, nullptr) << "a colour is shown by a picker";
                EXPECT_EQ(picker->GetColor(), given.*std::get<PvColor PvSettings::*>(row.member));
                break;
            }
            case pv::SettingKind::integer:
            {
                const int32_t value = given.*std::get<int32_t PvSettings::*>(row.member);
                int32_t& back = typed.*std::get<int32_t PvSettings::*>(row.member);
                if (row.checkBox)
                {
                    EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
                    EXPECT_EQ(Checked(window, row.controlId), value ? BST_CHECKED : BST_UNCHECKED);
                    Click(window, row.controlId);
                    back = !value;
                    break;
                }
                EXPECT_EQ(ClassOf(control), L"Edit");
                EXPECT_EQ(Text(control), std::to_wstring(value));
                if (row.spinId != 0)
                {
                    HWND spin = Item(window, row.spinId);
                    ASSERT_NE(spin, nullptr);
                    EXPECT_EQ(ClassOf(spin), UPDOWN_CLASSW);
                    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), control);
                    int lower = -1;
                    int upper = -1;
                    SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
                    EXPECT_EQ(lower, row.lower);
                    EXPECT_EQ(upper, row.upper);
                }
                back = row.upper > row.lower ? row.upper : value + 1;
                Type(window, row.controlId, std::to_wstring(back));
                break;
            }
            case pv::SettingKind::textArray:
            {
                // One element a line; the empty lines typed between them are no elements.
                const PvStringArray& values = given.*std::get<PvStringArray PvSettings::*>(row.member);
                EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE, ES_MULTILINE);
                EXPECT_EQ(Text(control), values.at(0) + L"\r\n" + values.at(1));
                Type(window, row.controlId, L"one\r\n\r\ntwo words\r\n");
                typed.*std::get<PvStringArray PvSettings::*>(row.member) = {L"one", L"two words"};
                break;
            }
            }
        }
    }
    CloseWith(PSBTN_OK);
    EXPECT_EQ(RecordOfSettings(m_object), RecordOfSettings(typed));
}
