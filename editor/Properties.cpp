// The property sheet: the three pages edit copies of the settings, which come back only on OK.
#include <windows.h>

#include "../extension/PagevaneExtension.h"
#include "../platform/win32/PropertySheet.h"
#include "GeneralPage.h"
#include "LanguagePage.h"
#include "StylePage.h"

namespace {

// One list of the settings that travel, used in both directions so that the two can never differ.
template <class Extension, class General, class Style, class Language, class Copy>
void ForEachSetting(Extension& x, General& g, Style& s, Language& l, Copy copy)
{
    copy(x.m_strServer, g.m_strServer);
    copy(x.m_strDatabase, g.m_strDatabase);
    copy(x.m_strTable, g.m_strTable);
    copy(x.m_strUsername, g.m_strUsername);
    copy(x.m_strPassword, g.m_strPassword);
    copy(x.m_strPrimaryKey, g.m_strPrimaryKey);
    copy(x.m_strFilter, g.m_strFilter);
    copy(x.m_arrFields, g.m_arrFields);

    copy(x.m_strFontName, s.m_strFontName);
    copy(x.m_nFontSize, s.m_nFontSize);
    copy(x.m_crBorder, s.m_crBorder);
    copy(x.m_crHeader, s.m_crHeader);
    copy(x.m_crHeaderText, s.m_crHeaderText);
    copy(x.m_crText, s.m_crText);
    copy(x.m_crRow, s.m_crRow);
    copy(x.m_crRowAlternate, s.m_crRowAlternate);
    copy(x.m_crButtonBackground, s.m_crButtonBackground);
    copy(x.m_crButtonBorder, s.m_crButtonBorder);
    copy(x.m_crButtonText, s.m_crButtonText);
    copy(x.m_crButtonUpdateBackground, s.m_crButtonUpdateBackground);
    copy(x.m_crButtonUpdateBorder, s.m_crButtonUpdateBorder);
    copy(x.m_crButtonDeleteBackground, s.m_crButtonDeleteBackground);
    copy(x.m_crButtonDeleteBorder, s.m_crButtonDeleteBorder);
    copy(x.m_crEditorBackground, s.m_crEditorBackground);
    copy(x.m_crEditorBorder, s.m_crEditorBorder);
    copy(x.m_crEditorText, s.m_crEditorText);
    copy(x.m_crRequired, s.m_crRequired);
    copy(x.m_crFocus, s.m_crFocus);
    copy(x.m_nCellPadding, s.m_nCellPadding);
    copy(x.m_nRowsPerPage, s.m_nRowsPerPage);
    copy(x.m_nTextareaHeight, s.m_nTextareaHeight);
    copy(x.m_nButtonBorderWidth, s.m_nButtonBorderWidth);
    copy(x.m_nButtonBorderRadius, s.m_nButtonBorderRadius);
    copy(x.m_nButtonPaddingV, s.m_nButtonPaddingV);
    copy(x.m_nButtonPaddingH, s.m_nButtonPaddingH);
    copy(x.m_nEditorBorderWidth, s.m_nEditorBorderWidth);
    copy(x.m_nEditorBorderRadius, s.m_nEditorBorderRadius);
    copy(x.m_nEditorPaddingV, s.m_nEditorPaddingV);
    copy(x.m_nEditorPaddingH, s.m_nEditorPaddingH);
    copy(x.m_bBorderedTable, s.m_bBorderedTable);

    copy(x.m_strLabelAddRecord, l.m_strLabelAddRecord);
    copy(x.m_strLabelResetSearch, l.m_strLabelResetSearch);
    copy(x.m_strLabelSearch, l.m_strLabelSearch);
    copy(x.m_strLabelCancel, l.m_strLabelCancel);
    copy(x.m_strLabelSave, l.m_strLabelSave);
    copy(x.m_strLabelSaved, l.m_strLabelSaved);
    copy(x.m_strLabelDelete, l.m_strLabelDelete);
    copy(x.m_strLabelDeleted, l.m_strLabelDeleted);
    copy(x.m_strLabelEdit, l.m_strLabelEdit);
    copy(x.m_strLabelPrevious, l.m_strLabelPrevious);
    copy(x.m_strLabelNext, l.m_strLabelNext);
    copy(x.m_strLabelNoResults, l.m_strLabelNoResults);
    copy(x.m_strLabelValidationError, l.m_strLabelValidationError);
    copy(x.m_strLabelOk, l.m_strLabelOk);
    copy(x.m_strLabelConfirmDelete, l.m_strLabelConfirmDelete);
}

} // namespace

void CPagevaneExtension::Properties(HWND parent)
{
    CGeneralPage general;
    CStylePage style;
    CLanguagePage language;
    ForEachSetting(*this, general, style, language, [](const auto& from, auto& to) { to = from; });

    pv::CPropertySheet sheet(L"Tabulon", parent, 0);
    sheet.SetApplyButton(false);
    sheet.SetHelpButton(true);
    for (pv::CPropertyPage* page : {static_cast<pv::CPropertyPage*>(&general), static_cast<pv::CPropertyPage*>(&style),
                                    static_cast<pv::CPropertyPage*>(&language)})
    {
        page->SetHelp(true);
        sheet.AddPage(*page);
    }
    if (sheet.DoModal() != IDOK)
        return;
    ForEachSetting(*this, general, style, language, [](auto& to, const auto& from) { to = from; });
}
