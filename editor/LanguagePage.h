// The Language page: the fifteen texts that the published page shows, one edit each.
#pragma once

#include "SettingsPage.h"

class CLanguagePage : public CSettingsPage
{
public:
    explicit CLanguagePage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();
};
