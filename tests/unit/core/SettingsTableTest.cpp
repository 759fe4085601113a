// The settings table: every row's name against its member, and the settings text that the host reads and writes.
#include <gtest/gtest.h>

#include <set>

#include "model/SettingsTable.h"

namespace {

// Each member with its own name, spelt once: the name comes from the member, so a row whose name and member
// disagree (two names swapped, say) cannot match.
#define PV_MEMBER(m) Named{L## #m, &PvSettings::m}

// The macro stringises its argument, so PV_MEMBER(m_nID) expands to the name L"m_nID" and the
// pointer &PvSettings::m_nID from a single token.
struct Named
{
    const wchar_t* name;
    // Pointers to members of different types share this one field. Its index() tells which type
    // was stored, and == holds only when both the type and the member agree.
    pv::SettingMember member;
};

// A new row in the settings table needs its entry here too, or the size comparison below fails.
// The order is free, since rows are looked up by name.
const Named kMembers[] = {
    PV_MEMBER(m_nID),
    PV_MEMBER(m_strServer), PV_MEMBER(m_strUsername), PV_MEMBER(m_strPassword), PV_MEMBER(m_strDatabase),
    PV_MEMBER(m_strTable), PV_MEMBER(m_strPrimaryKey), PV_MEMBER(m_strFilter), PV_MEMBER(m_arrFields),
    PV_MEMBER(m_strFontName), PV_MEMBER(m_nFontSize),
    PV_MEMBER(m_crHeader), PV_MEMBER(m_crHeaderText), PV_MEMBER(m_crRow), PV_MEMBER(m_crRowAlternate),
    PV_MEMBER(m_crBorder), PV_MEMBER(m_crText), PV_MEMBER(m_crRequired), PV_MEMBER(m_crFocus),
    PV_MEMBER(m_crButtonBackground), PV_MEMBER(m_crButtonText), PV_MEMBER(m_crButtonBorder),
    PV_MEMBER(m_nButtonBorderWidth), PV_MEMBER(m_nButtonBorderRadius), PV_MEMBER(m_nButtonPaddingH),
    PV_MEMBER(m_nButtonPaddingV), PV_MEMBER(m_crButtonUpdateBackground), PV_MEMBER(m_crButtonUpdateBorder),
    PV_MEMBER(m_crButtonDeleteBackground), PV_MEMBER(m_crButtonDeleteBorder),
    PV_MEMBER(m_crEditorBackground), PV_MEMBER(m_crEditorText), PV_MEMBER(m_crEditorBorder),
    PV_MEMBER(m_nEditorBorderWidth), PV_MEMBER(m_nEditorBorderRadius), PV_MEMBER(m_nEditorPaddingH),
    PV_MEMBER(m_nEditorPaddingV), PV_MEMBER(m_nCellPadding), PV_MEMBER(m_nRowsPerPage), PV_MEMBER(m_nTextareaHeight),
    PV_MEMBER(m_bBorderedTable), PV_MEMBER(m_nSpare1), PV_MEMBER(m_nSpare2),
    PV_MEMBER(m_strLabelAddRecord), PV_MEMBER(m_strLabelResetSearch), PV_MEMBER(m_strLabelSearch),
    PV_MEMBER(m_strLabelCancel), PV_MEMBER(m_strLabelSave), PV_MEMBER(m_strLabelSaved), PV_MEMBER(m_strLabelDelete),
    PV_MEMBER(m_strLabelEdit), PV_MEMBER(m_strLabelPrevious), PV_MEMBER(m_strLabelNext),
    PV_MEMBER(m_strLabelNoResults), PV_MEMBER(m_strLabelValidationError), PV_MEMBER(m_strLabelConfirmDelete),
    PV_MEMBER(m_strLabelDeleted), PV_MEMBER(m_strLabelOk),
    PV_MEMBER(m_bAllowAdd), PV_MEMBER(m_bAllowEdit), PV_MEMBER(m_bAllowDelete), PV_MEMBER(m_arrReadOnlyFields),
    PV_MEMBER(m_strChangeCondition), PV_MEMBER(m_strRowCondition), PV_MEMBER(m_strLanguage),
    PV_MEMBER(m_arrTexts),
    PV_MEMBER(m_arrLookups), PV_MEMBER(m_bForeignKeyLookups), PV_MEMBER(m_bAllowExport), PV_MEMBER(m_bExportBom),
    PV_MEMBER(m_bSearchAllColumns), PV_MEMBER(m_bSearchChoices), PV_MEMBER(m_bSearchRanges),
    PV_MEMBER(m_bPageSizeChoice), PV_MEMBER(m_bBulkDelete), PV_MEMBER(m_nUndoSeconds), PV_MEMBER(m_bPhoneCards),
    PV_MEMBER(m_bOptionTexts),
};

// Three checks together prove a one-to-one match: the table's names are unique, both lists have
// the same length, and each name listed here is found. A row missing from kMembers therefore shows
// up as a length difference, and a listed member without a row as a null lookup.
TEST(SettingsTable, EveryNameIsItsOwnMemberAndEveryMemberHasOneRow)
{
    std::set<std::wstring> names;
    for (const pv::Setting& row : pv::AllSettings())
        EXPECT_TRUE(names.insert(row.name).second) << "a second row for " << testing::PrintToString(row.name);
    EXPECT_EQ(pv::AllSettings().size(), std::size(kMembers));
    for (const Named& m : kMembers)
    {
        const pv::Setting* row = pv::FindSetting(m.name);
        // ASSERT rather than EXPECT, because the next lines dereference the row.
        ASSERT_NE(row, nullptr) << testing::PrintToString(m.name);
        EXPECT_TRUE(row->member == m.member) << "the row " << testing::PrintToString(m.name) << " holds another member";
        // The kind follows the member's type: the settings text reads and writes each kind in its own form.
        const pv::SettingKind kinds[] = {pv::SettingKind::integer, pv::SettingKind::colour, pv::SettingKind::text,
                                         pv::SettingKind::textArray};
        // The variant index of the member pointer selects the expected kind: 0 is integer, 1
        // colour, 2 text, 3 textArray. The array must keep the order of the alternatives in
        // SettingMember, and a further alternative needs an entry here, as the index is used
        // unchecked.
        EXPECT_EQ(row->kind, kinds[m.member.index()]) << testing::PrintToString(m.name);
    }
    EXPECT_EQ(pv::FindSetting(L"m_nDisplayMode"), nullptr);
    // A later version's rows follow every row of the versions before, as the record appends them.
    int32_t version = pv::kFirstRecordVersion;
    // Versions may repeat but not fall from one row to the next: 100, 101, 101, 103 passes, while
    // 101 followed by 100 fails.
    for (const pv::Setting& row : pv::AllSettings())
    {
        EXPECT_GE(row.version, version) << testing::PrintToString(row.name);
        version = row.version;
    }
    // After the loop this is the last row's version, so raising kNewestRecordVersion without
    // adding a row for it fails here, as does a newer row without raising the constant.
    EXPECT_EQ(version, pv::kNewestRecordVersion);
    EXPECT_EQ(pv::FindSetting(L"m_strserver"), nullptr) << "names are compared exactly";
}

TEST(SettingsTable, AFreshObjectHoldsWhatAnEarlierRecordStandsFor)
{
    // The members start as the rows say, so a new object and a loaded version-100 record are the same page.
    const PvSettings fresh;
    // Rows of the first version are passed over, because no earlier record exists that could lack
    // them.
    for (const pv::Setting& row : pv::AllSettings())
        if (row.version > pv::kFirstRecordVersion)
            EXPECT_TRUE(pv::HoldsEarlierValue(row, fresh)) << testing::PrintToString(row.name);
    // With each later setting at its earlier value, nothing calls for a newer record, so the
    // lowest version is chosen.
    EXPECT_EQ(pv::RecordVersion(fresh), 100);
}

// The round trip compares text with text: settings are formatted, read into a second object and
// formatted again. A value lost or changed on the way in shows up as a difference in the second
// text.
TEST(SettingsText, FormatsEveryKindAndReadsItBack)
{
    PvSettings s;
    pv::ApplyDefaults(s);
    s.m_nID = -3;
    // Red sits in the lowest byte, so 0x00332211 is written as #112233, with the byte order turned
    // round.
    s.m_crHeader = 0x00332211;
    // The top byte is not zero, so six digits cannot hold the value and it is written in the 0x
    // form with eight.
    s.m_crFocus = 0x01ABCDEF;
    s.m_strLabelEdit = L"\u00e9dit = x";
    // The empty second element must survive as a line of its own, "m_arrFields=", or the array
    // would come back one element shorter.
    s.m_arrFields = {L"a|A", L""};
    s.m_bAllowDelete = 0;
    s.m_arrReadOnlyFields = {L"a"};
    s.m_strChangeCondition = L"!empty($_SESSION['staff'])";
    s.m_strRowCondition = L"\"owner_id = \" . (int)$_SESSION['uid']";
    const std::wstring text = pv::FormatSettingsText(s);
    // This is the first line of the text, with no line break before it, so it is checked apart
    // from the patterns below.
    EXPECT_EQ(text.substr(0, 8), L"m_nID=-3");
    // The breaks at both ends make each pattern match whole lines, and the longer patterns also
    // fix the order of neighbouring settings. Arial and 8 are not set in this test and come from
    // the defaults.
    for (const wchar_t* line : {L"\nm_crHeader=#112233\n", L"\nm_crFocus=0x01ABCDEF\n", L"\nm_strLabelEdit=\u00e9dit = x\n",
                                L"\nm_arrFields=a|A\nm_arrFields=\nm_strFontName=Arial\n", L"\nm_nFontSize=8\n",
                                L"\nm_bAllowAdd=1\nm_bAllowEdit=1\nm_bAllowDelete=0\nm_arrReadOnlyFields=a\n"
                                L"m_strChangeCondition=!empty($_SESSION['staff'])\n"
                                L"m_strRowCondition=\"owner_id = \" . (int)$_SESSION['uid']\n"})
        EXPECT_NE(text.find(line), std::wstring::npos) << testing::PrintToString(line);

    PvSettings back;
    std::wstring error;
    ASSERT_TRUE(pv::ApplySettingsText(back, text, error)) << testing::PrintToString(error);
    EXPECT_EQ(pv::FormatSettingsText(back), text);
}

TEST(SettingsText, LinesThatAreSkippedAndArraysGivenAsAWhole)
{
    PvSettings s;
    s.m_strTable = L"kept";
    s.m_arrFields = {L"old"};
    std::wstring error;
    // The byte order mark, the comment and the blank line are skipped, and the carriage return is
    // dropped before the number is read. A line is split at its first equals sign, so
    // "m_strServer=a=b" gives "a=b".
    ASSERT_TRUE(pv::ApplySettingsText(s, L"\uFEFF# comment\r\n\r\nm_nFontSize=+12\r\nm_arrFields=x\nm_strServer=a=b\nm_arrFields=y\n",
                                      error));
    EXPECT_EQ(s.m_nFontSize, 12);
    EXPECT_EQ(s.m_strServer, L"a=b");
    EXPECT_EQ(s.m_strTable, L"kept");
    // The first line for an array drops the old elements and later ones append, even with another
    // setting in between: "old" goes, then x and y are collected.
    EXPECT_EQ(s.m_arrFields, (PvStringArray{L"x", L"y"}));
}

TEST(SettingsText, ValuesThatCannotBeReadNameTheLine)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"m_nFontSize=2147483647\nm_nFontSize=2147483648\n", L"settings line 2: m_nFontSize needs a whole number"},
        {L"m_nFontSize=-2147483649\n", L"settings line 1: m_nFontSize needs a whole number"},
        {L"m_nFontSize=99999999999999999999999\n", L"settings line 1: m_nFontSize needs a whole number"},
        {L"m_nFontSize=-\n", L"settings line 1: m_nFontSize needs a whole number"},
        {L"m_nFontSize= 1\n", L"settings line 1: m_nFontSize needs a whole number"},
        {L"m_crRow=#GGGGGG\n", L"settings line 1: m_crRow needs a colour"},
        {L"m_crRow=0x123456789\n", L"settings line 1: m_crRow needs a colour"},
        {L"m_crRow=#1234567\n", L"settings line 1: m_crRow needs a colour"},
        {L"x\n", L"settings line 1: expected name=value, found 'x'"},
        {L"\n\nM_nID=1\n", L"settings line 3: unknown setting 'M_nID'"},
    };
    for (const Case& c : cases)
    {
        PvSettings s;
        std::wstring error;
        EXPECT_FALSE(pv::ApplySettingsText(s, c.text, error)) << testing::PrintToString(c.text);
        // Position 0 means the message starts with the expected text; more may follow it.
        EXPECT_EQ(error.find(c.error), 0u) << testing::PrintToString(error);
    }
    // The lowest number is read, and a value before the bad line keeps its new value.
    PvSettings s;
    std::wstring error;
    EXPECT_FALSE(pv::ApplySettingsText(s, L"m_nSpare1=-2147483648\nm_nSpare2=x\n", error));
    EXPECT_EQ(s.m_nSpare1, INT32_MIN);
}

} // namespace

namespace {

// The settings of a text applied to the defaults; the error for one that is refused.
std::wstring ApplyError(const std::wstring& text)
{
    PvSettings settings;
    std::wstring error;
    // EXPECT is needed here, since the ASSERT macros only work in functions that return void.
    EXPECT_FALSE(pv::ApplySettingsText(settings, text, error)) << testing::PrintToString(text);
    return error;
}

} // namespace

TEST(SettingsText, ValuesWithLineBreaksStayOneSettingAndOthersAsTheyAre)
{
    struct Case
    {
        std::wstring value;
        std::wstring line;
    };
    // A value with a line break is written with "\=" after the name, which marks its backslashes
    // as escapes. In the second case the value's own backslash is doubled, so the "n" after it is
    // not read back as a break.
    const Case cases[] = {
        {L"a\nb", L"m_strFilter\\=a\\nb\n"},
        {L"x\r\n\\n", L"m_strFilter\\=x\\r\\n\\\\n\n"},
        {L"\n", L"m_strFilter\\=\\n\n"},
        // Without a break a backslash stays as it is, and so does a name-like "\=" inside the value.
        {L"C:\\new\\=x", L"m_strFilter=C:\\new\\=x\n"},
    };
    for (const Case& c : cases)
    {
        PvSettings settings;
        settings.m_strFilter = c.value;
        // The marker belongs to a line, not to a setting: the same array gives an escaped line for
        // the first element, where it has a break, and an ordinary one for "plain".
        settings.m_arrFields = {c.value, L"plain"};
        const std::wstring text = pv::FormatSettingsText(settings);
        EXPECT_NE(text.find(c.line), std::wstring::npos) << testing::PrintToString(text);
        PvSettings back;
        std::wstring error;
        ASSERT_TRUE(pv::ApplySettingsText(back, text, error)) << testing::PrintToString(error);
        EXPECT_EQ(back.m_strFilter, c.value);
        EXPECT_EQ(back.m_arrFields, settings.m_arrFields) << "one element per line, breaks and all";
    }
    // In the escaped form an unknown escape such as "\t", or a lone backslash at the end, is
    // refused rather than kept as text. The unknown name is reported without the marker's
    // backslash.
    EXPECT_NE(ApplyError(L"m_strFilter\\=a\\tb\n").find(L"settings line 1: m_strFilter has an escape"), std::wstring::npos);
    EXPECT_NE(ApplyError(L"\nm_strFilter\\=a\\\n").find(L"settings line 2: m_strFilter has an escape"), std::wstring::npos);
    EXPECT_NE(ApplyError(L"m_strColour\\=a\n").find(L"unknown setting 'm_strColour'"), std::wstring::npos);
}
