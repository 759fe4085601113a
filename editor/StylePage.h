// The Style page: the sheet's second page, holding its copies of the style settings.
#pragma once

#include <cstdint>
#include <string>

#include "../extension/PagevaneExtension.h"
#include "../platform/win32/PropertyPage.h"

class CStylePage : public pv::CPropertyPage
{
public:
    CStylePage();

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

protected:
    void OnHelp() override;
};
