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

TEST(Archive, TheFiveBytesWindows1252LeavesUndefinedAreTheirControlCharactersBothWays)
{
    const Bytes oneByteForm = {0x07, 0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x9F};
    const std::wstring expected = L"\u20ac\u0081\u008d\u008f\u0090\u009d\u0178";
    const std::wstring loaded = LoadString(oneByteForm);
    EXPECT_EQ(loaded, expected);
    // The next save keeps them as they are, and they read back the same.
    const Bytes saved = Stored(loaded);
    EXPECT_EQ(saved, (Bytes{0xFF, 0xFE, 0xFF, 0x07, 0xAC, 0x20, 0x81, 0x00, 0x8D, 0x00, 0x8F, 0x00, 0x90, 0x00, 0x9D, 0x00,
                            0x78, 0x01}));
    EXPECT_EQ(LoadString(saved), expected);
    // Every byte of the one-byte form is one character, none of them the replacement character.
    Bytes all = {0xFF, 0x00, 0x01};
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<uint8_t>(b));
    const std::wstring every = LoadString(all);
    ASSERT_EQ(every.size(), 256u);
    EXPECT_EQ(every.find(L'\uFFFD'), std::wstring::npos);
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

TEST(Archive, ADamagedCountWithinTheDataIsRefusedBeforeAnythingIsReserved)
{
    // Three million elements announced, and three million bytes after the count: each could be an empty string,
    // but the last one is cut. Reserving the elements first would take about 96 MB (a string object each),
    // beyond what the test's allocator allows (max_allocation_size_mb): the count must fail as an archive error.
    const uint32_t count = 3000000;
    Bytes bytes = {0xFF, 0xFF, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count >> 16),
                   static_cast<uint8_t>(count >> 24)};
    bytes.insert(bytes.end(), count - 1, 0x00);
    bytes.push_back(0xFF);
    CArchive ar(bytes);
    std::vector<std::wstring> values = {L"old"};
    try
    {
        ar.ReadStringArray(values);
        ADD_FAILURE() << "no error";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_EQ(values, std::vector<std::wstring>{L"old"});

    // A count that the data does hold is read, up to the last element.
    Bytes held = {0x03, 0x00, 0x00, 0x01, 'a', 0x00};
    CArchive whole(held);
    whole.ReadStringArray(values);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"", L"a", L""}));
    EXPECT_EQ(whole.Remaining(), 0u);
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
