// One configured table column, and its record form: seven parts joined by "|".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FieldDefinition
{
public:
    enum Type : int32_t { editbox = 0, combobox = 1, textarea = 2, checkbox = 3, date = 4 };

    std::wstring name;
    std::wstring title;
    std::wstring description;
    bool required = false;
    // The type as stored; generators compare and copy this text, the editor uses TypeIndex().
    std::wstring type;
    bool listview = false;
    // The maximum length for "editbox" and "textarea", the options joined by "," for "combobox".
    std::wstring extra;

    // Reads a record: part k is the text after the k-th "|" up to the next one; missing parts are empty,
    // text after a seventh "|" is ignored, and a flag is true only when it is exactly "yes".
    static FieldDefinition Parse(const std::wstring& record);
    // Joins the seven parts with "|", with "yes" or "no" for the flags.
    std::wstring Format() const;

    int32_t TypeIndex() const { return TypeIndexOf(type); }
    const std::wstring& MaxLength() const { return extra; }
    // The non-empty items of the extra part split at ",", in order.
    std::vector<std::wstring> Options() const;

    // Index 1 to 4 give their names; every other index gives "editbox".
    static std::wstring TypeName(int32_t index);
    // An exact, case-sensitive comparison; every other text, "editbox" included, gives 0.
    static int32_t TypeIndexOf(const std::wstring& name);
    // The seven parts of a record as stored, without interpreting the flags.
    static std::vector<std::wstring> SplitRecord(const std::wstring& record);
    static std::wstring JoinOptions(const std::vector<std::wstring>& options);
};
