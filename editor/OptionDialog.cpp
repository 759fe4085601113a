// The option dialog: one edit exchanged with m_strValue.
#include "OptionDialog.h"

#include "../resources/resource.h"

namespace {

// Edits one option's text and keeps the dialog open while the text holds a separator.
const wchar_t kNoSeparatorsMessage[] = L"An option cannot contain a comma (,) or a vertical bar (|).";

} // namespace

COptionDialog::COptionDialog() : CDialog(IDD_OPTION) {}

void COptionDialog::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Text(dx, IDC_OPTION_VALUE, m_strValue);
}

void COptionDialog::OnOK()
{
    // Checked in the control itself, before the base OnOK runs, so a refused text stays there to
    // be corrected.
    HWND edit = GetItem(IDC_OPTION_VALUE);
    if (pv::GetWindowString(edit).find_first_of(L",|") != std::wstring::npos)
    {
        pv::ShowRefusal(m_hWnd, edit, kNoSeparatorsMessage);
        return;
    }
    CDialog::OnOK();
}
