// The object's settings record as the host reads and writes it for import and for listing settings:
// each archived member by name, in record order, with its encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/Archive.h"

struct RecordValue
{
    enum Kind { integer, colour, text, textArray };

    std::wstring name;
    Kind kind = integer;
    uint32_t number = 0;  // integer (as its 32 bits) or colour
    std::wstring string;
    std::vector<std::wstring> strings;
};

class RecordLayout
{
public:
    // Reads one record (the version first, then every member) from the archive.
    static std::vector<RecordValue> Read(CArchive& ar);
    // Writes the version 100 and every value, in record order.
    static void Write(CArchive& ar, const std::vector<RecordValue>& values);

    // "name=value" lines, in record order, one per element for the fields array.
    static std::wstring FormatSettings(const std::vector<RecordValue>& values);
    // Applies a settings text to values; throws HostError naming the line for an unknown name or a malformed value.
    static void ApplySettings(std::vector<RecordValue>& values, const std::wstring& settings);
};
