// Parsing and formatting of field definition records.
#include "FieldDefinition.h"

#include "../platform/StringUtil.h"

namespace {

const wchar_t kSeparator = L'|';
const int kPartCount = 7;

const wchar_t* FlagText(bool value)
{
    return value ? L"yes" : L"no";
}

} // namespace

std::vector<std::wstring> FieldDefinition::SplitRecord(const std::wstring& record)
{
    std::vector<std::wstring> parts = pv::Split(record, kSeparator);
    parts.resize(kPartCount);
    return parts;
}

FieldDefinition FieldDefinition::Parse(const std::wstring& record)
{
    const std::vector<std::wstring> parts = SplitRecord(record);
    FieldDefinition f;
    f.name = parts[0];
    f.title = parts[1];
    f.description = parts[2];
    f.required = parts[3] == L"yes";
    f.type = parts[4];
    f.listview = parts[5] == L"yes";
    f.extra = parts[6];
    return f;
}

std::wstring FieldDefinition::Format() const
{
    std::wstring r;
    r.reserve(name.size() + title.size() + description.size() + type.size() + extra.size() + 16);
    r += name;
    r += kSeparator;
    r += title;
    r += kSeparator;
    r += description;
    r += kSeparator;
    r += FlagText(required);
    r += kSeparator;
    r += type;
    r += kSeparator;
    r += FlagText(listview);
    r += kSeparator;
    r += extra;
    return r;
}

std::vector<std::wstring> FieldDefinition::Options() const
{
    std::vector<std::wstring> options;
    for (std::wstring& item : pv::Split(extra, L','))
        if (!item.empty())
            options.push_back(std::move(item));
    return options;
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
