// Construction, defaults and the small virtual operations of the page object.
#include "PagevaneExtension.h"

// Gives a new page object its starting look and labels, and answers the host's simple queries. The
// constructor calls SetDefaults, which writes literal values into the settings inherited from
// PvSettings; the generators and the archive later read those same members. Most of the other
// operations return a constant or an empty text, or ignore what they are given; SetID and
// GetDisplayMode are the ones that touch members.
CPagevaneExtension::CPagevaneExtension()
{
    // Strings and arrays start empty, m_nID at 0 and m_nDisplayMode at 1 (the member initialisers).
    SetDefaults();
}

CPagevaneExtension::~CPagevaneExtension() = default;

// Not a full reset: the id, the connection data, the table and key names, the field list and the
// filter are left as they are.
void CPagevaneExtension::SetDefaults()
{
    m_strFontName = L"Arial";
    m_nFontSize = 8;

    // Colours hold red in the lowest byte, the order ColorToRgba unpacks. 0x97F8FF below is
    // therefore red 255, green 248, blue 151, a pale yellow, and not a light blue.
    m_crHeader = 0xF9F9F9;
    m_crHeaderText = 0x333333;
    m_crRow = 0xFFFFFF;
    m_crRowAlternate = 0xF9F9F9;
    m_crBorder = 0xDDDDDD;
    m_crText = 0x454545;
    m_crRequired = 0x97F8FF;
    m_crFocus = 0xE9AF66;

    m_crButtonBackground = 0x5CB85C;
    m_crButtonText = 0xFFFFFF;
    m_crButtonBorder = 0x4CAE4C;
    m_nButtonBorderWidth = 1;
    m_nButtonBorderRadius = 4;
    m_nButtonPaddingH = 12;
    m_nButtonPaddingV = 6;
    m_crButtonUpdateBackground = 0x1F97EC;
    m_crButtonUpdateBorder = 0x1285D5;
    m_crButtonDeleteBackground = 0x2C30C9;
    m_crButtonDeleteBorder = 0x2529AC;

    m_crEditorBackground = 0xFFFFFF;
    m_crEditorText = 0x555555;
    m_crEditorBorder = 0xCCCCCC;
    m_nEditorBorderWidth = 1;
    m_nEditorBorderRadius = 4;
    m_nEditorPaddingH = 12;
    m_nEditorPaddingV = 6;

    // The sizes here lie within the Style page's spin ranges, for example 10 within 0 to 99 and
    // 200 within 0 to 999; a new default should too.
    m_nCellPadding = 10;
    // Both spare values are part of the archived record, so they need a definite value although
    // the Style page has no row for them.
    m_nSpare1 = 0;
    m_nRowsPerPage = 10;
    m_nTextareaHeight = 200;
    m_nSpare2 = 0;
    m_bBorderedTable = 1;

    m_strLabelAddRecord = L"Add Record";
    m_strLabelResetSearch = L"Reset search";
    m_strLabelSearch = L"Search";
    m_strLabelCancel = L"Cancel";
    m_strLabelSave = L"Save";
    m_strLabelSaved = L"Saved";
    m_strLabelDelete = L"Delete";
    m_strLabelEdit = L"Edit";
    m_strLabelPrevious = L"Previous";
    m_strLabelNext = L"Next";
    m_strLabelNoResults = L"No result";
    m_strLabelValidationError = L"Please complete required fields => ";
    m_strLabelConfirmDelete = L"Delete record?";
    m_strLabelDeleted = L"Deleted";
    m_strLabelOk = L"OK";
}

// Independent of the record version, which Serialize writes as 100.
int32_t CPagevaneExtension::GetVersion() { return 9; }
int32_t CPagevaneExtension::UseDIV() { return 1; }

void CPagevaneExtension::GetMinimumSize(int32_t& width, int32_t& height)
{
    width = 25;
    height = 25;
}

std::wstring CPagevaneExtension::GetBkColor() { return std::wstring(); }
std::wstring CPagevaneExtension::GetBeginOfBodyHTML() { return std::wstring(); }
std::wstring CPagevaneExtension::GetUniqueName() { return std::wstring(); }
// The name is dropped, so GetUniqueName stays empty whatever the host sets.
void CPagevaneExtension::SetUniqueName(const std::wstring&) {}
void CPagevaneExtension::SetSiteStructure(const std::wstring&) {}
// The id is archived with the settings, so loading a record replaces an id set earlier.
void CPagevaneExtension::SetID(int32_t id) { m_nID = id; }
int32_t CPagevaneExtension::IncludePngFix() { return 0; }
int32_t CPagevaneExtension::GetURLCount() { return 0; }
std::wstring CPagevaneExtension::GetURL(int32_t) { return std::wstring(); }
void CPagevaneExtension::SetURL(int32_t, const std::wstring&) {}
int32_t CPagevaneExtension::GetAssetCount() { return 0; }
std::wstring CPagevaneExtension::GetAssetFileName(int32_t) { return std::wstring(); }
void CPagevaneExtension::SetAssetFileName(int32_t, const std::wstring&) {}
std::wstring CPagevaneExtension::GetTheme() { return std::wstring(); }
void CPagevaneExtension::SetRootFolder(const std::wstring&) {}
void CPagevaneExtension::SetSharedFolder(const std::wstring&) {}
void CPagevaneExtension::SetStyleSheet(const std::wstring&) {}
std::wstring CPagevaneExtension::GetBkImage() { return std::wstring(); }
std::wstring CPagevaneExtension::GetEndOfBodyHTML() { return std::wstring(); }
int32_t CPagevaneExtension::GetDisplayMode() { return m_nDisplayMode; }
