// The archived settings of a page object, in the three groups that the property pages edit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour as the host stores it: red in the low byte, then green, then blue (0x00BBGGRR).
typedef uint32_t PvColor;

typedef std::vector<std::wstring> PvStringArray;

// The General page: the MySQL connection, the filter and the fields.
struct PvConnectionSettings
{
    std::wstring m_strServer;
    std::wstring m_strUsername;
    std::wstring m_strPassword;
    std::wstring m_strDatabase;
    std::wstring m_strTable;
    std::wstring m_strPrimaryKey;
    std::wstring m_strFilter;
    // One field definition record per configured column, in page order.
    PvStringArray m_arrFields;
    // Whether a combo box option "value=Text" is a stored value and the text shown for it (1, as a new object
    // has it), or the option as written is both (0, as records from before version 104 stand for: their
    // options were values). It counts only while some combo box option holds "=".
    int32_t m_bOptionTexts = 1;
};

// The Style page: the font, the colours and the sizes of the listing, the buttons and the editor.
struct PvStyleSettings
{
    std::wstring m_strFontName;
    int32_t m_nFontSize = 0;
    PvColor m_crHeader = 0;
    PvColor m_crHeaderText = 0;
    PvColor m_crRow = 0;
    PvColor m_crRowAlternate = 0;
    PvColor m_crBorder = 0;
    PvColor m_crText = 0;
    PvColor m_crRequired = 0;
    PvColor m_crFocus = 0;
    PvColor m_crButtonBackground = 0;
    PvColor m_crButtonText = 0;
    PvColor m_crButtonBorder = 0;
    int32_t m_nButtonBorderWidth = 0;
    int32_t m_nButtonBorderRadius = 0;
    int32_t m_nButtonPaddingH = 0;
    int32_t m_nButtonPaddingV = 0;
    PvColor m_crButtonUpdateBackground = 0;
    PvColor m_crButtonUpdateBorder = 0;
    PvColor m_crButtonDeleteBackground = 0;
    PvColor m_crButtonDeleteBorder = 0;
    PvColor m_crEditorBackground = 0;
    PvColor m_crEditorText = 0;
    PvColor m_crEditorBorder = 0;
    int32_t m_nEditorBorderWidth = 0;
    int32_t m_nEditorBorderRadius = 0;
    int32_t m_nEditorPaddingH = 0;
    int32_t m_nEditorPaddingV = 0;
    int32_t m_nCellPadding = 0;
    int32_t m_nRowsPerPage = 0;
    int32_t m_nTextareaHeight = 0;
    int32_t m_bBorderedTable = 0;
};

// The Language page: the texts that the published page shows.
struct PvLabelSettings
{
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
    std::wstring m_strLabelValidationError;
    std::wstring m_strLabelConfirmDelete;
    std::wstring m_strLabelDeleted;
    std::wstring m_strLabelOk;
    // The page's language, a tag of the bundled translations (PageTexts.h): the published page's lang, its
    // direction, and the texts a pick of it fills. English, as a record without it stands for; stored from
    // record version 102 on.
    std::wstring m_strLanguage = L"en";
    // The designer's own wording of the page's other texts, one "id=text" element for each that differs from the
    // language's translation; stored from record version 103 on.
    PvStringArray m_arrTexts;
};

// Who may change what on the published page; all on and empty are today's page, which changes every row inside
// the filter for every visitor. Stored from record version 101 on.
struct PvAccessSettings
{
    // Whether the page adds, edits and deletes rows. They start on, as a record without them stands for
    // (the settings table gives the same defaults).
    int32_t m_bAllowAdd = 1;
    int32_t m_bAllowEdit = 1;
    int32_t m_bAllowDelete = 1;
    // Names of fields that the form shows but never writes.
    PvStringArray m_arrReadOnlyFields;
    // A PHP expression that must be true for any change, evaluated on each request; empty for always.
    std::wstring m_strChangeCondition;
    // A PHP expression giving the SQL condition of the rows this visitor may change; empty for every row.
    std::wstring m_strRowCondition;
};

// What visitors of the grid may do beyond listing and changing rows; all off and empty are today's page.
// Stored from record version 104 on.
struct PvGridSettings
{
    // Fields that show a row of another table by name, one "field<TAB>table<TAB>key column<TAB>shown column"
    // element each.
    PvStringArray m_arrLookups;
    // Whether a field without a lookup whose column is a foreign key shows the referenced row by name.
    int32_t m_bForeignKeyLookups = 0;
    // Whether visitors may take the current view away as a CSV file, and whether it starts with a byte order mark.
    int32_t m_bAllowExport = 0;
    int32_t m_bExportBom = 1;
    // Finding: one search over every listed column, exact choices for choice fields, from-to ranges for dates and
    // numbers, and the visitor's own page size.
    int32_t m_bSearchAllColumns = 0;
    int32_t m_bSearchChoices = 0;
    int32_t m_bSearchRanges = 0;
    int32_t m_bPageSizeChoice = 0;
    // A check box on each row and Delete selected.
    int32_t m_bBulkDelete = 0;
    // How many seconds after a change its alert offers Undo; 0 for never.
    int32_t m_nUndoSeconds = 0;
    // Whether rows become cards on narrow screens.
    int32_t m_bPhoneCards = 0;
};

// Everything the object's record holds: the five groups, two integers without meaning that the record has
// always carried, and the id the host gave the object. Strings and arrays start empty and numbers at 0;
// the defaults come from the settings table (SettingsTable.h).
struct PvSettings : PvConnectionSettings, PvStyleSettings, PvLabelSettings, PvAccessSettings, PvGridSettings
{
    int32_t m_nSpare1 = 0;
    int32_t m_nSpare2 = 0;
    int32_t m_nID = 0;
};
