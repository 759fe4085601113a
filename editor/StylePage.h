// The Style page: the sheet's second page, edited with colour pickers, the font name list, a font size list,
// integer edits with spin buttons and a check box, all but the two font lists bound through its table.
#pragma once

#include <memory>
#include <vector>

#include "../controls/ColorPicker.h"
#include "../controls/FontComboBox.h"
#include "../platform/win32/ComboBox.h"
#include "../platform/win32/SpinButton.h"
#include "SettingsPage.h"

class CStylePage : public CSettingsPage
{
public:
    explicit CStylePage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();

protected:
    static const pv::MessageMapEntry s_messageMap[];
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;

    void OnFontNameChanged();
    void OnFontSizeChanged();

private:
    // One picker for each colour row and one spin button for each row with a spin, in table order; attached
    // in the first exchange.
    std::vector<std::unique_ptr<CColorPicker>> m_pickers;
    std::vector<std::unique_ptr<pv::CSpinButton>> m_spins;
    pv::CComboBox m_cbFontSize;
    CFontComboBox m_cbFontName;
};
