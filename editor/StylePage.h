// The Style page: the sheet's second page, holding its copies of the style settings, edited with colour
// pickers, the font name list, a font size list and integer edits with spin buttons.
#pragma once

#include <cstdint>
#include <string>

#include "../controls/ColorPicker.h"
#include "../controls/FontComboBox.h"
#include "../extension/PagevaneExtension.h"
#include "../platform/win32/ComboBox.h"
#include "../platform/win32/PropertyPage.h"
#include "../platform/win32/SpinButton.h"

class CStylePage : public pv::CPropertyPage
{
public:
    CStylePage();

    // The copies of the settings, under the settings' names; Properties fills and reads them.
    std::wstring m_strFontName;
    int32_t m_nFontSize = 0;
    PvColor m_crHeader = 0;
    PvColor m_crHeaderText = 0;
    PvColor m_crRow = 0;
    PvColor m_crRowAlternate = 0;
    PvColor m_crBorder = 0;
    PvColor m_crText = 0;
    PvColor m_crRequired = 0;
    PvColor m_crFocus = 0;
    PvColor m_crButtonBackground = 0;
    PvColor m_crButtonText = 0;
    PvColor m_crButtonBorder = 0;
    PvColor m_crButtonUpdateBackground = 0;
    PvColor m_crButtonUpdateBorder = 0;
    PvColor m_crButtonDeleteBackground = 0;
    PvColor m_crButtonDeleteBorder = 0;
    PvColor m_crEditorBackground = 0;
    PvColor m_crEditorText = 0;
    PvColor m_crEditorBorder = 0;

private:
    // The page's controls, attached in the first exchange.
    CColorPicker m_pickers[18];
    pv::CSpinButton m_spins[11];
    pv::CComboBox m_cbFontSize;
    CFontComboBox m_cbFontName;

public:
    int32_t m_nCellPadding = 0;
    int32_t m_nRowsPerPage = 0;
    int32_t m_nTextareaHeight = 0;
    int32_t m_nButtonBorderWidth = 0;
    int32_t m_nButtonBorderRadius = 0;
    int32_t m_nButtonPaddingH = 0;
    int32_t m_nEditorPaddingH = 0;
    int32_t m_nEditorBorderWidth = 0;
    int32_t m_nEditorBorderRadius = 0;
    int32_t m_nButtonPaddingV = 0;
    int32_t m_nEditorPaddingV = 0;
    int32_t m_bBorderedTable = 0;

    // The font sizes offered, in points, in list order.
    static const int kFontSizes[35];

protected:
    static const pv::MessageMapEntry s_messageMap[];
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnHelp() override;

    void OnFontNameChanged();
    void OnFontSizeChanged();
};
