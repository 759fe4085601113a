// The member names and encodings of the object's settings record, in record order.
#include "RecordLayout.h"

#include <cwchar>

#include "../platform/StringUtil.h"
#include "HostError.h"

namespace {

// Moves the settings record between an archive, a list of named values and a text of name=value
// lines. Read walks one ordered table and makes a value for each row, so its list has the order
// that Write needs. FormatSettings and ApplySettings work on that list without an archive, and
// ApplySettings changes values in place, so its result can go straight to Write. The parsing
// helpers report bad text by returning false, which ApplySettings turns into a HostError with the
// line number.
struct Member
{
    const wchar_t* name;
    // Selects both the encoding in the archive and the form of the value in the settings text.
    RecordValue::Kind kind;
};

// Integers and colours take the same 32 bits in the archive; the two kinds differ only in how the
// settings text writes and reads them.
const RecordValue::Kind I = RecordValue::integer;
const RecordValue::Kind C = RecordValue::colour;
const RecordValue::Kind S = RecordValue::text;
const RecordValue::Kind A = RecordValue::textArray;

// Everything after the version, in the order in which the object writes it.
const Member kMembers[] = {
    {L"m_nID", I},
    {L"m_strServer", S}, {L"m_strUsername", S}, {L"m_strPassword", S}, {L"m_strDatabase", S}, {L"m_strTable", S},
    {L"m_strPrimaryKey", S},
    {L"m_arrFields", A},
    {L"m_strFontName", S},
    {L"m_nFontSize", I},
    {L"m_crHeader", C}, {L"m_crHeaderText", C}, {L"m_crRow", C}, {L"m_crRowAlternate", C}, {L"m_crBorder", C},
    {L"m_crText", C}, {L"m_crRequired", C}, {L"m_crFocus", C},
    {L"m_nCellPadding", I}, {L"m_nSpare1", I}, {L"m_nRowsPerPage", I}, {L"m_nTextareaHeight", I}, {L"m_nSpare2", I},
    {L"m_strLabelAddRecord", S}, {L"m_strLabelResetSearch", S}, {L"m_strLabelSearch", S}, {L"m_strLabelCancel", S},
    {L"m_strLabelSave", S}, {L"m_strLabelSaved", S}, {L"m_strLabelDelete", S},
    {L"m_strLabelDeleted", S},
    {L"m_strLabelEdit", S}, {L"m_strLabelPrevious", S}, {L"m_strLabelNext", S}, {L"m_strLabelNoResults", S},
    {L"m_strLabelValidationError", S},
    {L"m_strFilter", S},
    {L"m_strLabelOk", S},
    {L"m_bBorderedTable", I},
    {L"m_strLabelConfirmDelete", S},
    {L"m_crButtonBackground", C}, {L"m_crButtonText", C}, {L"m_crButtonBorder", C},
    {L"m_nButtonBorderWidth", I}, {L"m_nButtonBorderRadius", I}, {L"m_nButtonPaddingH", I}, {L"m_nButtonPaddingV", I},
    {L"m_crButtonUpdateBackground", C}, {L"m_crButtonUpdateBorder", C}, {L"m_crButtonDeleteBackground", C},
    {L"m_crButtonDeleteBorder", C}, {L"m_crEditorBackground", C}, {L"m_crEditorText", C}, {L"m_crEditorBorder", C},
    {L"m_nEditorBorderWidth", I}, {L"m_nEditorBorderRadius", I}, {L"m_nEditorPaddingH", I}, {L"m_nEditorPaddingV", I},
};

const int32_t kVersion = 100;

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

bool ParseHex(const std::wstring& digits, uint32_t& value)
{
    value = 0;
    for (wchar_t c : digits)
    {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        // A digit adds four bits. ParseColour passes six or eight digits, which fit; with more,
        // the leading ones would be shifted out.
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    // An empty text has no bad digit to stop the loop, so it is refused here.
    return !digits.empty();
}

// "#RRGGBB" gives the COLORREF 0x00BBGGRR; "0x" and eight digits give the raw 32 bits.
bool ParseColour(const std::wstring& text, uint32_t& value)
{
    uint32_t v = 0;
    if (text.size() == 7 && text[0] == L'#' && ParseHex(text.substr(1), v))
    {
        // Red and blue change places and green stays: "#66AFE9" is parsed as 0x66AFE9 and becomes
        // 0xE9AF66.
        value = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
        return true;
    }
    if (text.size() == 10 && (text.compare(0, 2, L"0x") == 0 || text.compare(0, 2, L"0X") == 0) && ParseHex(text.substr(2), v))
    {
        value = v;
        return true;
    }
    return false;
}

bool ParseInteger(const std::wstring& text, uint32_t& value)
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
        // Stopping here keeps the 64-bit value from overflowing, however many digits follow. The
        // sign is not applied yet, so the bound is 2147483648, which "-2147483648" needs.
        if (v > 0x80000000LL)
            return false;
    }
    if (text[0] == L'-')
        v = -v;
    // Without a minus, 2147483648 passes the loop and is refused here.
    if (v > 0x7FFFFFFFLL)
        return false;
    value = static_cast<uint32_t>(static_cast<int32_t>(v));
    return true;
}

std::wstring FormatColour(uint32_t c)
{
    wchar_t buffer[16];
    // The # form has no room for the top byte, so a colour that uses it is written raw: 0xE9AF66
    // gives "#66AFE9", but 0x01E9AF66 gives "0x01E9AF66".
    if ((c & 0xFF000000u) == 0)
        swprintf(buffer, 16, L"#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    else
        swprintf(buffer, 16, L"0x%08X", c);
    return buffer;
}

} // namespace

std::vector<RecordValue> RecordLayout::Read(CArchive& ar)
{
    // The version stands before the members, so it must be taken from the archive first or each
    // member would be read from the wrong place.
    int32_t version = 0;
    ar >> version;
    std::vector<RecordValue> values;
    for (const Member& m : kMembers)
    {
        RecordValue v;
        v.name = m.name;
        v.kind = m.kind;
        switch (m.kind)
        {
        case RecordValue::integer:
        case RecordValue::colour: ar >> v.number; break;
        case RecordValue::text: ar >> v.string; break;
        case RecordValue::textArray: ar.ReadStringArray(v.strings); break;
        }
        values.push_back(std::move(v));
    }
    return values;
}

// No names go into the archive, so a value is known only by its position: the list must be
// complete and in the order that Read returns.
void RecordLayout::Write(CArchive& ar, const std::vector<RecordValue>& values)
{
    ar << kVersion;
    for (const RecordValue& v : values)
    {
        switch (v.kind)
        {
        case RecordValue::integer:
        case RecordValue::colour: ar << v.number; break;
        case RecordValue::text: ar << v.string; break;
        case RecordValue::textArray: ar.WriteStringArray(v.strings); break;
        }
    }
}

std::wstring RecordLayout::FormatSettings(const std::vector<RecordValue>& values)
{
    std::wstring out;
    for (const RecordValue& v : values)
    {
        switch (v.kind)
        {
        // The bits are held unsigned; the cast brings the sign back, so 0xFFFFFFFF is written as
        // -1.
        case RecordValue::integer: out += v.name + L"=" + std::to_wstring(static_cast<int32_t>(v.number)) + L"\n"; break;
        case RecordValue::colour: out += v.name + L"=" + FormatColour(v.number) + L"\n"; break;
        case RecordValue::text: out += v.name + L"=" + v.string + L"\n"; break;
        case RecordValue::textArray:
            for (const std::wstring& s : v.strings)
                out += v.name + L"=" + s + L"\n";
            break;
        }
    }
    return out;
}

// Lines take effect one by one, so when a line throws, the values from the lines before it have
// already been changed. A setting without a line keeps its value.
void RecordLayout::ApplySettings(std::vector<RecordValue>& values, const std::wstring& settings)
{
    bool fieldsGiven = false;
    const std::vector<std::wstring> lines = pv::Split(settings, L'\n');
    for (size_t n = 0; n < lines.size(); ++n)
    {
        std::wstring line = lines[n];
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // A byte order mark would otherwise become part of the first name, or hide the # of a
        // comment.
        if (n == 0 && !line.empty() && line[0] == 0xFEFF)
            line.erase(0, 1);
        if (line.empty() || line[0] == L'#')
            continue;
        const std::wstring where = L"settings line " + std::to_wstring(n + 1) + L": ";
        // The first = ends the name, so a value may contain more of them: "m_strFilter=a=1" gives
        // the value "a=1".
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            throw HostError(where + L"expected name=value, found '" + line + L"'");
        const std::wstring name = line.substr(0, eq);
        const std::wstring value = line.substr(eq + 1);
        RecordValue* target = nullptr;
        for (RecordValue& v : values)
            if (v.name == name)
                target = &v;
        if (!target)
            throw HostError(where + L"unknown setting '" + name + L"'");
        switch (target->kind)
        {
        case RecordValue::integer:
            if (!ParseInteger(value, target->number))
                throw HostError(where + name + L" needs a whole number from -2147483648 to 2147483647, found '" + value + L"'");
            break;
        case RecordValue::colour:
            if (!ParseColour(value, target->number))
                throw HostError(where + name + L" needs a colour as #RRGGBB or 0x and eight hexadecimal digits, found '" + value + L"'");
            break;
        case RecordValue::text: target->string = value; break;
        case RecordValue::textArray:
            // The first array line replaces the old elements and later ones append. One flag is
            // enough because the table has a single text array.
            if (!fieldsGiven)
                target->strings.clear();
            fieldsGiven = true;
            target->strings.push_back(value);
            break;
        }
    }
}
