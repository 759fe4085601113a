// The Language page: the fifteen texts that the published page shows, one edit each.
#pragma once

#include <string>

#include "../platform/win32/PropertyPage.h"

class CLanguagePage : public pv::CPropertyPage
{
public:
    CLanguagePage();

    std::wstring m_strLabelAddRecord;
    std::wstring m_strLabelResetSearch;
    std::wstring m_strLabelSearch;
    std::wstring m_strLabelCancel;
    std::wstring m_strLabelSave;
    std::wstring m_strLabelSaved;
    std::wstring m_strLabelDelete;
    std::wstring m_strLabelEdit;
    std::wstring m_strLabelPrevious;
    std::wstring m_strLabelNext;
    std::wstring m_strLabelNoResults;
    std::wstring m_strLabelDeleted;
    std::wstring m_strLabelValidationError;
    std::wstring m_strLabelOk;
    std::wstring m_strLabelConfirmDelete;

protected:
    void DoDataExchange(pv::CDataExchange& dx) override;
    void OnHelp() override;
};
