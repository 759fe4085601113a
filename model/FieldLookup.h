// A field's lookup: the other table whose row a field's value names, its key column and the column shown in its
// place. The settings keep each as one element "field<TAB>table<TAB>key column<TAB>shown column".
#pragma once

#include <string>

#include "Settings.h"

struct FieldLookup
{
    std::wstring table;
    std::wstring key;
    std::wstring shown;

    // No lookup: all three parts empty.
    bool Empty() const { return table.empty() && key.empty() && shown.empty(); }
    // A lookup the runtime can follow: all three parts given.
    bool Complete() const { return !table.empty() && !key.empty() && !shown.empty(); }
    bool operator==(const FieldLookup&) const = default;

    // The element of the settings for the field of that name.
    std::wstring Format(const std::wstring& field) const;
    // Reads an element: the field's name into `field`, the parts after it into the lookup; missing parts are
    // empty and text after a fourth TAB is ignored.
    static FieldLookup Parse(const std::wstring& element, std::wstring& field);
    // The first lookup of the settings' elements that names that field, or none.
    static FieldLookup Of(const PvStringArray& elements, const std::wstring& field);
};
