// The one exchange of a bound setting.
#include "SettingBinding.h"

#include <stdexcept>

#include "../controls/ColorPicker.h"

namespace pv {

// Moves one setting between its control and the settings, in the direction dx carries. The kind
// found for the member picks both the exchange routine and the pointer type taken from the
// variant; if the two disagree, std::get throws.
void ExchangeSetting(CDataExchange& dx, const SettingBinding& row, PvSettings& settings)
{
    const Setting* setting = FindSetting(row.member);
    if (setting == nullptr)
        throw std::logic_error("a bound member is not one of the settings");
    switch (setting->kind)
    {
    case SettingKind::text: DDX_Text(dx, row.controlId, settings.*std::get<std::wstring PvSettings::*>(row.member)); break;
    case SettingKind::colour: DDX_PickerColor(dx, row.controlId, settings.*std::get<PvColor PvSettings::*>(row.member)); break;
    case SettingKind::integer:
    {
        int32_t& value = settings.*std::get<int32_t PvSettings::*>(row.member);
        // Both controls use the same integer, so the kind alone cannot tell them apart and the
        // row's flag decides.
        if (row.checkBox)
            DDX_Check(dx, row.controlId, value);
        else
            DDX_Int(dx, row.controlId, value);
        break;
    }
    case SettingKind::textArray: throw std::logic_error("an array setting has no control to bind");
    }
}

} // namespace pv
