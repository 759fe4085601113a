// The extension as the host meets it: the DLL loaded by name, its five exports, and objects it makes,
// with text results and archive errors crossing the module boundary.
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "extension/PagevaneExtension.h"

namespace {

class Extension : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_module = LoadLibraryW(L"Tabulon.upvx");
        ASSERT_NE(s_module, nullptr);
    }

    template <typename T>
    static T Export(const char* name)
    {
        FARPROC proc = GetProcAddress(s_module, name);
        EXPECT_NE(proc, nullptr) << name;
        return reinterpret_cast<T>(reinterpret_cast<void*>(proc));
    }

    CPagevaneExtension* Create() { return Export<PFN_CreateExtensionObject>("CreateExtensionObject")(); }
    void Delete(CPagevaneExtension* o) { Export<PFN_DeleteExtensionObject>("DeleteExtensionObject")(o); }

    static HMODULE s_module;
};

HMODULE Extension::s_module = nullptr;

TEST_F(Extension, TextExportsCopyWhatFitsAndTellTheLength)
{
    struct Case
    {
        uint32_t maxLength;
        int32_t result;
        const wchar_t* copied;
    };
    const Case caption[] = {{100, 7, L"Tabulon"}, {8, 7, L"Tabulon"}, {7, 7, L"Tabulo"}, {2, 2, L"T"}, {1, 1, L""}};
    auto getText = Export<PFN_GetToolbarText>("GetToolbarText");
    for (const Case& c : caption)
    {
        wchar_t buffer[128];
        wmemset(buffer, L'#', 128);
        EXPECT_EQ(getText(buffer, c.maxLength), c.result) << c.maxLength;
        EXPECT_STREQ(buffer, c.copied) << c.maxLength;
        EXPECT_EQ(buffer[wcslen(c.copied) + 1], L'#') << "wrote past the terminator";
    }
    // No room for even the terminator: nothing is written and the result is 0.
    wchar_t untouched[4] = {L'x', L'y', L'z', 0};
    EXPECT_EQ(getText(untouched, 0), 0);
    EXPECT_STREQ(untouched, L"xyz");
    EXPECT_EQ(getText(nullptr, 50), 0);

    const std::wstring description = L"Create, Read, Update and Delete records from an existing MySQL table.";
    auto getDescription = Export<PFN_GetDescription>("GetDescription");
    wchar_t buffer[128];
    EXPECT_EQ(getDescription(buffer, 128), static_cast<int32_t>(description.size()));
    EXPECT_EQ(buffer, description);
    EXPECT_EQ(getDescription(buffer, 10), 10);
    EXPECT_EQ(std::wstring(buffer), description.substr(0, 9));
    EXPECT_EQ(getDescription(nullptr, 0), 0);
}

TEST_F(Extension, ToolbarBitmapIsSixteenSquareAt24BitsOnLightGrey)
{
    HBITMAP bitmap = Export<PFN_GetToolbarBitmap>("GetToolbarBitmap")();
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, 16);
    EXPECT_EQ(dib.dsBm.bmHeight, 16);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
    // Bottom-up rows of 48 bytes: the corners are background, and some pixel is the pencil's blue.
    const uint8_t* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
    for (int corner : {0, 15 * 3, 15 * 48, 15 * 48 + 15 * 3})
        EXPECT_EQ(RGB(bits[corner + 2], bits[corner + 1], bits[corner]), RGB(192, 192, 192));
    bool blue = false;
    for (int i = 0; i < 16 * 48; i += 3)
        blue = blue || (bits[i] > 200 && bits[i + 2] < 50);
    EXPECT_TRUE(blue);
    // The handle is the caller's: deleting it does not disturb the next one.
    DeleteObject(bitmap);
    HBITMAP again = Export<PFN_GetToolbarBitmap>("GetToolbarBitmap")();
    EXPECT_NE(again, nullptr);
    DeleteObject(again);
}

TEST_F(Extension, SmallOperations)
{
    CPagevaneExtension* o = Create();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetVersion(), 9);
    EXPECT_EQ(o->UseDIV(), 1);
    EXPECT_EQ(o->IncludePngFix(), 0);
    EXPECT_EQ(o->GetURLCount(), 0);
    EXPECT_EQ(o->GetAssetCount(), 0);
    EXPECT_EQ(o->GetDisplayMode(), 1);
    int32_t w = 0, h = 0;
    o->GetMinimumSize(w, h);
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 25);
    for (int32_t index : {-1, 0, 5, 1 << 30})
    {
        EXPECT_EQ(o->GetURL(index), L"");
        EXPECT_EQ(o->GetAssetFileName(index), L"");
    }
    o->SetURL(0, L"x");
    o->SetAssetFileName(0, L"x");
    o->SetUniqueName(L"name");
    o->SetSiteStructure(L"s");
    o->SetRootFolder(L"r");
    o->SetSharedFolder(L"s");
    o->SetStyleSheet(L"s");
    for (const std::wstring& empty : {o->GetBkColor(), o->GetUniqueName(), o->GetTheme(), o->GetBeginOfBodyHTML(),
                                      o->GetBkImage(), o->GetEndOfBodyHTML(), o->GetDocumentReadyScript(), o->GetURL(0)})
        EXPECT_EQ(empty, L"");
    EXPECT_EQ(o->GetHtml(L"first"), o->GetHtml(L"something else"));

    o->SetID(77);
    EXPECT_EQ(o->m_nID, 77);
    RECT r = {1, 2, 300, 400};
    o->Move(&r);
    EXPECT_TRUE(o->m_bPositionSet);
    EXPECT_EQ(o->m_rcPosition.right, 300);
    EXPECT_EQ(o->m_rcPosition.bottom, 400);

    // SetID survives saving and opening the document.
    CArchive stored;
    o->Serialize(stored);
    CPagevaneExtension* reopened = Create();
    CArchive loading(stored.Buffer());
    reopened->Serialize(loading);
    EXPECT_EQ(reopened->m_nID, 77);
    Delete(reopened);
    Delete(o);
    Delete(nullptr);  // does nothing
}

// The DLL shares the host's C runtime and with it the locale the host sets: under a German locale, whose decimal
// point is a comma, the texts keep every number as they are in the "C" locale.
TEST_F(Extension, GeneratedTextsKeepTheirNumbersUnderTheHostsGermanLocale)
{
    CPagevaneExtension* o = Create();
    o->m_nFontSize = 7;
    o->m_nRowsPerPage = -1234567;
    o->m_arrFields.assign(2, L"name|Title|Hint|yes|editbox|yes|40");
    const auto texts = [o] { return std::vector<std::wstring>{o->GetCSS(), o->GetHtml(L""), o->GetHeaderHtml()}; };
    const std::vector<std::wstring> inC = texts();
    ASSERT_NE(setlocale(LC_ALL, "German_Germany.1252"), nullptr);
    // The locale is in force for the C runtime: its own formatting writes a comma.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 0.6);
    const std::vector<std::wstring> inGerman = texts();
    setlocale(LC_ALL, "C");
    EXPECT_STREQ(printed, "0,60");
    EXPECT_EQ(inGerman, inC);
    EXPECT_NE(inGerman[0].find(L"rgba(102,175,233,0.60)"), std::wstring::npos);
    EXPECT_NE(inGerman[0].find(L"font-size: 9.3px;"), std::wstring::npos);
    EXPECT_NE(inGerman[1].find(L"items_per_page = -1234567;"), std::wstring::npos);
    Delete(o);
}

TEST_F(Extension, TextResultsAndArraysAreTheHostsToKeep)
{
    CPagevaneExtension* o = Create();
    o->m_strFilter = std::wstring(5000, L'f');
    o->m_arrFields.assign(300, L"name|Title|Hint|yes|editbox|yes|40");
    // Results made in the DLL, grown and freed here.
    std::vector<std::wstring> results = {o->GetHtml(L""), o->GetHeaderHtml(), o->GetCSS(), o->GetStartofPageHTML()};
    for (std::wstring& s : results)
    {
        s.append(100000, L'x');
        s.shrink_to_fit();
    }
    results.clear();
    // The record grows a buffer made here with the DLL's code; the object then keeps strings read by it.
    CArchive stored;
    o->Serialize(stored);
    EXPECT_GT(stored.Buffer().size(), 300u * 70u);
    std::vector<uint8_t> copy = stored.Buffer();
    Delete(o);
    CPagevaneExtension* back = Create();
    CArchive loading(copy);
    back->Serialize(loading);
    EXPECT_EQ(back->m_arrFields.size(), 300u);
    EXPECT_EQ(back->m_strFilter.size(), 5000u);
    PvStringArray list = {L"host entry"};
    back->SetPublishFolders(list);
    list.clear();
    EXPECT_EQ(back->m_arrPublishFolders, PvStringArray{L"host entry"});
    Delete(back);
}

TEST_F(Extension, ArchiveErrorsReachTheHost)
{
    CPagevaneExtension* o = Create();
    o->m_strServer = L"server";
    CArchive stored;
    o->Serialize(stored);
    const std::vector<uint8_t>& full = stored.Buffer();
    CPagevaneExtension* target = Create();
    // Version, m_nID and "server" take 24 bytes; the cut falls inside the next string's length.
    CArchive cut(std::vector<uint8_t>(full.begin(), full.begin() + 27));
    bool caught = false;
    try
    {
        target->Serialize(cut);
    }
    catch (const CArchiveException& e)
    {
        caught = true;
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_TRUE(caught);
    // What was read before the error stays: version, m_nID and the first string.
    EXPECT_EQ(target->m_strServer, L"server");
    EXPECT_EQ(target->m_strUsername, L"");
    Delete(target);
    Delete(o);
}

} // namespace
