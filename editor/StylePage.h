// The Style page: the sheet's second page, holding its copies of the style settings, edited with colour
// pickers, the font name list, a font size list and integer edits with spin buttons.
#pragma once

#include <cstdint>
#include <string>

#include "../controls/ColorPicker.h"
#include "../controls/FontComboBox.h"
#include "../model/Settings.h"
#include "../platform/win32/ComboBox.h"
#include "../platform/win32/PropertyPage.h"
#include "../platform/win32/SpinButton.h"

// The page's copies of the style settings are its base; Properties fills and reads them.
class CStylePage : public pv::CPropertyPage, public PvStyleSettings
{
public:
    CStylePage();

private:
    // The page's controls, attached in the first exchange.
    CColorPicker m_pickers[18];
    pv::CSpinButton m_spins[11];
    pv::CComboBox m_cbFontSize;
    CFontComboBox m_cbFontName;

protected:
    static const pv::MessageMapEntry s_messageMap[];
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnHelp() override;

    void OnFontNameChanged();
    void OnFontSizeChanged();
};
