// Parsing and formatting of field definition records.
#include "FieldDefinition.h"

#include "../platform/StringUtil.h"

namespace {

// Splits a field record into its parts and joins them again, keeping the type and the flags as
// text so that reading and writing do not alter them. Parse and ToParts must agree on the order of
// the parts, and Format joins what ToParts returns. The type and option helpers interpret or build
// such texts without changing a record.
const wchar_t kSeparator = L'|';

} // namespace

FieldFlag& FieldFlag::operator=(bool value)
{
    m_strText = value ? L"yes" : L"no";
    return *this;
}

FieldFlag FieldFlag::FromText(std::wstring text)
{
    FieldFlag flag;
    flag.m_strText = std::move(text);
    return flag;
}

FieldDefinition FieldDefinition::Parse(const std::wstring& record)
{
    std::vector<std::wstring> parts = pv::Split(record, kSeparator);
    // Makes the fixed indexes below valid for a short record and drops the surplus of a long one:
    // "id|Number" gives two filled parts and five empty ones.
    parts.resize(kPartCount);
    FieldDefinition f;
    f.name = std::move(parts[0]);
    f.title = std::move(parts[1]);
    f.description = std::move(parts[2]);
    // A missing flag becomes the empty text here, not the "no" of a new FieldFlag; both count as
    // false.
    f.required = FieldFlag::FromText(std::move(parts[3]));
    f.type = std::move(parts[4]);
    f.listview = FieldFlag::FromText(std::move(parts[5]));
    f.extra = std::move(parts[6]);
    return f;
}

FieldDefinition::Parts FieldDefinition::ToParts() const
{
    return {name, title, description, required.Text(), type, listview.Text(), extra};
}

std::wstring FieldDefinition::Format() const
{
    const Parts parts = ToParts();
    std::wstring r = parts[0];
    for (size_t i = 1; i < kPartCount; ++i)
    {
        r += kSeparator;
        r += parts[i];
    }
    return r;
}

std::vector<std::wstring> FieldDefinition::Options() const
{
    std::vector<std::wstring> options;
    // The loop owns the split list, so its items can be moved out; "a,,b" gives "a" and "b".
    for (std::wstring& item : pv::Split(extra, L','))
        if (!item.empty())
            options.push_back(std::move(item));
    return options;
}

bool AnyOptionHoldsEquals(const std::vector<std::wstring>& records)
{
    for (const std::wstring& record : records)
    {
        const FieldDefinition field = FieldDefinition::Parse(record);
        if (field.type == L"combobox" && field.extra.find(L'=') != std::wstring::npos)
            return true;
    }
    return false;
}

std::wstring FieldDefinition::TypeName(int32_t index)
{
    switch (index)
    {
    case combobox: return L"combobox";
    case textarea: return L"textarea";
    case checkbox: return L"checkbox";
    case date: return L"date";
    default: return L"editbox";
    }
}

int32_t FieldDefinition::TypeIndexOf(const std::wstring& name)
{
    if (name == L"combobox")
        return combobox;
    if (name == L"textarea")
        return textarea;
    if (name == L"checkbox")
        return checkbox;
    if (name == L"date")
        return date;
    return editbox;
}

std::wstring FieldDefinition::JoinOptions(const std::vector<std::wstring>& options)
{
    std::wstring joined;
    for (size_t i = 0; i < options.size(); ++i)
    {
        if (i)
            joined += L',';
        joined += options[i];
    }
    return joined;
}
