// The document archive: a storing or loading stream of little-endian integers, strings and string arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Raised for every fault of the archive itself: data that ends early, a length or count larger than what
// remains, a failed write. Declared here, in the header the host and the extension share, so that it can be
// thrown inside the extension and caught by the host.
class CArchiveException
{
public:
    enum Cause : int32_t { endOfFile = 1, badLength = 2, writeFailed = 3, badMode = 4, newerVersion = 5 };

    CArchiveException(Cause cause, size_t offset) : m_cause(cause), m_offset(offset) {}
    Cause GetCause() const { return m_cause; }
    size_t GetOffset() const { return m_offset; }
    const char* What() const;

private:
    Cause m_cause;
    size_t m_offset;
};

// The byte forms are those of the class library's archive, so that documents stay exchangeable:
// integers are 4 bytes little-endian; a string is FF FE FF, its length in characters (one byte below 255;
// else FF and 16 bits below 0xFFFE; else FF, FFFF and 32 bits) and UTF-16LE characters; a string array is
// its count (16 bits below 0xFFFF, else FFFF and 32 bits) and its elements.
class CArchive
{
public:
    enum Mode { store, load };

    // A storing archive that appends to its own buffer.
    CArchive();
    // A loading archive over a copy of the given bytes.
    explicit CArchive(std::vector<uint8_t> data);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // The bytes written so far (storing), or all bytes (loading).
    const std::vector<uint8_t>& Buffer() const { return m_data; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_data.size() - m_pos; }

    CArchive& operator<<(int32_t value);
    CArchive& operator<<(uint32_t value);
    CArchive& operator<<(const std::wstring& value);
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(uint32_t& value);
    CArchive& operator>>(std::wstring& value);

    void WriteStringArray(const std::vector<std::wstring>& values);
    // Replaces the array as a whole; on an error it keeps its old elements.
    void ReadStringArray(std::vector<std::wstring>& values);

    void WriteBytes(const void* bytes, size_t count);
    void ReadBytes(void* bytes, size_t count);

private:
    uint8_t ReadByte();
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    // A string's length form: its length in characters, and whether they are UTF-16; refuses a length beyond the data.
    void ReadStringHeader(uint32_t& length, bool& unicode);
    void WriteByte(uint8_t value);
    void WriteUInt16(uint16_t value);
    void Need(size_t count) const;
    void RequireStoring() const;
    void RequireLoading() const;

    Mode m_mode;
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};
