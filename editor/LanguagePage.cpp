// The Language page: the texts go to and from their edits unchanged, blanks included.
#include "LanguagePage.h"

#include "../resources/resource.h"

namespace {

// Binds each label setting to its own edit control and leaves all loading and saving to the
// exchange in CSettingsPage.
typedef PvSettings S;
using pv::Edit;

// A new label needs a row here, or its edit is neither filled nor saved. The rows are exchanged in
// this order.
const pv::SettingBinding kBindings[] = {
    Edit(&S::m_strLabelAddRecord, IDC_LABEL_ADD_RECORD),
    Edit(&S::m_strLabelResetSearch, IDC_LABEL_RESET_SEARCH),
    Edit(&S::m_strLabelSearch, IDC_LABEL_SEARCH),
    Edit(&S::m_strLabelCancel, IDC_LABEL_CANCEL),
    Edit(&S::m_strLabelSave, IDC_LABEL_SAVE),
    Edit(&S::m_strLabelSaved, IDC_LABEL_SAVED),
    Edit(&S::m_strLabelDelete, IDC_LABEL_DELETE),
    Edit(&S::m_strLabelEdit, IDC_LABEL_EDIT),
    Edit(&S::m_strLabelPrevious, IDC_LABEL_PREVIOUS),
    Edit(&S::m_strLabelNext, IDC_LABEL_NEXT),
    Edit(&S::m_strLabelNoResults, IDC_LABEL_NO_RESULTS),
    Edit(&S::m_strLabelDeleted, IDC_LABEL_DELETED),
    Edit(&S::m_strLabelValidationError, IDC_LABEL_VALIDATION_ERROR),
    Edit(&S::m_strLabelOk, IDC_LABEL_OK),
    Edit(&S::m_strLabelConfirmDelete, IDC_LABEL_CONFIRM_DELETE),
};

} // namespace

// The base holds a span over the static table, the same rows that Table() returns.
CLanguagePage::CLanguagePage(PvSettings& settings) : CSettingsPage(IDD_LANGUAGE, settings, kBindings) {}

std::span<const pv::SettingBinding> CLanguagePage::Table()
{
    return kBindings;
}
