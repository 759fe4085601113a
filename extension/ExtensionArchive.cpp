// The object's record in the host's document: written and read in one fixed order, without framing.
#include "PagevaneExtension.h"

namespace {

const int32_t kRecordVersion = 100;

// One routine for both directions keeps the order of storing and loading the same by construction.
template <typename T>
void Exchange(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

void Exchange(CArchive& ar, PvStringArray& values)
{
    if (ar.IsStoring())
        ar.WriteStringArray(values);
    else
        ar.ReadStringArray(values);
}

template <typename... T>
void ExchangeAll(CArchive& ar, T&... values)
{
    (Exchange(ar, values), ...);
}

} // namespace

void CPagevaneExtension::Serialize(CArchive& ar)
{
    // The version is written as 100 and read without being compared: every record has this layout.
    int32_t version = kRecordVersion;
    Exchange(ar, version);

    ExchangeAll(ar, m_nID, m_strServer, m_strUsername, m_strPassword, m_strDatabase, m_strTable, m_strPrimaryKey);
    Exchange(ar, m_arrFields);
    ExchangeAll(ar, m_strFontName, m_nFontSize);
    ExchangeAll(ar, m_crHeader, m_crHeaderText, m_crRow, m_crRowAlternate, m_crBorder, m_crText, m_crRequired, m_crFocus);
    ExchangeAll(ar, m_nCellPadding, m_nSpare1, m_nRowsPerPage, m_nTextareaHeight, m_nSpare2);
    ExchangeAll(ar, m_strLabelAddRecord, m_strLabelResetSearch, m_strLabelSearch, m_strLabelCancel, m_strLabelSave,
                m_strLabelSaved, m_strLabelDelete);
    Exchange(ar, m_strLabelDeleted);
    ExchangeAll(ar, m_strLabelEdit, m_strLabelPrevious, m_strLabelNext, m_strLabelNoResults, m_strLabelValidationError);
    Exchange(ar, m_strFilter);
    Exchange(ar, m_strLabelOk);
    Exchange(ar, m_bBorderedTable);
    Exchange(ar, m_strLabelConfirmDelete);
    ExchangeAll(ar, m_crButtonBackground, m_crButtonText, m_crButtonBorder);
    ExchangeAll(ar, m_nButtonBorderWidth, m_nButtonBorderRadius, m_nButtonPaddingH, m_nButtonPaddingV);
    ExchangeAll(ar, m_crButtonUpdateBackground, m_crButtonUpdateBorder, m_crButtonDeleteBackground, m_crButtonDeleteBorder,
                m_crEditorBackground, m_crEditorText, m_crEditorBorder);
    ExchangeAll(ar, m_nEditorBorderWidth, m_nEditorBorderRadius, m_nEditorPaddingH, m_nEditorPaddingV);
}
