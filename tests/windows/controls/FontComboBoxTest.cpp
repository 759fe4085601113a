// The font name list against an enumeration of its own: TrueType faces only, no symbol font, no "@" face.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/FontComboBox.h"

namespace {

struct Face
{
    bool trueTypeOnly = false;
    bool symbol = false;
    bool other = false;
};

// Every face with every character set and font type the system reports for it.
std::map<std::wstring, Face> AllFaces(HDC dc)
{
    std::map<std::wstring, Face> faces;
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) -> int {
            auto& all = *reinterpret_cast<std::map<std::wstring, Face>*>(context);
            Face& face = all[font->lfFaceName];
            if (type == TRUETYPE_FONTTYPE && font->lfCharSet != SYMBOL_CHARSET)
                face.trueTypeOnly = true;
            else if (font->lfCharSet == SYMBOL_CHARSET)
                face.symbol = true;
            else
                face.other = true;
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

uint32_t ReadBig32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
uint16_t ReadBig16(const std::vector<uint8_t>& b, size_t at)
{
    return (uint16_t)(b[at] << 8 | b[at + 1]);
}

// Offset of a table of a TrueType file, 0 when it has none.
size_t FindTable(const std::vector<uint8_t>& font, const char* tag)
{
    const int tables = ReadBig16(font, 4);
    for (int i = 0; i < tables; ++i)
        if (memcmp(&font[12 + 16 * i], tag, 4) == 0)
            return ReadBig32(font, 12 + 16 * i + 8);
    return 0;
}

// Makes a symbol font of this process's own: the file of an installed TrueType face, renamed, with its code
// pages reduced to the symbol set and its Unicode character map marked as a symbol map. Returns its name.
std::wstring AddPrivateSymbolFont(const std::wstring& face, HANDLE& added)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW wanted = {};
    wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&wanted);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<uint8_t> bytes(GetFontData(dc, 0, 0, nullptr, 0));
    if (!bytes.empty())
        GetFontData(dc, 0, 0, bytes.data(), (DWORD)bytes.size());
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    const size_t os2 = bytes.size() > 12 ? FindTable(bytes, "OS/2") : 0;
    const size_t cmap = bytes.size() > 12 ? FindTable(bytes, "cmap") : 0;
    const size_t name = bytes.size() > 12 ? FindTable(bytes, "name") : 0;
    if (os2 == 0 || cmap == 0 || name == 0 || ReadBig16(bytes, os2) < 1)
        return L"";
    // ulCodePageRange1 and 2: only bit 31, the symbol character set.
    bytes[os2 + 78] = 0x80;
    bytes[os2 + 79] = bytes[os2 + 80] = bytes[os2 + 81] = 0;
    memset(&bytes[os2 + 82], 0, 4);
    for (int i = 0, n = ReadBig16(bytes, cmap + 2); i < n; ++i)
    {
        const size_t record = cmap + 4 + 8 * i;
        if (ReadBig16(bytes, record) == 3)
            bytes[record + 2] = bytes[record + 3] = 0;
    }
    // The new name has the old one's length, so the name table is changed in place: UTF-16 big-endian
    // and single-byte copies alike.
    const std::wstring renamed = L"Zsym" + face.substr(4);
    const size_t nameEnd = std::min(bytes.size(), name + 65536);
    for (size_t at = name; at + face.size() * 2 <= nameEnd; ++at)
    {
        bool wide = true, narrow = at + face.size() <= nameEnd;
        for (size_t k = 0; k < face.size() && (wide || narrow); ++k)
        {
            wide = wide && bytes[at + 2 * k] == 0 && bytes[at + 2 * k + 1] == (uint8_t)face[k];
            narrow = narrow && bytes[at + k] == (uint8_t)face[k];
        }
        for (size_t k = 0; k < face.size(); ++k)
        {
            if (wide)
                bytes[at + 2 * k + 1] = (uint8_t)renamed[k];
            else if (narrow)
                bytes[at + k] = (uint8_t)renamed[k];
        }
    }
    DWORD count = 0;
    added = AddFontMemResourceEx(bytes.data(), (DWORD)bytes.size(), nullptr, &count);
    return added != nullptr && count > 0 ? renamed : L"";
}

TEST(FontComboBox, ListsEachTrueTypeFaceOnceAndNothingElse)
{
    // A symbol font of the process's own, so that there is one to leave out whatever the machine has.
    HANDLE symbolFont = nullptr;
    const std::wstring symbolName = AddPrivateSymbolFont(L"Liberation Sans", symbolFont);
    std::printf("private symbol font: %ls\n", symbolName.c_str());

    HWND parent = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND combo = CreateWindowW(L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0, 0, 200, 200,
                               parent, nullptr, nullptr, nullptr);
    CFontComboBox list;
    ASSERT_TRUE(list.Attach(combo));

    HDC dc = GetDC(combo);
    const std::map<std::wstring, Face> faces = AllFaces(dc);
    ReleaseDC(combo, dc);

    std::set<std::wstring> listed;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const std::wstring name = list.GetLBText(i);
        EXPECT_TRUE(listed.insert(name).second) << "listed twice: " << testing::PrintToString(name);
        EXPECT_NE(name[0], L'@');
        auto face = faces.find(name);
        ASSERT_NE(face, faces.end());
        EXPECT_TRUE(face->second.trueTypeOnly) << testing::PrintToString(name);
    }
    EXPECT_GT(list.GetCount(), 0);

    int symbols = 0, others = 0, vertical = 0;
    for (const auto& [name, face] : faces)
    {
        if (name[0] == L'@')
        {
            ++vertical;
            EXPECT_EQ(listed.count(name), 0u);
            // The same face without the "@" is listed.
            if (face.trueTypeOnly)
            {
                EXPECT_EQ(listed.count(name.substr(1)), 1u) << testing::PrintToString(name);
            }
            continue;
        }
        if (face.symbol && !face.trueTypeOnly)
        {
            ++symbols;
            EXPECT_EQ(listed.count(name), 0u) << "symbol font listed: " << testing::PrintToString(name);
        }
        if (face.other && !face.trueTypeOnly)
        {
            ++others;
            EXPECT_EQ(listed.count(name), 0u) << "not TrueType, listed: " << testing::PrintToString(name);
        }
        if (face.trueTypeOnly)
        {
            EXPECT_EQ(listed.count(name), 1u) << "TrueType face missing: " << testing::PrintToString(name);
        }
    }
    // The machine has fonts of each kind the list leaves out, so the checks above did check something.
    EXPECT_GT(symbols, 0);
    EXPECT_GT(others, 0);
    std::printf("fonts: %d listed, %d symbol, %d other kinds, %d vertical faces left out\n", list.GetCount(), symbols,
                others, vertical);

    // Sorted by the control.
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LE(lstrcmpiW(list.GetLBText(i - 1).c_str(), list.GetLBText(i).c_str()), 0);
    if (!symbolName.empty())
    {
        EXPECT_TRUE(faces.count(symbolName) && faces.at(symbolName).symbol);
        EXPECT_EQ(listed.count(symbolName), 0u);
    }
    if (symbolFont != nullptr)
        RemoveFontMemResourceEx(symbolFont);
    DestroyWindow(parent);
}

} // namespace
