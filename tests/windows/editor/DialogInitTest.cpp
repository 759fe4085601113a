// Dialog-init data read from a module's resources: both message forms, and damaged data that must stop
// the reading without going past the block.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/DialogInit.h"
#include "EditorTestSupport.h"

using namespace editortest;

namespace {

// Creates a dialog from template 900 of the test program for each test, applies dialog-init data
// to it by resource id, and reads the combo box and list box back. The data id varies while the
// dialog stays the same, so every block of data meets the same two controls.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // FALSE leaves each message to the dialog manager's default handling.
    return FALSE;
}

class DialogInitData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(900), nullptr, PlainDialogProc, 0);
        ASSERT_NE(m_dialog, nullptr);
    }
    // The dialog is modeless, so it is ended with DestroyWindow and not with EndDialog.
    void TearDown() override { DestroyWindow(m_dialog); }

    std::vector<std::wstring> Combo() { return ComboItems(GetDlgItem(m_dialog, 100)); }
    std::vector<std::wstring> List() { return ListBoxItems(GetDlgItem(m_dialog, 101)); }

    HWND m_dialog = nullptr;
};

} // namespace

TEST_F(DialogInitData, FillsComboAndListBoxesInOrderFromEitherMessageForm)
{
    EXPECT_TRUE(pv::ApplyDialogInit(m_dialog, GetModuleHandleW(nullptr), 900));
    EXPECT_EQ(Combo(), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(List(), (std::vector<std::wstring>{L"three", L"four"}));
}

TEST_F(DialogInitData, TemplateWithoutDataIsLeftAlone)
{
    // Having no data counts as success, unlike damaged data.
    EXPECT_TRUE(pv::ApplyDialogInit(m_dialog, GetModuleHandleW(nullptr), 903));
    EXPECT_TRUE(Combo().empty());
}

TEST_F(DialogInitData, DamagedDataStopsAtTheDamageAndKeepsWhatCameBefore)
{
    EXPECT_FALSE(pv::ApplyDialogInit(m_dialog, GetModuleHandleW(nullptr), 901));
    EXPECT_EQ(Combo(), (std::vector<std::wstring>{L"one"}));
    EXPECT_FALSE(pv::ApplyDialogInit(m_dialog, GetModuleHandleW(nullptr), 902));
    // The same dialog is filled twice without being cleared, so the second "one" comes from block
    // 902.
    EXPECT_EQ(Combo(), (std::vector<std::wstring>{L"one", L"one"})) << "nothing from an unknown message on";
}
