// The Grid page: what visitors of the grid may do beyond listing and changing rows, a check box each, and how
// long a change offers Undo.
#pragma once

#include "../platform/win32/SpinButton.h"
#include "SettingsPage.h"

class CGridPage : public CSettingsPage
{
public:
    explicit CGridPage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();

protected:
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    pv::CSpinButton m_spinUndo;
};
