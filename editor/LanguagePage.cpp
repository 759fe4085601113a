// The Language page: the texts go to and from their edits unchanged, blanks included.
#include "LanguagePage.h"

#include "../resources/resource.h"
#include "HelpDocument.h"

CLanguagePage::CLanguagePage() : CPropertyPage(IDD_LANGUAGE) {}

void CLanguagePage::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Text(dx, IDC_LABEL_ADD_RECORD, m_strLabelAddRecord);
    pv::DDX_Text(dx, IDC_LABEL_RESET_SEARCH, m_strLabelResetSearch);
    pv::DDX_Text(dx, IDC_LABEL_SEARCH, m_strLabelSearch);
    pv::DDX_Text(dx, IDC_LABEL_CANCEL, m_strLabelCancel);
    pv::DDX_Text(dx, IDC_LABEL_SAVE, m_strLabelSave);
    pv::DDX_Text(dx, IDC_LABEL_SAVED, m_strLabelSaved);
    pv::DDX_Text(dx, IDC_LABEL_DELETE, m_strLabelDelete);
    pv::DDX_Text(dx, IDC_LABEL_EDIT, m_strLabelEdit);
    pv::DDX_Text(dx, IDC_LABEL_PREVIOUS, m_strLabelPrevious);
    pv::DDX_Text(dx, IDC_LABEL_NEXT, m_strLabelNext);
    pv::DDX_Text(dx, IDC_LABEL_NO_RESULTS, m_strLabelNoResults);
    pv::DDX_Text(dx, IDC_LABEL_DELETED, m_strLabelDeleted);
    pv::DDX_Text(dx, IDC_LABEL_VALIDATION_ERROR, m_strLabelValidationError);
    pv::DDX_Text(dx, IDC_LABEL_OK, m_strLabelOk);
    pv::DDX_Text(dx, IDC_LABEL_CONFIRM_DELETE, m_strLabelConfirmDelete);
}

void CLanguagePage::OnHelp()
{
    OpenHelpDocument();
    CPropertyPage::OnHelp();
}
