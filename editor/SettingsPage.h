// A page of the settings sheet: it edits the sheet's one copy of the settings through its table of bindings,
// and its Help button opens the help document.
#pragma once

#include <span>

#include "../platform/win32/PropertyPage.h"
#include "SettingBinding.h"

class CSettingsPage : public pv::CPropertyPage
{
public:
    CSettingsPage(UINT templateId, PvSettings& settings, std::span<const pv::SettingBinding> bindings);

    std::span<const pv::SettingBinding> Bindings() const { return m_bindings; }

protected:
    // Exchanges every row of the table in its order.
    void DoDataExchange(pv::CDataExchange& dx) override;
    void OnHelp() override;

    PvSettings& m_settings;

private:
    std::span<const pv::SettingBinding> m_bindings;
};
