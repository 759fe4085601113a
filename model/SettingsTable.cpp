// The settings table and everything that goes through it: the defaults, the record and the settings text.
#include "SettingsTable.h"

#include <algorithm>

#include "../platform/StringUtil.h"
#include "ColourText.h"
#include "FieldDefinition.h"

namespace pv {

namespace {

// Describes each setting once, in a table row with its name, kind, member pointer and optional
// default, and runs the defaults, the archive and the settings text from those rows. A row's
// member pointer leads to the value inside a PvSettings, so the routines need no code for single
// settings. SerializeSettings depends on the order of the rows, while ApplySettingsText finds them
// by name and accepts lines in any order. Text that FormatSettingsText writes can be read back by
// ApplySettingsText, which reports a bad line through its return value and error text.
typedef PvSettings S;

constexpr Setting Integer(const wchar_t* name, int32_t S::*member, int32_t value)
{
    return {name, SettingKind::integer, member, true, static_cast<uint32_t>(value), nullptr, kFirstRecordVersion};
}
constexpr Setting Integer(const wchar_t* name, int32_t S::*member)
{
    return {name, SettingKind::integer, member, false, 0, nullptr, kFirstRecordVersion};
}
constexpr Setting Colour(const wchar_t* name, PvColor S::*member, PvColor value)
{
    return {name, SettingKind::colour, member, true, value, nullptr, kFirstRecordVersion};
}
constexpr Setting Text(const wchar_t* name, std::wstring S::*member, const wchar_t* value)
{
    return {name, SettingKind::text, member, true, 0, value, kFirstRecordVersion};
}
constexpr Setting Text(const wchar_t* name, std::wstring S::*member)
{
    return {name, SettingKind::text, member, false, 0, nullptr, kFirstRecordVersion};
}
constexpr Setting TextArray(const wchar_t* name, PvStringArray S::*member)
{
    return {name, SettingKind::textArray, member, false, 0, nullptr, kFirstRecordVersion};
}
// A row appended by a later record version. Such a setting says who may change what, so SetDefaults keeps it as
// it keeps the filter; its value in the row is what a record from before that version stands for.
constexpr Setting Since(int32_t version, Setting row)
{
    row.version = version;
    row.hasDefault = false;
    return row;
}

// A row appended by a later record version that has a default, the same as what a record from before it stands for.
constexpr Setting Added(int32_t version, Setting row)
{
    row.version = version;
    return row;
}

// A row that means something only while `inUse` says so.
constexpr Setting CountsWhile(bool (*inUse)(const S&), Setting row)
{
    row.inUse = inUse;
    return row;
}

bool OptionsHoldEquals(const S& settings)
{
    return AnyOptionHoldsEquals(settings.m_arrFields);
}

// An array that SetDefaults empties, as it gives the texts their defaults.
constexpr Setting Resettable(Setting row)
{
    row.hasDefault = true;
    return row;
}

// A row named after its member, so that the name is written once.
#define PV_WIDE(text) L##text
#define PV_NAME(member) PV_WIDE(#member)
#define PV_SETTING(Kind, member, ...) Kind(PV_NAME(member), &S::member __VA_OPT__(, ) __VA_ARGS__)

// The record after its version, in order. A new setting is one row here and its member in Settings.h.
const Setting kSettings[] = {
    PV_SETTING(Integer, m_nID),
    PV_SETTING(Text, m_strServer),
    PV_SETTING(Text, m_strUsername),
    PV_SETTING(Text, m_strPassword),
    PV_SETTING(Text, m_strDatabase),
    PV_SETTING(Text, m_strTable),
    PV_SETTING(Text, m_strPrimaryKey),
    PV_SETTING(TextArray, m_arrFields),
    PV_SETTING(Text, m_strFontName, L"Arial"),
    PV_SETTING(Integer, m_nFontSize, 8),
    PV_SETTING(Colour, m_crHeader, 0xF9F9F9),
    PV_SETTING(Colour, m_crHeaderText, 0x333333),
    PV_SETTING(Colour, m_crRow, 0xFFFFFF),
    PV_SETTING(Colour, m_crRowAlternate, 0xF9F9F9),
    PV_SETTING(Colour, m_crBorder, 0xDDDDDD),
    PV_SETTING(Colour, m_crText, 0x454545),
    PV_SETTING(Colour, m_crRequired, 0x97F8FF),
    PV_SETTING(Colour, m_crFocus, 0xE9AF66),
    PV_SETTING(Integer, m_nCellPadding, 10),
    PV_SETTING(Integer, m_nSpare1, 0),
    PV_SETTING(Integer, m_nRowsPerPage, 10),
    PV_SETTING(Integer, m_nTextareaHeight, 200),
    PV_SETTING(Integer, m_nSpare2, 0),
    PV_SETTING(Text, m_strLabelAddRecord, L"Add Record"),
    PV_SETTING(Text, m_strLabelResetSearch, L"Reset search"),
    PV_SETTING(Text, m_strLabelSearch, L"Search"),
    PV_SETTING(Text, m_strLabelCancel, L"Cancel"),
    PV_SETTING(Text, m_strLabelSave, L"Save"),
    PV_SETTING(Text, m_strLabelSaved, L"Saved"),
    PV_SETTING(Text, m_strLabelDelete, L"Delete"),
    PV_SETTING(Text, m_strLabelDeleted, L"Deleted"),
    PV_SETTING(Text, m_strLabelEdit, L"Edit"),
    PV_SETTING(Text, m_strLabelPrevious, L"Previous"),
    PV_SETTING(Text, m_strLabelNext, L"Next"),
    PV_SETTING(Text, m_strLabelNoResults, L"No result"),
    PV_SETTING(Text, m_strLabelValidationError, L"Please complete required fields => "),
    PV_SETTING(Text, m_strFilter),
    PV_SETTING(Text, m_strLabelOk, L"OK"),
    PV_SETTING(Integer, m_bBorderedTable, 1),
    PV_SETTING(Text, m_strLabelConfirmDelete, L"Delete record?"),
    PV_SETTING(Colour, m_crButtonBackground, 0x5CB85C),
    PV_SETTING(Colour, m_crButtonText, 0xFFFFFF),
    PV_SETTING(Colour, m_crButtonBorder, 0x4CAE4C),
    PV_SETTING(Integer, m_nButtonBorderWidth, 1),
    PV_SETTING(Integer, m_nButtonBorderRadius, 4),
    PV_SETTING(Integer, m_nButtonPaddingH, 12),
    PV_SETTING(Integer, m_nButtonPaddingV, 6),
    PV_SETTING(Colour, m_crButtonUpdateBackground, 0x1F97EC),
    PV_SETTING(Colour, m_crButtonUpdateBorder, 0x1285D5),
    PV_SETTING(Colour, m_crButtonDeleteBackground, 0x2C30C9),
    PV_SETTING(Colour, m_crButtonDeleteBorder, 0x2529AC),
    PV_SETTING(Colour, m_crEditorBackground, 0xFFFFFF),
    PV_SETTING(Colour, m_crEditorText, 0x555555),
    PV_SETTING(Colour, m_crEditorBorder, 0xCCCCCC),
    PV_SETTING(Integer, m_nEditorBorderWidth, 1),
    PV_SETTING(Integer, m_nEditorBorderRadius, 4),
    PV_SETTING(Integer, m_nEditorPaddingH, 12),
    PV_SETTING(Integer, m_nEditorPaddingV, 6),
    // Version 101.
    Since(101, PV_SETTING(Integer, m_bAllowAdd, 1)),
    Since(101, PV_SETTING(Integer, m_bAllowEdit, 1)),
    Since(101, PV_SETTING(Integer, m_bAllowDelete, 1)),
    Since(101, PV_SETTING(TextArray, m_arrReadOnlyFields)),
    Since(101, PV_SETTING(Text, m_strChangeCondition)),
    Since(101, PV_SETTING(Text, m_strRowCondition)),
    // Version 102.
    Added(102, PV_SETTING(Text, m_strLanguage, L"en")),
    // Version 103.
    Added(103, Resettable(PV_SETTING(TextArray, m_arrTexts))),
    // Version 104: the grid's features, which SetDefaults keeps as it keeps who may change what.
    Since(104, PV_SETTING(TextArray, m_arrLookups)),
    Since(104, PV_SETTING(Integer, m_bForeignKeyLookups, 0)),
    Since(104, PV_SETTING(Integer, m_bAllowExport, 0)),
    Since(104, PV_SETTING(Integer, m_bExportBom, 1)),
    Since(104, PV_SETTING(Integer, m_bSearchAllColumns, 0)),
    Since(104, PV_SETTING(Integer, m_bSearchChoices, 0)),
    Since(104, PV_SETTING(Integer, m_bSearchRanges, 0)),
    Since(104, PV_SETTING(Integer, m_bPageSizeChoice, 0)),
    Since(104, PV_SETTING(Integer, m_bBulkDelete, 0)),
    Since(104, PV_SETTING(Integer, m_nUndoSeconds, 0)),
    Since(104, PV_SETTING(Integer, m_bPhoneCards, 0)),
    // How combo box options read; older records' options were values (0), a new object's read "value=Text".
    Since(104, CountsWhile(OptionsHoldEquals, PV_SETTING(Integer, m_bOptionTexts, 0))),
};

#undef PV_SETTING
#undef PV_NAME
#undef PV_WIDE

// The member of one row; the kind in the row and the member's type agree by the row constructors above.
template <class T>
T& Member(const Setting& setting, S& settings)
{
    // std::get throws when T is not the type that the row holds, so callers choose T from the
    // row's kind.
    return settings.*std::get<T S::*>(setting.member);
}
template <class T>
const T& Member(const Setting& setting, const S& settings)
{
    return settings.*std::get<T S::*>(setting.member);
}

// Gives the member the value in its row: its default, or what a record from before its version stands for.
void AssignRowValue(const Setting& setting, S& settings)
{
    switch (setting.kind)
    {
    case SettingKind::integer: Member<int32_t>(setting, settings) = static_cast<int32_t>(setting.number); break;
    case SettingKind::colour: Member<PvColor>(setting, settings) = setting.number; break;
    case SettingKind::text: Member<std::wstring>(setting, settings) = setting.text ? setting.text : L""; break;
    case SettingKind::textArray: Member<PvStringArray>(setting, settings).clear(); break;
    }
}

// One routine for both directions keeps the order of storing and loading the same by construction.
template <typename T>
void Exchange(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// For a string array this overload is preferred to the template, because arrays go through the
// archive's own array calls.
void Exchange(CArchive& ar, PvStringArray& values)
{
    if (ar.IsStoring())
        ar.WriteStringArray(values);
    else
        ar.ReadStringArray(values);
}

// A signed decimal number that fits 32 bits, with an optional sign and nothing around it.
bool ParseInteger(const std::wstring& text, int32_t& value)
{
    if (text.empty())
        return false;
    size_t i = text[0] == L'-' || text[0] == L'+' ? 1 : 0;
    if (i == text.size())
        return false;
    // 64 bits leave room for one more digit beyond the 32-bit range before the check in the loop
    // stops a long number.
    int64_t v = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + (text[i] - L'0');
        // The limit is 2147483648, one more than the largest positive result, because the digits
        // of "-2147483648" are read before the sign is applied.
        if (v > 0x80000000LL)
            return false;
    }
    if (text[0] == L'-')
        v = -v;
    // Refuses 2147483648 without a minus, which the loop lets through.
    if (v > 0x7FFFFFFFLL)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// A value with a line break cannot stand on one line as it is: its line is "name\=" and the value with "\\",
// "\n" and "\r" for a backslash, LF and CR. Every other value is written as it is, so such texts stay unchanged.
std::wstring SettingLine(const std::wstring& name, const std::wstring& value)
{
    if (value.find_first_of(L"\r\n") == std::wstring::npos)
        return name + L"=" + value + L"\n";
    // The backslash before = tells ApplySettingsText to unescape the value. The names in the table
    // do not end in a backslash, so the mark cannot be mistaken for part of one.
    std::wstring line = name + L"\\=";
    for (wchar_t c : value)
    {
        switch (c)
        {
        // In this form a backslash must be doubled, or one that stands before an n in the value
        // would come back as a line break.
        case L'\\': line += L"\\\\"; break;
        case L'\n': line += L"\\n"; break;
        case L'\r': line += L"\\r"; break;
        default: line += c; break;
        }
    }
    return line + L"\n";
}

// Reverses the escaped form of SettingLine, taking pairs from left to right: two backslashes and
// an n give one backslash and an n, not a line break. On false, the value may hold the part read
// so far.
bool Unescape(const std::wstring& escaped, std::wstring& value)
{
    value.clear();
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        if (escaped[i] != L'\\')
        {
            value += escaped[i];
            continue;
        }
        // Steps on to the character after the backslash; the loop's own increment then moves past
        // the pair. A backslash at the very end has no partner and fails.
        if (++i == escaped.size())
            return false;
        switch (escaped[i])
        {
        case L'\\': value += L'\\'; break;
        case L'n': value += L'\n'; break;
        case L'r': value += L'\r'; break;
        default: return false;
        }
    }
    return true;
}

} // namespace

std::span<const Setting> AllSettings()
{
    return kSettings;
}

// The name must match exactly, case included. The result points into the constant table, so it
// stays valid and its address identifies the setting.
const Setting* FindSetting(const std::wstring& name)
{
    for (const Setting& setting : kSettings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

const Setting* FindSetting(const SettingMember& member)
{
    // Two member pointers are equal only when both their type and the member agree, so an integer
    // row cannot match a colour.
    for (const Setting& setting : kSettings)
        if (setting.member == member)
            return &setting;
    return nullptr;
}

void ApplyDefaults(PvSettings& settings)
{
    for (const Setting& setting : kSettings)
        if (setting.hasDefault)
            AssignRowValue(setting, settings);
}

bool HoldsEarlierValue(const Setting& setting, const PvSettings& settings)
{
    if (setting.inUse && !setting.inUse(settings))
        return true;
    switch (setting.kind)
    {
    case SettingKind::integer: return Member<int32_t>(setting, settings) == static_cast<int32_t>(setting.number);
    case SettingKind::colour: return Member<PvColor>(setting, settings) == setting.number;
    case SettingKind::text: return Member<std::wstring>(setting, settings) == (setting.text ? setting.text : L"");
    case SettingKind::textArray: return Member<PvStringArray>(setting, settings).empty();
    }
    return false;
}

void SettleIdleSettings(PvSettings& settings)
{
    static const PvSettings fresh = [] {
        PvSettings settings;
        ApplyDefaults(settings);
        return settings;
    }();
    for (const Setting& setting : kSettings)
        if (setting.inUse && !setting.inUse(settings))
            std::visit([&](auto member) { settings.*member = fresh.*member; }, setting.member);
}

int32_t RecordVersion(const PvSettings& settings)
{
    int32_t version = kFirstRecordVersion;
    for (const Setting& setting : kSettings)
        if (setting.version > version && !HoldsEarlierValue(setting, settings))
            version = setting.version;
    return version;
}

void SerializeSettings(CArchive& ar, PvSettings& settings)
{
    int32_t version = ar.IsStoring() ? RecordVersion(settings) : 0;
    Exchange(ar, version);
    if (ar.IsLoading())
    {
        if (version > kNewestRecordVersion)
            throw CArchiveException(CArchiveException::newerVersion, ar.Position() - sizeof version);
        // Part of the first layout: its version was never compared, so any value up to 100 reads as 100.
        version = std::max(version, kFirstRecordVersion);
    }
    for (const Setting& setting : kSettings)
        if (setting.version <= version)
            std::visit([&](auto member) { Exchange(ar, settings.*member); }, setting.member);
    if (ar.IsStoring())
        return;
    for (const Setting& setting : kSettings)
        if (setting.version > version)
            AssignRowValue(setting, settings);
    SettleIdleSettings(settings);
}

std::wstring FormatSettingsText(const PvSettings& settings)
{
    std::wstring out;
    for (const Setting& setting : kSettings)
    {
        const std::wstring name = setting.name;
        switch (setting.kind)
        {
        case SettingKind::integer: out += SettingLine(name, std::to_wstring(Member<int32_t>(setting, settings))); break;
        case SettingKind::colour: out += SettingLine(name, FormatColour(Member<PvColor>(setting, settings))); break;
        case SettingKind::text: out += SettingLine(name, Member<std::wstring>(setting, settings)); break;
        case SettingKind::textArray:
            // One line per element, in order. An empty array writes no line, so applying the text
            // elsewhere leaves the array there as it was.
            for (const std::wstring& element : Member<PvStringArray>(setting, settings))
                out += SettingLine(name, element);
            break;
        }
    }
    return out;
}

bool ApplySettingsText(PvSettings& settings, const std::wstring& text, std::wstring& error)
{
    std::vector<const Setting*> arraysGiven;
    const std::vector<std::wstring> lines = Split(text, L'\n');
    for (size_t n = 0; n < lines.size(); ++n)
    {
        std::wstring line = lines[n];
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (n == 0 && !line.empty() && line[0] == 0xFEFF)
            line.erase(0, 1);
        if (line.empty() || line[0] == L'#')
            continue;
        const std::wstring where = L"settings line " + std::to_wstring(n + 1) + L": ";
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
        {
            error = where + L"expected name=value, found '" + line + L"'";
            return false;
        }
        std::wstring name = line.substr(0, eq);
        std::wstring value = line.substr(eq + 1);
        if (!name.empty() && name.back() == L'\\')
        {
            name.pop_back();
            if (!Unescape(line.substr(eq + 1), value))
            {
                error = where + name + L" has an escape other than \\\\, \\n or \\r, or a lone backslash at the end";
                return false;
            }
        }
        const Setting* setting = FindSetting(name);
        if (!setting)
        {
            error = where + L"unknown setting '" + name + L"'";
            return false;
        }
        switch (setting->kind)
        {
        case SettingKind::integer:
            if (!ParseInteger(value, Member<int32_t>(*setting, settings)))
            {
                error = where + name + L" needs a whole number from -2147483648 to 2147483647, found '" + value + L"'";
                return false;
            }
            break;
        case SettingKind::colour:
            if (!ParseColour(value, Member<PvColor>(*setting, settings)))
            {
                error = where + name + L" needs a colour as #RRGGBB or 0x and eight hexadecimal digits, found '" + value + L"'";
                return false;
            }
            break;
        case SettingKind::text: Member<std::wstring>(*setting, settings) = value; break;
        case SettingKind::textArray:
        {
            PvStringArray& elements = Member<PvStringArray>(*setting, settings);
            if (std::find(arraysGiven.begin(), arraysGiven.end(), setting) == arraysGiven.end())
            {
                elements.clear();
                arraysGiven.push_back(setting);
            }
            elements.push_back(value);
            break;
        }
        }
    }
    SettleIdleSettings(settings);
    return true;
}

} // namespace pv
