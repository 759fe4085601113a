// The field editor: the type decides which of the two groups sharing one area is visible; the options
// list is sorted by the list box itself.
#include "FieldDialog.h"

#include <vector>

#include "../resources/resource.h"
#include "OptionDialog.h"

namespace {

const wchar_t kNoBarMessage[] =
    L"The name, title, description and maximum length of a field cannot contain a vertical bar (|).";

const wchar_t kNoTabMessage[] = L"The name of a field with a lookup, and the lookup's table and columns, cannot contain a tab.";
const wchar_t kWholeLookupMessage[] =
    L"A lookup needs its table, its key column and its shown column. Leave all three empty for none.";
// The order matters: when a lookup is given in part, CheckRecordTexts puts the focus on the first
// empty edit in this order.
const int kLookupEdits[] = {IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN};

const int kOptionsGroup[] = {IDC_OPTIONS_LABEL, IDC_FIELD_OPTIONS, IDC_ADD_OPTION, IDC_EDIT_OPTION, IDC_DELETE_OPTION};
const int kMaxLengthGroup[] = {IDC_MAX_LENGTH_LABEL, IDC_FIELD_MAX_LENGTH};

} // namespace

// Windows sends CBN_SELCHANGE when the user picks an item, not when code sets the selection, so
// OnInitDialog has to call ShowTypeControls itself.
const pv::MessageMapEntry CFieldDialog::s_messageMap[] = {
    pv::OnCommand(IDC_ADD_OPTION, BN_CLICKED, &CFieldDialog::OnAddOption),
    pv::OnCommand(IDC_EDIT_OPTION, BN_CLICKED, &CFieldDialog::OnEditOption),
    pv::OnCommand(IDC_DELETE_OPTION, BN_CLICKED, &CFieldDialog::OnDeleteOption),
    pv::OnCommand(IDC_FIELD_TYPE, CBN_SELCHANGE, &CFieldDialog::OnTypeChanged),
};

// m_field is declared before the flags, the type index and the maximum length, so it is already
// filled when their initializers read it. The extra text is taken as a maximum length only for a
// type that has one; otherwise the edit starts blank instead of showing options.
CFieldDialog::CFieldDialog(FieldDefinition field, FieldLookup lookup)
    : CDialog(IDD_EDIT_FIELD),
      m_field(std::move(field)),
      m_lookup(std::move(lookup)),
      m_bRequired(m_field.required ? 1 : 0),
      m_bListview(m_field.listview ? 1 : 0),
      m_nType(m_field.TypeIndex()),
      m_strMaxLength(m_field.HasMaxLength() ? m_field.extra : std::wstring())
{
}

pv::MessageMap CFieldDialog::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

// The texts are bound straight to m_field and m_lookup, so each UpdateData(true) changes them,
// even if the dialog is cancelled afterwards. The flags, type and maximum length go through
// separate members and reach m_field only in OnOK.
void CFieldDialog::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Control(dx, IDC_FIELD_OPTIONS, m_lbOptions);
    pv::DDX_Text(dx, IDC_FIELD_DESCRIPTION, m_field.description);
    pv::DDX_Text(dx, IDC_FIELD_NAME, m_field.name);
    pv::DDX_Check(dx, IDC_FIELD_REQUIRED, m_bRequired);
    pv::DDX_Text(dx, IDC_FIELD_TITLE, m_field.title);
    pv::DDX_Check(dx, IDC_FIELD_LISTVIEW, m_bListview);
    pv::DDX_Text(dx, IDC_FIELD_MAX_LENGTH, m_strMaxLength);
    pv::DDX_CBIndex(dx, IDC_FIELD_TYPE, m_nType);
    pv::DDX_Text(dx, IDC_LOOKUP_TABLE, m_lookup.table);
    pv::DDX_Text(dx, IDC_LOOKUP_KEY, m_lookup.key);
    pv::DDX_Text(dx, IDC_LOOKUP_SHOWN, m_lookup.shown);
}

BOOL CFieldDialog::OnInitDialog()
{
    // This comes first because the loop below needs m_lbOptions attached to its control, which
    // DoDataExchange does.
    CDialog::OnInitDialog();
    ShowTypeControls(m_nType);
    // Filled whatever the type, so the list is ready when the type is switched to "combobox".
    for (const std::wstring& option : m_field.Options())
        m_lbOptions.AddString(option);
    return TRUE;
}

// Only visibility changes: a hidden edit or list keeps its contents, so switching the type away
// and back loses nothing.
void CFieldDialog::ShowTypeControls(int32_t type)
{
    const int showOptions = type == FieldDefinition::combobox ? SW_SHOW : SW_HIDE;
    const int showMaxLength = FieldDefinition::TypeHasMaxLength(type) ? SW_SHOW : SW_HIDE;
    for (int id : kOptionsGroup)
        ShowWindow(GetItem(id), showOptions);
    for (int id : kMaxLengthGroup)
        ShowWindow(GetItem(id), showMaxLength);
}

void CFieldDialog::OnTypeChanged()
{
    // Brings m_nType up to date before it is used on the next line.
    UpdateData(true);
    ShowTypeControls(m_nType);
}

void CFieldDialog::OnAddOption()
{
    COptionDialog dialog;
    if (dialog.DoModal() == IDOK)
        m_lbOptions.AddString(dialog.m_strValue);
}

void CFieldDialog::OnEditOption()
{
    const int selected = m_lbOptions.GetCurSel();
    if (selected < 0)
        return;
    COptionDialog dialog;
    dialog.m_strValue = m_lbOptions.GetText(selected);
    if (dialog.DoModal() != IDOK)
        return;
    // Back at the same index, not at its sorted place: the list is sorted again only when it is refilled.
    m_lbOptions.DeleteString(selected);
    // InsertString ignores the sort order of the list box. With a, c, e, changing c to z shows a,
    // z, e, and OnOK collects the options in that order.
    m_lbOptions.InsertString(selected, dialog.m_strValue);
    m_lbOptions.SetCurSel(selected);
}

// The last remaining option cannot be deleted, whether or not it is selected.
void CFieldDialog::OnDeleteOption()
{
    if (m_lbOptions.GetCount() == 1)
        return;
    const int selected = m_lbOptions.GetCurSel();
    if (selected >= 0)
        m_lbOptions.DeleteString(selected);
}

// Reads the controls, not the members, so it can run before UpdateData and a refusal leaves
// m_field and m_lookup as they were. The first text refused ends the check.
bool CFieldDialog::CheckRecordTexts()
{
    std::vector<int> ids = {IDC_FIELD_NAME, IDC_FIELD_TITLE, IDC_FIELD_DESCRIPTION};
    const int type = static_cast<int>(SendMessageW(GetItem(IDC_FIELD_TYPE), CB_GETCURSEL, 0, 0));
    // A maximum length hidden by the type is not checked, because OnOK does not store it either.
    if (FieldDefinition::TypeHasMaxLength(type))
        ids.push_back(IDC_FIELD_MAX_LENGTH);
    for (int id : ids)
    {
        HWND edit = GetItem(id);
        if (pv::GetWindowString(edit).find(L'|') != std::wstring::npos)
        {
            pv::ShowRefusal(m_hWnd, edit, kNoBarMessage);
            return false;
        }
    }
    // The lookup's element joins the name and the three parts with TABs.
    int given = 0;
    // Counts the filled edits, 0 to 3. At 0 there is no lookup, and a TAB in the field name is
    // accepted. With table and key filled and the shown column empty it is 2: the TAB check runs,
    // then the loop at the end refuses the empty one.
    for (int id : kLookupEdits)
        given += !pv::GetWindowString(GetItem(id)).empty();
    if (given == 0)
        return true;
    for (int id : {IDC_FIELD_NAME, IDC_LOOKUP_TABLE, IDC_LOOKUP_KEY, IDC_LOOKUP_SHOWN})
    {
        HWND edit = GetItem(id);
        if (pv::GetWindowString(edit).find(L'\t') != std::wstring::npos)
        {
            pv::ShowRefusal(m_hWnd, edit, kNoTabMessage);
            return false;
        }
    }
    // A lookup given in part: the focus goes to the first part left empty.
    for (int id : kLookupEdits)
        if (pv::GetWindowString(GetItem(id)).empty())
        {
            pv::ShowRefusal(m_hWnd, GetItem(id), kWholeLookupMessage);
            return false;
        }
    return true;
}

void CFieldDialog::OnOK()
{
    // The check has to come before UpdateData, which overwrites the field's texts. If either
    // fails, the dialog stays open.
    if (!CheckRecordTexts() || !UpdateData(true))
        return;
    m_field.required = m_bRequired != 0;
    m_field.listview = m_bListview != 0;
    // With no type selected the index is -1, which has no name to look up, so the given type
    // stays.
    if (m_nType >= 0)
        m_field.type = FieldDefinition::TypeName(m_nType);
    if (FieldDefinition::TypeHasMaxLength(m_nType))
        m_field.extra = m_strMaxLength;
    else if (m_nType == FieldDefinition::combobox)
    {
        // The list box holds the only current copy of the options; the add, edit and delete
        // handlers do not touch m_field.
        std::vector<std::wstring> options;
        for (int i = 0; i < m_lbOptions.GetCount(); ++i)
            options.push_back(m_lbOptions.GetText(i));
        m_field.extra = FieldDefinition::JoinOptions(options);
    }
    EndDialog(IDOK);
}
