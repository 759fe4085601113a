// One configured table column, and its record form: seven parts joined by "|".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A yes/no part of the record: true only when its text is exactly "yes". It keeps the text it was read
// from (an unedited "Yes" or "" is written back as it was) until a value is assigned.
class FieldFlag
{
public:
    FieldFlag() = default;
    FieldFlag& operator=(bool value);
    operator bool() const { return m_strText == L"yes"; }
    const std::wstring& Text() const { return m_strText; }

    static FieldFlag FromText(std::wstring text);

private:
    std::wstring m_strText = L"no";
};

class FieldDefinition
{
public:
    enum Type : int32_t { editbox = 0, combobox = 1, textarea = 2, checkbox = 3, date = 4 };
    static const size_t kPartCount = 7;
    typedef std::array<std::wstring, kPartCount> Parts;

    std::wstring name;
    std::wstring title;
    std::wstring description;
    FieldFlag required;
    // The type as stored; generators compare and copy this text, the editor uses TypeIndex().
    std::wstring type;
    FieldFlag listview;
    // The maximum length for "editbox" and "textarea", the options joined by "," for "combobox".
    std::wstring extra;

    // Reads a record: part k is the text after the k-th "|" up to the next one; missing parts are empty and
    // text after a seventh "|" is ignored.
    static FieldDefinition Parse(const std::wstring& record);
    // The seven parts as written, flags as their texts.
    Parts ToParts() const;
    // Joins the seven parts with "|": a record of seven parts that was parsed comes back byte for byte.
    std::wstring Format() const;

    int32_t TypeIndex() const { return TypeIndexOf(type); }
    bool HasMaxLength() const { return TypeHasMaxLength(TypeIndex()); }
    const std::wstring& MaxLength() const { return extra; }
    // The non-empty items of the extra part split at ",", in order.
    std::vector<std::wstring> Options() const;

    // Index 1 to 4 give their names; every other index gives "editbox".
    static std::wstring TypeName(int32_t index);
    // An exact, case-sensitive comparison; every other text, "editbox" included, gives 0.
    static int32_t TypeIndexOf(const std::wstring& name);
    // "editbox" and "textarea" keep a maximum length in the extra part.
    static bool TypeHasMaxLength(int32_t index) { return index == editbox || index == textarea; }
    static std::wstring JoinOptions(const std::vector<std::wstring>& options);
};

// Whether an option of a "combobox" record holds "=", which then reads as "value=Text" or as the value alone.
bool AnyOptionHoldsEquals(const std::vector<std::wstring>& records);
