// The rows that bind a page's controls to the settings: which setting, which control, and for an integer
// edit its spin button and range. A page lists its rows in one table; one routine exchanges a row by the
// kind of its setting.
#pragma once

#include <span>

#include "../model/SettingsTable.h"
#include "../platform/win32/DataExchange.h"

namespace pv {

struct SettingBinding
{
    SettingMember member;
    int controlId;
    // An integer shown by a check box rather than an edit.
    bool checkBox;
    // The spin button that steps the edit, with its range; 0 for none.
    int spinId;
    int lower;
    int upper;
    // Whether a number typed outside the range is refused rather than kept.
    bool refuseOutside;
};

// A text or an array in an edit, or a colour in a colour picker: which one follows from the member's type.
constexpr SettingBinding Edit(SettingMember member, int id)
{
    return {member, id, false, 0, 0, 0, false};
}
constexpr SettingBinding Picker(PvColor PvSettings::*member, int id)
{
    return {member, id, false, 0, 0, 0, false};
}
constexpr SettingBinding CheckBox(int32_t PvSettings::*member, int id)
{
    return {member, id, true, 0, 0, 0, false};
}
constexpr SettingBinding SpinEdit(int32_t PvSettings::*member, int id, int spinId, int lower, int upper)
{
    return {member, id, false, spinId, lower, upper, false};
}
// A spin edit whose range is the setting's own: a number outside it is refused when the page is left.
constexpr SettingBinding RangeEdit(int32_t PvSettings::*member, int id, int spinId, int lower, int upper)
{
    return {member, id, false, spinId, lower, upper, true};
}

// Loads the setting into its control or saves it from there: a text with DDX_Text, an integer with DDX_Int
// (or DDX_Check for a check box; a RangeEdit refuses a number outside its range with "Please enter an integer
// between L and U."), a colour with the picker attached to the control, an array as the lines of a
// multi-line edit (an element a line, empty lines dropped).
void ExchangeSetting(CDataExchange& dx, const SettingBinding& row, PvSettings& settings);

} // namespace pv
