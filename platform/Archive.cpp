// The document archive's byte forms: little-endian integers, tagged UTF-16 strings, counted string arrays.
#include "Archive.h"

#include <cstring>

namespace {

// The class library writes this tag before the length of a Unicode string.
const uint8_t kUnicodeTag[3] = {0xFF, 0xFE, 0xFF};

// Windows-1252 code points of the bytes 0x80 to 0x9F; the other bytes are their own code points. The five
// bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, as Windows converts them, so that they survive the next save.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A wchar_t of 16 bits already holds UTF-16 units, so those are copied one for one. A wider one
// holds whole code points, and each above 0xFFFF is split into two units; the result can therefore
// be longer than the input, which is why the writer counts these units and not the characters of
// the text.
std::u16string ToUtf16(const std::wstring& text)
{
    if constexpr (sizeof(wchar_t) == 2)
        return std::u16string(text.begin(), text.end());
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
    {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF)
        {
            // U+1F600 leaves 0xF600 here; its upper ten bits (0x3D) give 0xD83D and its lower ten
            // (0x200) give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
    }
    return out;
}

// The inverse of ToUtf16. A surrogate without its partner is kept as a single character of the
// same value, and ToUtf16 writes it back unchanged, so a malformed text survives loading and
// saving.
std::wstring FromUtf16(const std::u16string& text)
{
    if constexpr (sizeof(wchar_t) == 2)
        return std::wstring(text.begin(), text.end());
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

} // namespace

const char* CArchiveException::What() const
{
    switch (m_cause)
    {
    case endOfFile: return "the document ends before the object's data is complete";
    case badLength: return "a length or count in the document is larger than the data that follows";
    case writeFailed: return "the document could not be written";
    case badMode: return "the archive was used in the wrong direction";
    case newerVersion: return "the object's settings were saved by a newer Tabulon, which this one cannot read";
    }
    return "the document is damaged";
}

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::vector<uint8_t> data) : m_mode(load), m_data(std::move(data)) {}

void CArchive::RequireStoring() const
{
    if (m_mode != store)
        throw CArchiveException(CArchiveException::badMode, m_pos);
}

void CArchive::RequireLoading() const
{
    if (m_mode != load)
        throw CArchiveException(CArchiveException::badMode, m_pos);
}

// Position never passes the end of the data, so the subtraction cannot wrap; adding count to the
// position instead could overflow for a huge count. The throw comes before anything is read, so
// the position stays put.
void CArchive::Need(size_t count) const
{
    if (count > m_data.size() - m_pos)
        throw CArchiveException(CArchiveException::endOfFile, m_pos);
}

// Appends at the end of the buffer and leaves m_pos at 0. That is why the write errors of strings
// and arrays report the buffer's size as their offset.
void CArchive::WriteBytes(const void* bytes, size_t count)
{
    RequireStoring();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_data.insert(m_data.end(), p, p + count);
}

void CArchive::ReadBytes(void* bytes, size_t count)
{
    RequireLoading();
    Need(count);
    // With a count of 0 both pointers may be null, which memcpy does not allow even for no bytes.
    if (count)
        std::memcpy(bytes, m_data.data() + m_pos, count);
    m_pos += count;
}

uint8_t CArchive::ReadByte()
{
    uint8_t b;
    ReadBytes(&b, 1);
    return b;
}

uint16_t CArchive::ReadUInt16()
{
    uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t CArchive::ReadUInt32()
{
    uint8_t b[4];
    ReadBytes(b, 4);
    // Each byte is widened before its shift, because a plain byte is promoted to a signed int and
    // a top byte of 0x80 or more would run into the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

void CArchive::WriteByte(uint8_t value)
{
    WriteBytes(&value, 1);
}

void CArchive::WriteUInt16(uint16_t value)
{
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    WriteBytes(b, 2);
}

CArchive& CArchive::operator<<(uint32_t value)
{
    // Shifting takes the low byte first whatever the byte order of the machine: 100 becomes 64 00
    // 00 00.
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 24)};
    WriteBytes(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(int32_t value)
{
    // Goes through the unsigned form, which keeps the bit pattern: -1 is stored as FF FF FF FF.
    return *this << static_cast<uint32_t>(value);
}

CArchive& CArchive::operator>>(uint32_t& value)
{
    // ReadUInt32 throws before the assignment, so the variable keeps its old value when the data
    // ends early.
    value = ReadUInt32();
    return *this;
}

CArchive& CArchive::operator>>(int32_t& value)
{
    value = static_cast<int32_t>(ReadUInt32());
    return *this;
}

// Writes the tag, the shortest length form that fits, then the units low byte first. "AB" becomes
// FF FE FF 02 41 00 42 00, and an empty string is the tag and a zero byte.
CArchive& CArchive::operator<<(const std::wstring& value)
{
    const std::u16string units = ToUtf16(value);
    const size_t length = units.size();
    if (length > 0xFFFFFFFFu)
        throw CArchiveException(CArchiveException::writeFailed, m_data.size());
    WriteBytes(kUnicodeTag, 3);
    // 0xFF as a length byte announces the 16-bit form, so a length of 255 already needs it: 300 is
    // written as FF 2C 01. In that form 0xFFFE would look like the tag and 0xFFFF announces 32
    // bits, so lengths from 0xFFFE up take the longest form.
    if (length < 0xFF)
        WriteByte(static_cast<uint8_t>(length));
    else if (length < 0xFFFE)
    {
        WriteByte(0xFF);
        WriteUInt16(static_cast<uint16_t>(length));
    }
    else
    {
        WriteByte(0xFF);
        WriteUInt16(0xFFFF);
        *this << static_cast<uint32_t>(length);
    }
    std::vector<uint8_t> bytes(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        bytes[2 * i] = static_cast<uint8_t>(units[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    WriteBytes(bytes.data(), bytes.size());
    return *this;
}

// Leaves the position on the first character. Both the string reader and the first pass of
// ReadStringArray rely on the check at the end, which guarantees that all the characters are
// present.
void CArchive::ReadStringHeader(uint32_t& length, bool& unicode)
{
    RequireLoading();
    // The length form, with the Unicode tag in front of it when the string was written as UTF-16.
    unicode = false;
    length = ReadByte();
    if (length == 0xFF)
    {
        length = ReadUInt16();
        // The tag FF FE FF reads as the length byte 0xFF followed by the 16-bit value 0xFFFE, so
        // the tag and the long length forms share one path. After it the length starts afresh: FF
        // FE FF 02 means two UTF-16 units. Without it the characters are single bytes.
        if (length == 0xFFFE)
        {
            unicode = true;
            length = ReadByte();
            if (length == 0xFF)
            {
                length = ReadUInt16();
                if (length == 0xFFFF)
                    length = ReadUInt32();
            }
        }
        else if (length == 0xFFFF)
            length = ReadUInt32();
    }
    // Computed in 64 bits, since doubling a 32-bit length could wrap to a small number and pass
    // the check.
    const uint64_t bytes = unicode ? static_cast<uint64_t>(length) * 2 : length;
    if (bytes > Remaining())
        throw CArchiveException(CArchiveException::badLength, m_pos);
}

// The header has already proved that the characters lie within the data, so the loops index
// without further checks. The value is replaced only after decoding, so an archive error leaves
// the old text in place.
CArchive& CArchive::operator>>(std::wstring& value)
{
    uint32_t length = 0;
    bool unicode = false;
    ReadStringHeader(length, unicode);
    const uint64_t bytes = unicode ? static_cast<uint64_t>(length) * 2 : length;
    const uint8_t* p = m_data.data() + m_pos;
    if (unicode)
    {
        std::u16string units(length, u'\0');
        for (uint32_t i = 0; i < length; ++i)
            units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        value = FromUtf16(units);
    }
    else
    {
        std::wstring text(length, L'\0');
        // Byte 0x80 takes the first table entry, U+20AC, while 0xE9 lies outside the table's range
        // and stays U+00E9.
        for (uint32_t i = 0; i < length; ++i)
            text[i] = p[i] >= 0x80 && p[i] < 0xA0 ? static_cast<wchar_t>(kCp1252High[p[i] - 0x80]) : static_cast<wchar_t>(p[i]);
        value = std::move(text);
    }
    m_pos += static_cast<size_t>(bytes);
    return *this;
}

void CArchive::WriteStringArray(const std::vector<std::wstring>& values)
{
    const size_t count = values.size();
    if (count > 0xFFFFFFFFu)
        throw CArchiveException(CArchiveException::writeFailed, m_data.size());
    // 0xFFFF marks the long form, so a count of exactly 65535 must use it too. 70000 is written as
    // FF FF 70 11 01 00.
    if (count < 0xFFFF)
        WriteUInt16(static_cast<uint16_t>(count));
    else
    {
        WriteUInt16(0xFFFF);
        *this << static_cast<uint32_t>(count);
    }
    for (const std::wstring& v : values)
        *this << v;
}

void CArchive::ReadStringArray(std::vector<std::wstring>& values)
{
    uint32_t count = ReadUInt16();
    if (count == 0xFFFF)
        count = ReadUInt32();
    // Each element takes at least one byte, so a count beyond the remaining bytes cannot be real. A smaller
    // damaged count could still reserve a string object per remaining byte: the elements' lengths are walked
    // first, so that nothing is reserved for elements that the data does not hold.
    if (count > Remaining())
        throw CArchiveException(CArchiveException::badLength, m_pos);
    const size_t start = m_pos;
    // Only moves from header to header. ReadStringHeader throws for a length beyond the data, so
    // each step stays within the buffer.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;
        bool unicode = false;
        ReadStringHeader(length, unicode);
        m_pos += unicode ? static_cast<size_t>(length) * 2 : length;
    }
    // The second pass decodes the same elements from their start, so the position has to return to
    // just after the count.
    m_pos = start;
    std::vector<std::wstring> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::wstring s;
        *this >> s;
        read.push_back(std::move(s));
    }
    // Swapped in only once every element has been read; an exception before this leaves the
    // caller's array untouched, though not the archive's position.
    values = std::move(read);
}
