// The Access page: three check boxes, the two conditions and the read-only fields, one name a line.
#include "AccessPage.h"

#include "../resources/resource.h"

namespace {

typedef PvSettings S;
using pv::CheckBox;
using pv::Edit;

const pv::SettingBinding kBindings[] = {
    CheckBox(&S::m_bAllowAdd, IDC_ALLOW_ADD),
    CheckBox(&S::m_bAllowEdit, IDC_ALLOW_EDIT),
    CheckBox(&S::m_bAllowDelete, IDC_ALLOW_DELETE),
    Edit(&S::m_strChangeCondition, IDC_CHANGE_CONDITION),
    Edit(&S::m_strRowCondition, IDC_ROW_CONDITION),
    Edit(&S::m_arrReadOnlyFields, IDC_READ_ONLY_FIELDS),
};

} // namespace

CAccessPage::CAccessPage(PvSettings& settings) : CSettingsPage(IDD_ACCESS, settings, kBindings) {}

std::span<const pv::SettingBinding> CAccessPage::Table()
{
    return kBindings;
}
