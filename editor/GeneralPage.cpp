// The General page. While it is open the list view is the only state of the fields: each row holds the
// seven parts of a record as plain texts.
#include "GeneralPage.h"

#include <algorithm>
#include <array>

#include "../model/FieldDefinition.h"
#include "../resources/resource.h"
#include "FieldDialog.h"
#include "HelpDocument.h"

namespace {

const int kColumnCount = 7;
const int kOptionsColumn = 6;
const wchar_t* const kColumnHeadings[kColumnCount] = {L"Name", L"Title", L"Description", L"Required",
                                                     L"Type", L"Listview", L"Options"};
const int kMinimumColumnWidth = 10;

const wchar_t* YesNo(int32_t flag)
{
    return flag != 0 ? L"yes" : L"no";
}

bool HasMaxLengthType(int32_t type)
{
    return type == FieldDefinition::editbox || type == FieldDefinition::textarea;
}

typedef std::array<std::wstring, kColumnCount> RowTexts;

RowTexts ReadRow(const pv::CListView& list, int row)
{
    RowTexts texts;
    for (int column = 0; column < kColumnCount; ++column)
        texts[column] = list.GetItemText(row, column);
    return texts;
}

void InsertRow(const pv::CListView& list, int row, const RowTexts& texts)
{
    const int inserted = list.InsertItem(row, texts[0]);
    for (int column = 1; column < kColumnCount; ++column)
        list.SetItemText(inserted, column, texts[column]);
}

// Columns 0 to 5 of a row from the editor's values (column 4 only when a type is chosen or the row is new);
// column 6 only for the types that carry an extra part.
void WriteEditorToRow(const pv::CListView& list, int row, const CFieldDialog& editor, bool newRow)
{
    list.SetItemText(row, 0, editor.m_strName);
    list.SetItemText(row, 1, editor.m_strTitle);
    list.SetItemText(row, 2, editor.m_strDescription);
    list.SetItemText(row, 3, YesNo(editor.m_bRequired));
    // No type chosen (the editor opened on a type its list does not show, "date"): an edited field keeps
    // its stored type.
    if (editor.m_nType >= 0 || newRow)
        list.SetItemText(row, 4, FieldDefinition::TypeName(editor.m_nType));
    list.SetItemText(row, 5, YesNo(editor.m_bListview));
    switch (editor.m_nType)
    {
    case FieldDefinition::editbox:
    case FieldDefinition::textarea:
        list.SetItemText(row, kOptionsColumn, editor.m_strMaxLength);
        break;
    case FieldDefinition::combobox:
        list.SetItemText(row, kOptionsColumn, editor.m_strOptions);
        break;
    default:
        // A new field gets nothing; an edited one keeps what it had.
        if (newRow)
            list.SetItemText(row, kOptionsColumn, L"");
        break;
    }
}

} // namespace

const pv::MessageMapEntry CGeneralPage::s_messageMap[] = {
    pv::OnCommand(IDC_ADD_FIELD, BN_CLICKED, &CGeneralPage::OnAddField),
    pv::OnCommand(IDC_EDIT_FIELD, BN_CLICKED, &CGeneralPage::OnEditField),
    pv::OnCommand(IDC_DELETE_FIELD, BN_CLICKED, &CGeneralPage::OnDeleteField),
    pv::OnCommand(IDC_MOVE_UP, BN_CLICKED, &CGeneralPage::OnMoveUp),
    pv::OnCommand(IDC_MOVE_DOWN, BN_CLICKED, &CGeneralPage::OnMoveDown),
    pv::OnNotify(IDC_FIELDS, NM_DBLCLK, &CGeneralPage::OnDblClkFields),
};

CGeneralPage::CGeneralPage() : CPropertyPage(IDD_GENERAL) {}

pv::MessageMap CGeneralPage::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

void CGeneralPage::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Control(dx, IDC_FIELDS, m_lvFields);
    pv::DDX_Text(dx, IDC_SERVER, m_strServer);
    pv::DDX_Text(dx, IDC_USERNAME, m_strUsername);
    pv::DDX_Text(dx, IDC_PASSWORD, m_strPassword);
    pv::DDX_Text(dx, IDC_DATABASE, m_strDatabase);
    pv::DDX_Text(dx, IDC_TABLE, m_strTable);
    pv::DDX_Text(dx, IDC_PRIMARY_KEY, m_strPrimaryKey);
    pv::DDX_Text(dx, IDC_FILTER, m_strFilter);
}

BOOL CGeneralPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int column = 0; column < kColumnCount; ++column)
        m_lvFields.InsertColumn(column, kColumnHeadings[column]);
    m_lvFields.SetExtendedStyle(m_lvFields.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (size_t i = 0; i < m_arrFields.size(); ++i)
    {
        const std::vector<std::wstring> parts = FieldDefinition::SplitRecord(m_arrFields[i]);
        RowTexts texts;
        std::copy_n(parts.begin(), std::min<size_t>(parts.size(), kColumnCount), texts.begin());
        InsertRow(m_lvFields, static_cast<int>(i), texts);
    }
    m_lvFields.SetColumnWidth(kOptionsColumn, 0);
    SizeColumns();
    return TRUE;
}

void CGeneralPage::SizeColumns()
{
    m_lvFields.SetRedraw(false);
    const int count = m_lvFields.GetColumnCount();
    for (int column = 0; column < count - 1; ++column)
    {
        m_lvFields.SetColumnWidth(column, LVSCW_AUTOSIZE);
        const int forTexts = m_lvFields.GetColumnWidth(column);
        m_lvFields.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        const int forHeading = std::max(m_lvFields.GetColumnWidth(column), m_lvFields.GetHeadingFitWidth(column));
        m_lvFields.SetColumnWidth(column, std::max({forTexts, forHeading, kMinimumColumnWidth}));
    }
    m_lvFields.SetRedraw(true);
}

void CGeneralPage::OnAddField()
{
    CFieldDialog editor;
    if (editor.DoModal() != IDOK)
        return;
    const int row = m_lvFields.InsertItem(m_lvFields.GetItemCount(), editor.m_strName);
    WriteEditorToRow(m_lvFields, row, editor, true);
}

void CGeneralPage::OnEditField()
{
    const int row = m_lvFields.GetSelectedItem();
    if (row < 0)
        return;
    const RowTexts texts = ReadRow(m_lvFields, row);
    CFieldDialog editor;
    editor.m_strName = texts[0];
    editor.m_strTitle = texts[1];
    editor.m_strDescription = texts[2];
    editor.m_bRequired = texts[3] == L"yes" ? 1 : 0;
    editor.m_nType = FieldDefinition::TypeIndexOf(texts[4]);
    editor.m_bListview = texts[5] == L"yes" ? 1 : 0;
    editor.m_strOptions = texts[kOptionsColumn];
    if (HasMaxLengthType(editor.m_nType))
        editor.m_strMaxLength = texts[kOptionsColumn];
    if (editor.DoModal() == IDOK)
        WriteEditorToRow(m_lvFields, row, editor, false);
}

void CGeneralPage::OnDeleteField()
{
    const int row = m_lvFields.GetSelectedItem();
    if (row >= 0)
        m_lvFields.DeleteItem(row);
}

void CGeneralPage::MoveSelectedRow(int by)
{
    const int row = m_lvFields.GetSelectedItem();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= m_lvFields.GetItemCount())
        return;
    const RowTexts texts = ReadRow(m_lvFields, row);
    m_lvFields.DeleteItem(row);
    InsertRow(m_lvFields, target, texts);
    const UINT state = LVIS_SELECTED | LVIS_FOCUSED;
    m_lvFields.SetItemState(target, state, state);
}

void CGeneralPage::OnMoveUp()
{
    MoveSelectedRow(-1);
}

void CGeneralPage::OnMoveDown()
{
    MoveSelectedRow(1);
}

void CGeneralPage::OnDblClkFields(NMHDR*, LRESULT* result)
{
    OnEditField();
    *result = 0;
}

void CGeneralPage::OnOK()
{
    m_arrFields.clear();
    const int count = m_lvFields.GetItemCount();
    for (int row = 0; row < count; ++row)
    {
        const RowTexts texts = ReadRow(m_lvFields, row);
        std::wstring record = texts[0];
        for (int column = 1; column < kColumnCount; ++column)
            record += L'|' + texts[column];
        m_arrFields.push_back(record);
    }
    CPropertyPage::OnOK();
}

void CGeneralPage::OnHelp()
{
    OpenHelpDocument();
    CPropertyPage::OnHelp();
}
