// Byte forms of the document archive: integers, strings of every length form, string arrays, and damaged data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Archive.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Head(const Bytes& b, size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
}

Bytes Stored(const std::wstring& s)
{
    CArchive ar;
    ar << s;
    return ar.Buffer();
}

std::wstring LoadString(const Bytes& bytes)
{
    CArchive ar(bytes);
    std::wstring s;
    ar >> s;
    EXPECT_EQ(ar.Remaining(), 0u);
    return s;
}

TEST(Archive, IntegersAreFourBytesLittleEndian)
{
    CArchive ar;
    ar << int32_t(100) << int32_t(-2) << uint32_t(0x00E9AF66);
    EXPECT_EQ(ar.Buffer(), (Bytes{0x64, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x66, 0xAF, 0xE9, 0x00}));
    CArchive in(ar.Buffer());
    int32_t a, b;
    uint32_t c;
    in >> a >> b >> c;
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x00E9AF66u);
}

TEST(Archive, StringLengthForms)
{
    struct Case
    {
        size_t length;
        Bytes head;
    };
    const Case cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {3, {0xFF, 0xFE, 0xFF, 0x03, 'a', 0}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE, 'a', 0}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 'a', 0}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 'a', 0}},
        {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 'a', 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::wstring s(c.length, L'a');
        const Bytes bytes = Stored(s);
        EXPECT_EQ(Head(bytes, c.head.size()), c.head);
        EXPECT_EQ(bytes.size(), c.head.size() - (c.length ? 2 : 0) + 2 * c.length);
        EXPECT_EQ(LoadString(bytes), s);
    }
}

TEST(Archive, NonAsciiAndFourByteCharactersTravelAsUtf16)
{
    const std::wstring s = L"\u00e9\u20ac\U0001F600";
    const Bytes bytes = Stored(s);
    // é, €, then the surrogate pair D83D DE00: four UTF-16 units.
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFE, 0xFF, 0x04, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(LoadString(bytes), s);
}

TEST(Archive, LoadsStringsWrittenWithoutTheUnicodeTag)
{
    // One byte per character in Windows-1252: 0x80 is the euro sign, 0xE9 is é.
    EXPECT_EQ(LoadString({0x03, 'a', 0x80, 0xE9}), L"a\u20ac\u00e9");
    Bytes longForm = {0xFF, 0x2C, 0x01};
    longForm.insert(longForm.end(), 300, 'x');
    EXPECT_EQ(LoadString(longForm), std::wstring(300, L'x'));
    Bytes widest = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00};
    widest.insert(widest.end(), 65536, 'y');
    EXPECT_EQ(LoadString(widest), std::wstring(65536, L'y'));
}

TEST(Archive, StringArrayCounts)
{
    {
        CArchive ar;
        ar.WriteStringArray({L"a", L""});
        EXPECT_EQ(ar.Buffer(), (Bytes{0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0, 0xFF, 0xFE, 0xFF, 0x00}));
    }
    {
        CArchive ar;
        ar.WriteStringArray(std::vector<std::wstring>(0xFFFF));
        EXPECT_EQ(Head(ar.Buffer(), 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
        CArchive in(ar.Buffer());
        std::vector<std::wstring> read;
        in.ReadStringArray(read);
        EXPECT_EQ(read.size(), 0xFFFFu);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(Archive, DamagedDataRaisesTheArchiveError)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"no length", {}, CArchiveException::endOfFile},
        {"tag without length", {0xFF, 0xFE, 0xFF}, CArchiveException::endOfFile},
        {"half a character", {0xFF, 0xFE, 0xFF, 0x01, 'a'}, CArchiveException::badLength},
        {"16-bit length cut", {0xFF, 0x10}, CArchiveException::endOfFile},
        {"length beyond the data", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, CArchiveException::badLength},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CArchive ar(c.bytes);
        std::wstring s = L"kept";
        try
        {
            ar >> s;
            ADD_FAILURE() << "no error";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.GetCause(), c.cause);
            EXPECT_NE(std::string(e.What()), "");
        }
        EXPECT_EQ(s, L"kept");
    }
}

TEST(Archive, ACountBeyondTheDataIsRefusedBeforeAnythingIsReserved)
{
    // 0xFFFFFFFF elements announced in ten bytes: refused at once, the old elements kept.
    CArchive ar(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00});
    std::vector<std::wstring> values = {L"old"};
    EXPECT_THROW(ar.ReadStringArray(values), CArchiveException);
    EXPECT_EQ(values, std::vector<std::wstring>{L"old"});
}

TEST(Archive, WrongDirectionIsAnError)
{
    CArchive storing;
    int32_t v = 0;
    EXPECT_THROW(storing >> v, CArchiveException);
    CArchive loading(Bytes{1, 2, 3, 4});
    EXPECT_THROW(loading << v, CArchiveException);
}

} // namespace
