// The settings page base: the table's exchange and the help document.
#include "SettingsPage.h"

#include "HelpDocument.h"

CSettingsPage::CSettingsPage(UINT templateId, PvSettings& settings, std::span<const pv::SettingBinding> bindings)
    : CPropertyPage(templateId), m_settings(settings), m_bindings(bindings)
{
}

void CSettingsPage::DoDataExchange(pv::CDataExchange& dx)
{
    for (const pv::SettingBinding& row : m_bindings)
        pv::ExchangeSetting(dx, row, m_settings);
}

void CSettingsPage::OnHelp()
{
    // The message for a missing document belongs over the sheet, which is the page's parent.
    OpenHelpDocument(GetParent());
    CPropertyPage::OnHelp();
}
