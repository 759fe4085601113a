// The General page. While it is open its fields are a vector of records with their lookups; the list view only
// shows them.
#include "GeneralPage.h"

#include <algorithm>

#include "../resources/resource.h"
#include "FieldDialog.h"

namespace {

// Index of the last of the seven columns, 0 to 6. It is given width 0 when the page opens, and
// SizeColumns leaves it out.
const int kOptionsColumn = 6;
// In the order of FieldDefinition::ToParts, since ShowFields puts each part in the column of the
// same index.
const wchar_t* const kColumnHeadings[FieldDefinition::kPartCount] = {L"Name", L"Title", L"Description", L"Required",
                                                                    L"Type", L"Listview", L"Options"};
const int kMinimumColumnWidth = 10;

typedef PvSettings S;
using pv::Edit;

// The fields and their lookups are not bound here: OnInitDialog reads them from the settings and
// OnOK writes them back.
const pv::SettingBinding kBindings[] = {
    Edit(&S::m_strServer, IDC_SERVER),
    Edit(&S::m_strUsername, IDC_USERNAME),
    Edit(&S::m_strPassword, IDC_PASSWORD),
    Edit(&S::m_strDatabase, IDC_DATABASE),
    Edit(&S::m_strTable, IDC_TABLE),
    Edit(&S::m_strPrimaryKey, IDC_PRIMARY_KEY),
    Edit(&S::m_strFilter, IDC_FILTER),
};

} // namespace

const pv::MessageMapEntry CGeneralPage::s_messageMap[] = {
    pv::OnCommand(IDC_ADD_FIELD, BN_CLICKED, &CGeneralPage::OnAddField),
    pv::OnCommand(IDC_EDIT_FIELD, BN_CLICKED, &CGeneralPage::OnEditField),
    pv::OnCommand(IDC_DELETE_FIELD, BN_CLICKED, &CGeneralPage::OnDeleteField),
    pv::OnCommand(IDC_MOVE_UP, BN_CLICKED, &CGeneralPage::OnMoveUp),
    pv::OnCommand(IDC_MOVE_DOWN, BN_CLICKED, &CGeneralPage::OnMoveDown),
    pv::OnNotify(IDC_FIELDS, NM_DBLCLK, &CGeneralPage::OnDblClkFields),
};

CGeneralPage::CGeneralPage(PvSettings& settings) : CSettingsPage(IDD_GENERAL, settings, kBindings) {}

std::span<const pv::SettingBinding> CGeneralPage::Table()
{
    return kBindings;
}

pv::MessageMap CGeneralPage::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

void CGeneralPage::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Control(dx, IDC_FIELDS, m_lvFields);
    CSettingsPage::DoDataExchange(dx);
}

BOOL CGeneralPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (size_t column = 0; column < FieldDefinition::kPartCount; ++column)
        m_lvFields.InsertColumn(static_cast<int>(column), kColumnHeadings[column]);
    m_lvFields.SetExtendedStyle(m_lvFields.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // From here on m_fields and m_lookups run in parallel: the same index is the same field, and
    // also its row in the list. Every handler that adds, removes or moves a field must change
    // both.
    m_fields.clear();
    m_lookups.clear();
    for (const std::wstring& record : m_settings.m_arrFields)
    {
        m_fields.push_back(FieldDefinition::Parse(record));
        m_lookups.push_back(FieldLookup::Of(m_settings.m_arrLookups, m_fields.back().name));
    }
    // Needs m_fields complete, as IsFieldName searches it. With fields id and city, a lookup
    // element for city is left out here and one for old is kept.
    m_otherLookups.clear();
    for (const std::wstring& element : m_settings.m_arrLookups)
    {
        std::wstring name;
        FieldLookup::Parse(element, name);
        if (!IsFieldName(name))
            m_otherLookups.push_back(element);
    }
    // Taken once all three vectors are filled, as the state that OnOK compares with.
    m_openedLookups = LookupElements();
    ShowFields(-1);
    m_lvFields.SetColumnWidth(kOptionsColumn, 0);
    // Comes after ShowFields, because the automatic widths are measured from the texts in the
    // rows.
    SizeColumns();
    return TRUE;
}

// Rebuilding the rows drops the selection, so callers pass the row to select again, or -1 for
// none.
void CGeneralPage::ShowFields(int selected)
{
    m_lvFields.DeleteAllItems();
    for (size_t i = 0; i < m_fields.size(); ++i)
    {
        const FieldDefinition::Parts parts = m_fields[i].ToParts();
        const int row = m_lvFields.InsertItem(static_cast<int>(i), parts[0]);
        for (size_t column = 1; column < parts.size(); ++column)
            m_lvFields.SetItemText(row, static_cast<int>(column), parts[column]);
    }
    if (selected >= 0)
    {
        const UINT state = LVIS_SELECTED | LVIS_FOCUSED;
        m_lvFields.SetItemState(selected, state, state);
    }
}

// Each column gets the widest of its texts, its heading and the minimum. Texts of 40 and a heading
// of 55 give 55; 4 and 6 give 10.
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
    m_fields.push_back(editor.Field());
    m_lookups.push_back(editor.Lookup());
    // The selected row is read before ShowFields clears the list, and appending does not shift it.
    ShowFields(m_lvFields.GetSelectedItem());
}

void CGeneralPage::OnEditField()
{
    const int row = m_lvFields.GetSelectedItem();
    if (row < 0)
        return;
    // The editor works on its own copies, so cancelling leaves both vectors alone. Lookups are
    // paired by index, so a renamed field keeps its lookup.
    CFieldDialog editor(m_fields[static_cast<size_t>(row)], m_lookups[static_cast<size_t>(row)]);
    if (editor.DoModal() != IDOK)
        return;
    m_fields[static_cast<size_t>(row)] = editor.Field();
    m_lookups[static_cast<size_t>(row)] = editor.Lookup();
    ShowFields(row);
}

void CGeneralPage::OnDeleteField()
{
    const int row = m_lvFields.GetSelectedItem();
    if (row < 0)
        return;
    m_fields.erase(m_fields.begin() + row);
    m_lookups.erase(m_lookups.begin() + row);
    // Nothing is selected afterwards, so a second click on Delete does nothing until another row
    // is chosen.
    ShowFields(-1);
}

void CGeneralPage::MoveSelectedRow(int by)
{
    const int row = m_lvFields.GetSelectedItem();
    const int target = row + by;
    // The test of row is needed beside that of target: with no selection row is -1, and moving
    // down would give target 0, a valid index.
    if (row < 0 || target < 0 || target >= static_cast<int>(m_fields.size()))
        return;
    std::swap(m_fields[static_cast<size_t>(row)], m_fields[static_cast<size_t>(target)]);
    std::swap(m_lookups[static_cast<size_t>(row)], m_lookups[static_cast<size_t>(target)]);
    ShowFields(target);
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

// An exact comparison, so names that differ only in case are different fields.
bool CGeneralPage::IsFieldName(const std::wstring& name) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const FieldDefinition& field) { return field.name == name; });
}

// Names are tested again because fields may have been added, renamed or deleted since the page
// opened. If a field now has the name of a leftover element, that field's own lookup counts, even
// when it is empty. m_otherLookups itself is not changed, so the element comes back if the field
// is deleted again.
PvStringArray CGeneralPage::LookupElements() const
{
    PvStringArray elements;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (!m_lookups[i].Empty())
            elements.push_back(m_lookups[i].Format(m_fields[i].name));
    for (const std::wstring& element : m_otherLookups)
    {
        std::wstring name;
        FieldLookup::Parse(element, name);
        if (!IsFieldName(name))
            elements.push_back(element);
    }
    return elements;
}

// Changes to the list reach the settings only here; until then they live in the page's vectors.
void CGeneralPage::OnOK()
{
    m_settings.m_arrFields.clear();
    for (const FieldDefinition& field : m_fields)
        m_settings.m_arrFields.push_back(field.Format());
    // Unchanged lookups keep the settings' own elements, their order and their text included.
    PvStringArray lookups = LookupElements();
    // Compared with the snapshot, not with the settings, whose order may differ. If the settings
    // list city before id but the page has id first, an untouched page still compares equal and
    // the settings keep their order.
    if (lookups != m_openedLookups)
        m_settings.m_arrLookups = std::move(lookups);
    CPropertyPage::OnOK();
}
