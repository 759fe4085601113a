// The lookup element's four parts, split and joined at TAB.
#include "FieldLookup.h"

#include <vector>

#include "../platform/StringUtil.h"

std::wstring FieldLookup::Format(const std::wstring& field) const
{
    return field + L'\t' + table + L'\t' + key + L'\t' + shown;
}

FieldLookup FieldLookup::Parse(const std::wstring& element, std::wstring& field)
{
    std::vector<std::wstring> parts = pv::Split(element, L'\t');
    parts.resize(4);
    field = parts[0];
    return {parts[1], parts[2], parts[3]};
}

FieldLookup FieldLookup::Of(const PvStringArray& elements, const std::wstring& field)
{
    for (const std::wstring& element : elements)
    {
        std::wstring name;
        const FieldLookup lookup = Parse(element, name);
        if (name == field)
            return lookup;
    }
    return {};
}
