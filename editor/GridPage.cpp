// The Grid page: its table of check boxes and the undo time, which is refused outside its range.
#include "GridPage.h"

#include "../resources/resource.h"

namespace {

typedef PvSettings S;
using pv::CheckBox;

// An hour at most: longer than any visitor waits in front of an alert.
const int kMostUndoSeconds = 3600;

const pv::SettingBinding kBindings[] = {
    CheckBox(&S::m_bSearchAllColumns, IDC_SEARCH_ALL_COLUMNS),
    CheckBox(&S::m_bSearchChoices, IDC_SEARCH_CHOICES),
    CheckBox(&S::m_bSearchRanges, IDC_SEARCH_RANGES),
    CheckBox(&S::m_bPageSizeChoice, IDC_PAGE_SIZE_CHOICE),
    CheckBox(&S::m_bForeignKeyLookups, IDC_FOREIGN_KEY_LOOKUPS),
    CheckBox(&S::m_bAllowExport, IDC_ALLOW_EXPORT),
    CheckBox(&S::m_bExportBom, IDC_EXPORT_BOM),
    CheckBox(&S::m_bBulkDelete, IDC_BULK_DELETE),
    pv::RangeEdit(&S::m_nUndoSeconds, IDC_UNDO_SECONDS, IDC_SPIN_UNDO_SECONDS, 0, kMostUndoSeconds),
    CheckBox(&S::m_bPhoneCards, IDC_PHONE_CARDS),
};

} // namespace

CGridPage::CGridPage(PvSettings& settings) : CSettingsPage(IDD_GRID, settings, kBindings) {}

std::span<const pv::SettingBinding> CGridPage::Table()
{
    return kBindings;
}

void CGridPage::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Control(dx, IDC_SPIN_UNDO_SECONDS, m_spinUndo);
    CSettingsPage::DoDataExchange(dx);
}

BOOL CGridPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    m_spinUndo.SetRange32(0, kMostUndoSeconds);
    return TRUE;
}
