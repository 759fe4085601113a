// The settings table and everything that goes through it: the defaults, the record and the settings text.
#include "SettingsTable.h"

#include <algorithm>

#include "../platform/StringUtil.h"
#include "ColourText.h"

namespace pv {

namespace {

typedef PvSettings S;

constexpr Setting Integer(const wchar_t* name, int32_t S::*member, int32_t value)
{
    return {name, SettingKind::integer, member, true, static_cast<uint32_t>(value), nullptr};
}
constexpr Setting Integer(const wchar_t* name, int32_t S::*member)
{
    return {name, SettingKind::integer, member, false, 0, nullptr};
}
constexpr Setting Colour(const wchar_t* name, PvColor S::*member, PvColor value)
{
    return {name, SettingKind::colour, member, true, value, nullptr};
}
constexpr Setting Text(const wchar_t* name, std::wstring S::*member, const wchar_t* value)
{
    return {name, SettingKind::text, member, true, 0, value};
}
constexpr Setting Text(const wchar_t* name, std::wstring S::*member)
{
    return {name, SettingKind::text, member, false, 0, nullptr};
}
constexpr Setting TextArray(const wchar_t* name, PvStringArray S::*member)
{
    return {name, SettingKind::textArray, member, false, 0, nullptr};
}

// The record after its version, in order. A new setting is one row here and its member in Settings.h.
const Setting kSettings[] = {
    Integer(L"m_nID", &S::m_nID),
    Text(L"m_strServer", &S::m_strServer),
    Text(L"m_strUsername", &S::m_strUsername),
    Text(L"m_strPassword", &S::m_strPassword),
    Text(L"m_strDatabase", &S::m_strDatabase),
    Text(L"m_strTable", &S::m_strTable),
    Text(L"m_strPrimaryKey", &S::m_strPrimaryKey),
    TextArray(L"m_arrFields", &S::m_arrFields),
    Text(L"m_strFontName", &S::m_strFontName, L"Arial"),
    Integer(L"m_nFontSize", &S::m_nFontSize, 8),
    Colour(L"m_crHeader", &S::m_crHeader, 0xF9F9F9),
    Colour(L"m_crHeaderText", &S::m_crHeaderText, 0x333333),
    Colour(L"m_crRow", &S::m_crRow, 0xFFFFFF),
    Colour(L"m_crRowAlternate", &S::m_crRowAlternate, 0xF9F9F9),
    Colour(L"m_crBorder", &S::m_crBorder, 0xDDDDDD),
    Colour(L"m_crText", &S::m_crText, 0x454545),
    Colour(L"m_crRequired", &S::m_crRequired, 0x97F8FF),
    Colour(L"m_crFocus", &S::m_crFocus, 0xE9AF66),
    Integer(L"m_nCellPadding", &S::m_nCellPadding, 10),
    Integer(L"m_nSpare1", &S::m_nSpare1, 0),
    Integer(L"m_nRowsPerPage", &S::m_nRowsPerPage, 10),
    Integer(L"m_nTextareaHeight", &S::m_nTextareaHeight, 200),
    Integer(L"m_nSpare2", &S::m_nSpare2, 0),
    Text(L"m_strLabelAddRecord", &S::m_strLabelAddRecord, L"Add Record"),
    Text(L"m_strLabelResetSearch", &S::m_strLabelResetSearch, L"Reset search"),
    Text(L"m_strLabelSearch", &S::m_strLabelSearch, L"Search"),
    Text(L"m_strLabelCancel", &S::m_strLabelCancel, L"Cancel"),
    Text(L"m_strLabelSave", &S::m_strLabelSave, L"Save"),
    Text(L"m_strLabelSaved", &S::m_strLabelSaved, L"Saved"),
    Text(L"m_strLabelDelete", &S::m_strLabelDelete, L"Delete"),
    Text(L"m_strLabelDeleted", &S::m_strLabelDeleted, L"Deleted"),
    Text(L"m_strLabelEdit", &S::m_strLabelEdit, L"Edit"),
    Text(L"m_strLabelPrevious", &S::m_strLabelPrevious, L"Previous"),
    Text(L"m_strLabelNext", &S::m_strLabelNext, L"Next"),
    Text(L"m_strLabelNoResults", &S::m_strLabelNoResults, L"No result"),
    Text(L"m_strLabelValidationError", &S::m_strLabelValidationError, L"Please complete required fields => "),
    Text(L"m_strFilter", &S::m_strFilter),
    Text(L"m_strLabelOk", &S::m_strLabelOk, L"OK"),
    Integer(L"m_bBorderedTable", &S::m_bBorderedTable, 1),
    Text(L"m_strLabelConfirmDelete", &S::m_strLabelConfirmDelete, L"Delete record?"),
    Colour(L"m_crButtonBackground", &S::m_crButtonBackground, 0x5CB85C),
    Colour(L"m_crButtonText", &S::m_crButtonText, 0xFFFFFF),
    Colour(L"m_crButtonBorder", &S::m_crButtonBorder, 0x4CAE4C),
    Integer(L"m_nButtonBorderWidth", &S::m_nButtonBorderWidth, 1),
    Integer(L"m_nButtonBorderRadius", &S::m_nButtonBorderRadius, 4),
    Integer(L"m_nButtonPaddingH", &S::m_nButtonPaddingH, 12),
    Integer(L"m_nButtonPaddingV", &S::m_nButtonPaddingV, 6),
    Colour(L"m_crButtonUpdateBackground", &S::m_crButtonUpdateBackground, 0x1F97EC),
    Colour(L"m_crButtonUpdateBorder", &S::m_crButtonUpdateBorder, 0x1285D5),
    Colour(L"m_crButtonDeleteBackground", &S::m_crButtonDeleteBackground, 0x2C30C9),
    Colour(L"m_crButtonDeleteBorder", &S::m_crButtonDeleteBorder, 0x2529AC),
    Colour(L"m_crEditorBackground", &S::m_crEditorBackground, 0xFFFFFF),
    Colour(L"m_crEditorText", &S::m_crEditorText, 0x555555),
    Colour(L"m_crEditorBorder", &S::m_crEditorBorder, 0xCCCCCC),
    Integer(L"m_nEditorBorderWidth", &S::m_nEditorBorderWidth, 1),
    Integer(L"m_nEditorBorderRadius", &S::m_nEditorBorderRadius, 4),
    Integer(L"m_nEditorPaddingH", &S::m_nEditorPaddingH, 12),
    Integer(L"m_nEditorPaddingV", &S::m_nEditorPaddingV, 6),
};

const int32_t kRecordVersion = 100;

// The member of one row; the kind in the row and the member's type agree by the row constructors above.
template <class T>
T& Member(const Setting& setting, S& settings)
{
    return settings.*std::get<T S::*>(setting.member);
}
template <class T>
const T& Member(const Setting& setting, const S& settings)
{
    return settings.*std::get<T S::*>(setting.member);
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
    int64_t v = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + (text[i] - L'0');
        if (v > 0x80000000LL)
            return false;
    }
    if (text[0] == L'-')
        v = -v;
    if (v > 0x7FFFFFFFLL)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

} // namespace

std::span<const Setting> AllSettings()
{
    return kSettings;
}

const Setting* FindSetting(const std::wstring& name)
{
    for (const Setting& setting : kSettings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

void ApplyDefaults(PvSettings& settings)
{
    for (const Setting& setting : kSettings)
    {
        if (!setting.hasDefault)
            continue;
        switch (setting.kind)
        {
        case SettingKind::integer: Member<int32_t>(setting, settings) = static_cast<int32_t>(setting.number); break;
        case SettingKind::colour: Member<PvColor>(setting, settings) = setting.number; break;
        case SettingKind::text: Member<std::wstring>(setting, settings) = setting.text; break;
        case SettingKind::textArray: break;
        }
    }
}

void SerializeSettings(CArchive& ar, PvSettings& settings)
{
    int32_t version = kRecordVersion;
    Exchange(ar, version);
    for (const Setting& setting : kSettings)
        std::visit([&](auto member) { Exchange(ar, settings.*member); }, setting.member);
}

std::wstring FormatSettingsText(const PvSettings& settings)
{
    std::wstring out;
    for (const Setting& setting : kSettings)
    {
        const std::wstring name = setting.name;
        switch (setting.kind)
        {
        case SettingKind::integer: out += name + L"=" + std::to_wstring(Member<int32_t>(setting, settings)) + L"\n"; break;
        case SettingKind::colour: out += name + L"=" + FormatColour(Member<PvColor>(setting, settings)) + L"\n"; break;
        case SettingKind::text: out += name + L"=" + Member<std::wstring>(setting, settings) + L"\n"; break;
        case SettingKind::textArray:
            for (const std::wstring& element : Member<PvStringArray>(setting, settings))
                out += name + L"=" + element + L"\n";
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
        const std::wstring name = line.substr(0, eq);
        const std::wstring value = line.substr(eq + 1);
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
    return true;
}

} // namespace pv
