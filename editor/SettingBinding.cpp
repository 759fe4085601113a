// The one exchange of a bound setting.
#include "SettingBinding.h"

#include <stdexcept>
#include <string>

#include "../controls/ColorPicker.h"
#include "../platform/StringUtil.h"

namespace pv {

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
        if (row.checkBox)
        {
            DDX_Check(dx, row.controlId, value);
            break;
        }
        // Read into a copy, so that a refused number never reaches the setting.
        int32_t typed = value;
        DDX_Int(dx, row.controlId, typed);
        if (dx.Saving() && row.refuseOutside && (typed < row.lower || typed > row.upper))
            dx.Refuse(dx.Control(row.controlId), L"Please enter an integer between " + std::to_wstring(row.lower) +
                                                     L" and " + std::to_wstring(row.upper) + L".");
        value = typed;
        break;
    }
    case SettingKind::textArray:
    {
        // One element a line in a multi-line edit; the empty lines a designer leaves are no elements.
        PvStringArray& values = settings.*std::get<PvStringArray PvSettings::*>(row.member);
        std::wstring text;
        for (size_t i = 0; i < values.size(); ++i)
            text += (i ? L"\r\n" : L"") + values[i];
        DDX_Text(dx, row.controlId, text);
        if (!dx.Saving())
            break;
        values.clear();
        for (std::wstring& line : Split(text, L'\n'))
        {
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            if (!line.empty())
                values.push_back(std::move(line));
        }
        break;
    }
    }
}

} // namespace pv
