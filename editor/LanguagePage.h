// The Language page: the page's language, whose pick fills the texts with its translations, and the fifteen
// texts that the published page shows, one edit each.
#pragma once

#include "../platform/win32/ComboBox.h"
#include "SettingsPage.h"

class CLanguagePage : public CSettingsPage
{
public:
    explicit CLanguagePage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();

    // The bundled languages in table order.
    pv::CComboBox m_cbLanguage;

protected:
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    static const pv::MessageMapEntry s_messageMap[];

    // A language picked fills every edit with its text.
    void OnSelChangeLanguage();
};
