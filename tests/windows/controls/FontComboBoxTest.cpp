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

#include "TestWindows.h"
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
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) CALLBACK -> int {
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

TEST(FontComboBox, ListsEachTrueTypeFaceOnceAndNothingElse)
{
    // A symbol font of the process's own, so that there is one to leave out whatever the machine has.
    const std::wstring symbolName = L"Tabulon Test Symbols";
    HANDLE symbolFont = test::AddPrivateFont(test::AnyTrueTypeFace(), symbolName, true);
    ASSERT_NE(symbolFont, nullptr);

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
    EXPECT_TRUE(faces.count(symbolName) && faces.at(symbolName).symbol) << "the system sees the symbol font";
    EXPECT_EQ(listed.count(symbolName), 0u);
    RemoveFontMemResourceEx(symbolFont);
    DestroyWindow(parent);
}

} // namespace
