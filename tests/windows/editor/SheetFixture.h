// A test that opens the object's property sheet through Properties, over an owner window, on a UI thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "extension/PagevaneExtension.h"
#include "UiSession.h"

namespace editortest {

class SheetTest : public ::testing::Test
{
protected:
    void SetUp() override { UseExtensionResources(); }

    // Opens the sheet on m_object; m_sheet is the sheet, m_page the page shown (General).
    void OpenSheet()
    {
        m_ui = std::make_unique<UiSession>([this] {
            OwnerWindow owner;
            m_owner = owner.Handle();
            m_object.Properties(owner.Handle());
        });
        m_sheet = m_ui->WaitForWindow(L"Tabulon");
        ASSERT_NE(m_sheet, nullptr);
        m_page = CurrentPage(m_sheet);
        ASSERT_NE(m_page, nullptr);
    }
    // Presses a sheet button and waits until Properties has returned.
    void CloseWith(int psButton)
    {
        PressLater(m_sheet, psButton);
        ASSERT_TRUE(m_ui->Finish());
    }

    CPagevaneExtension m_object;
    std::unique_ptr<UiSession> m_ui;
    HWND m_owner = nullptr;
    HWND m_sheet = nullptr;
    HWND m_page = nullptr;
};

} // namespace editortest
