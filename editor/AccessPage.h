// The Access page: which changes the published page allows, for which visitors and rows, and its read-only fields.
#pragma once

#include "SettingsPage.h"

class CAccessPage : public CSettingsPage
{
public:
    explicit CAccessPage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();
};
