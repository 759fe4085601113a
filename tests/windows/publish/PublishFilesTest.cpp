// The publish-folder lookup, the host lists and the files CopyFiles writes, through the DLL's exports.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "extension/PagevaneExtension.h"
#include "tests/windows/FolderTree.h"

namespace {

using foldertree::Names;

// Objects come from the DLL's CreateExtensionObject, so they go back through its
// DeleteExtensionObject rather than a plain delete, which would run the test program's own
// deallocation on memory it did not allocate.
struct Deleter
{
    void operator()(CPagevaneExtension* object) const { DeleteExtensionObject(object); }
};
typedef std::unique_ptr<CPagevaneExtension, Deleter> Object;

Object NewObject()
{
    return Object(CreateExtensionObject());
}

// The whole file as raw bytes; append takes the length ReadFile reports, so zero bytes inside the
// file survive. A path that cannot be opened as a file, a folder included, gives "(missing)",
// which keeps it apart from an existing empty file, which gives "".
std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The build's own copies of the two files that the DLL carries.
std::wstring Generated(const wchar_t* name)
{
    std::wstring path = TABULON_GENERATED_FILES L"/";
    path += name;
    return path;
}

// Widens char by char without a code page, which is right for plain ASCII. Test names are C++
// identifiers, so that is enough here.
std::wstring Widen(const char* text)
{
    return std::wstring(text, text + strlen(text));
}

// A fresh folder below the temporary folder for each test, removed with everything in it afterwards.
class PublishFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its result with a backslash, so the name can follow directly. The
        // process id keeps two runs at the same time apart, and the test's name keeps the tests of
        // one run apart.
        m_base = std::wstring(temp) + L"tabulon-publish-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 Widen(testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of the same name, and CreateDirectoryW
        // fails on one that exists.
        foldertree::RemoveTree(m_base);
        ASSERT_TRUE(CreateDirectoryW(m_base.c_str(), nullptr));
        m_runtime = ReadBytes(Generated(L"pv.tabulon.php"));
        m_plugin = ReadBytes(Generated(L"alert.min.js"));
        // Without these two checks a missing reference file would compare equal to a missing
        // published file, both being "(missing)", and the tests would pass with nothing written.
        ASSERT_NE(m_runtime, "(missing)");
        ASSERT_NE(m_plugin, "(missing)");
    }
    void TearDown() override { foldertree::RemoveTree(m_base); }

    std::wstring m_base;
    std::string m_runtime;
    std::string m_plugin;
};

TEST(PublishSubFolder, LooksUpTheExtensionInTheList)
{
    struct Case
    {
        PvStringArray list;
        const wchar_t* fileName;
        const wchar_t* expected;
    };
    // The rules the cases pin down: the extension is what follows the last dot after the last
    // separator ("site.min.css" gives css, "folder.js\\file" gives none), it must match an entry's
    // first part as a whole and regardless of case, the second part is the answer, and of several
    // matches the last one wins, so "js|first" loses to "js|second".
    const Case cases[] = {
        {{}, L"x.js", L""},
        {{L"JS|Js"}, L"x.js", L"Js"},
        {{L"js|js"}, L"X.JS", L"js"},
        {{L"css|styles", L"js|scripts"}, L"site.min.css", L"styles"},
        {{L"js|first", L"css|styles", L"js|second"}, L"x.js", L"second"},
        // An entry without "|" that equals the extension matches with an empty subfolder and, being later, wins.
        {{L"js|scripts", L"js"}, L"x.js", L""},
        {{L"js"}, L"x.js", L""},
        {{L"js|a|b"}, L"x.js", L"a"},
        {{L"jsx|a", L"j|b"}, L"x.js", L""},
        {{L"js|a"}, L"noextension", L""},
        {{L"js|a"}, L"folder.js\\file", L""},
        {{L"js|a"}, L"folder.js/file", L""},
        {{L"js|a"}, L"c:\\web.site\\page.js", L"a"},
    };
    for (const Case& c : cases)
    {
        // A new object for each case, because a lookup changes the stored list.
        Object o = NewObject();
        o->SetPublishFolders(c.list);
        EXPECT_EQ(o->GetPublishSubFolder(c.fileName), c.expected) << c.fileName;
    }
}

TEST(PublishSubFolder, ListIsCopiedAndItsExtensionsLoweredByALookup)
{
    Object o = NewObject();
    PvStringArray list = {L"JS|Scripts", L"CSS|Styles|More"};
    o->SetPublishFolders(list);
    list.push_back(L"js|other");
    EXPECT_EQ(o->m_arrPublishFolders.size(), 2u) << "the object keeps a copy, not the host's list";
    EXPECT_EQ(o->GetPublishSubFolder(L"x.js"), L"Scripts");
    // One lookup for a js file lowered the extension of the css entry as well. The text after the
    // first "|" keeps its capitals, third part included, because the subfolder is created and
    // addressed by that name.
    EXPECT_EQ(o->m_arrPublishFolders, (PvStringArray{L"js|Scripts", L"css|Styles|More"}));
    // Every later lookup (the script block's, CopyFiles') finds the folder under the same name.
    EXPECT_EQ(o->GetPublishSubFolder(L"x.js"), L"Scripts");
    EXPECT_EQ(o->GetPublishSubFolder(L"x.CSS"), L"Styles");
    // A second call replaces the stored list; the js and css entries are gone.
    o->SetPublishFolders({L"a|b"});
    EXPECT_EQ(o->m_arrPublishFolders, PvStringArray{L"a|b"});
}

TEST(HostLists, ScriptsAndFontsAreAddedOnce)
{
    Object o = NewObject();
    PvStringArray scripts = {L"other.js"};
    o->IncludeResource(scripts);
    // The second call finds both names already in the host's list and adds nothing, so the list
    // stays at three entries, with the host's own script still first.
    o->IncludeResource(scripts);
    EXPECT_EQ(scripts, (PvStringArray{L"other.js", L"jquery-1.11.1.min.js", L"util.min.js"}));

    PvStringArray fonts = {L"Verdana", L"Arial"};
    o->IncludeFonts(fonts);
    // The object's initial font is already in this list, so nothing is added.
    EXPECT_EQ(fonts, (PvStringArray{L"Verdana", L"Arial"}));
    o->m_strFontName = L"arial";
    o->IncludeFonts(fonts);
    EXPECT_EQ(fonts, (PvStringArray{L"Verdana", L"Arial", L"arial"})) << "the comparison is case-sensitive";
    // An empty font name is treated like any other: the first call appends it as a fourth entry
    // and the second finds it there.
    o->m_strFontName = L"";
    o->IncludeFonts(fonts);
    o->IncludeFonts(fonts);
    EXPECT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts.back(), L"");
    EXPECT_EQ(o->GetDocumentReadyScript(), L"");
}

TEST_F(PublishFolder, FlatSiteGetsBothFilesByteForByte)
{
    Object o = NewObject();
    const std::wstring site = m_base + L"\\flat\\";
    ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
    // With no publish folders set the lookup gives an empty subfolder, so nothing is created and
    // both files land in the site folder itself.
    EXPECT_EQ(o->PrepareImagesFolder(site, L"x.js"), L"");
    EXPECT_TRUE(o->CopyFiles(site, L"unused"));
    EXPECT_EQ(Names(site), (std::vector<std::wstring>{L"alert.min.js", L"pv.tabulon.php"}));
    EXPECT_EQ(ReadBytes(site + L"pv.tabulon.php"), m_runtime);
    EXPECT_EQ(ReadBytes(site + L"alert.min.js"), m_plugin);
    // The runtime script is carried as UTF-8 with a byte order mark and CR LF line ends.
    EXPECT_EQ(m_runtime.substr(0, 3), "\xEF\xBB\xBF");
    // Keeps the position of the first LF without a CR before it, so a failure prints where it is.
    // The test for i == 0 comes first because there is no character before the first one.
    size_t bareLf = std::string::npos;
    for (size_t i = 0; i < m_runtime.size() && bareLf == std::string::npos; ++i)
        if (m_runtime[i] == '\n' && (i == 0 || m_runtime[i - 1] != '\r'))
            bareLf = i;
    EXPECT_EQ(bareLf, std::string::npos) << "a bare LF";
}

TEST_F(PublishFolder, ScriptFolderIsCreatedWithOrWithoutTrailingSeparators)
{
    // The endings are one, no and three backslashes. Their lengths name the folders site1, site0
    // and site3, so the rounds do not share a folder.
    for (const wchar_t* ending : {L"\\", L"", L"\\\\\\"})
    {
        Object o = NewObject();
        o->SetPublishFolders({L"Js|JS"});
        const std::wstring site = m_base + L"\\site" + std::to_wstring(wcslen(ending));
        ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
        // The returned subfolder carries its own trailing backslash, so a file name can be
        // appended directly. This call comes before CopyFiles, which must then cope with a JS
        // folder that is already there.
        EXPECT_EQ(o->PrepareImagesFolder(site + ending, L"x.js"), L"JS\\") << ending;
        EXPECT_TRUE(o->CopyFiles(site + ending, L""));
        EXPECT_EQ(Names(site), (std::vector<std::wstring>{L"JS", L"pv.tabulon.php"})) << ending;
        EXPECT_EQ(Names(site + L"\\JS"), std::vector<std::wstring>{L"alert.min.js"}) << ending;
        EXPECT_EQ(ReadBytes(site + L"\\pv.tabulon.php"), m_runtime);
        EXPECT_EQ(ReadBytes(site + L"\\JS\\alert.min.js"), m_plugin);
    }
    // Nothing beside the sites: without a trailing separator the subfolder is not made as "site0js".
    EXPECT_EQ(Names(m_base), (std::vector<std::wstring>{L"site0", L"site1", L"site3"}));
}

TEST_F(PublishFolder, NestedScriptFolderIsCreatedAlongItsPath)
{
    Object o = NewObject();
    o->SetPublishFolders({L"js|assets\\js"});
    const std::wstring site = m_base + L"\\site\\";
    ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
    // The list names two levels and neither exists yet, so CopyFiles has to create assets before
    // assets\\js.
    EXPECT_TRUE(o->CopyFiles(site, L""));
    EXPECT_EQ(ReadBytes(site + L"assets\\js\\alert.min.js"), m_plugin);
}

TEST_F(PublishFolder, AFolderThatDoesNotExistYetIsMadeForBothFiles)
{
    Object o = NewObject();
    o->SetPublishFolders({L"js|js"});
    // Both new and new\\site are missing, and the test leaves them so: CopyFiles must create the
    // parents too, not just the last folder.
    const std::wstring site = m_base + L"\\new\\site\\";
    EXPECT_TRUE(o->CopyFiles(site, L""));
    EXPECT_EQ(ReadBytes(site + L"pv.tabulon.php"), m_runtime);
    EXPECT_EQ(ReadBytes(site + L"js\\alert.min.js"), m_plugin);
}

TEST_F(PublishFolder, FolderNamesKeepTheirCapitals)
{
    Object o = NewObject();
    o->SetPublishFolders({L"js|Scripts"});
    const std::wstring site = m_base + L"\\My Site";
    ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
    EXPECT_TRUE(o->CopyFiles(site, L""));
    EXPECT_EQ(Names(m_base), std::vector<std::wstring>{L"My Site"});
    // The subfolder is made as the list names it, the name the script block's address uses; the host's folder
    // is used as given.
    EXPECT_EQ(Names(site), (std::vector<std::wstring>{L"Scripts", L"pv.tabulon.php"}));
    EXPECT_EQ(Names(site + L"\\Scripts"), std::vector<std::wstring>{L"alert.min.js"});
    EXPECT_EQ(ReadBytes(site + L"\\Scripts\\alert.min.js"), m_plugin);
    EXPECT_NE(o->GetHeaderHtml().find(L"src=\"Scripts/alert.min.js\""), std::wstring::npos);
}

TEST_F(PublishFolder, AFileThatCannotBeWrittenLeavesTheOtherAndFails)
{
    // The plug-in's folder is taken by a file of that name, so the plug-in cannot be written.
    {
        Object o = NewObject();
        o->SetPublishFolders({L"js|js"});
        const std::wstring site = m_base + L"\\noscripts\\";
        ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
        // The handle is closed before CopyFiles runs. It was opened without sharing, so while open
        // it would block access by itself, and the failure would no longer come from a file
        // standing where the folder should be.
        HANDLE blocker = CreateFileW((site + L"js").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
        CloseHandle(blocker);
        EXPECT_FALSE(o->CopyFiles(site, L""));
        EXPECT_EQ(ReadBytes(site + L"pv.tabulon.php"), m_runtime);
        // An empty string means the file still exists with no content; had it been deleted or
        // turned into a folder, ReadBytes would give "(missing)".
        EXPECT_EQ(ReadBytes(site + L"js"), "") << "the file in the way is left alone";
    }
    // The runtime script's name is taken by a folder, so the script cannot be written.
    {
        Object o = NewObject();
        const std::wstring site = m_base + L"\\noruntime\\";
        ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
        // A folder cannot be opened for writing as a file, so the script fails while the plug-in,
        // which has no subfolder here, is still written beside it.
        ASSERT_TRUE(CreateDirectoryW((site + L"pv.tabulon.php").c_str(), nullptr));
        EXPECT_FALSE(o->CopyFiles(site, L""));
        EXPECT_EQ(ReadBytes(site + L"alert.min.js"), m_plugin);
    }
    // A folder that does not exist and cannot be made (its parent is a file): nothing is written.
    {
        Object o = NewObject();
        HANDLE parent = CreateFileW((m_base + L"\\file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(parent, INVALID_HANDLE_VALUE);
        CloseHandle(parent);
        EXPECT_FALSE(o->CopyFiles(m_base + L"\\file\\site\\", L""));
        EXPECT_FALSE(Exists(m_base + L"\\file\\site"));
    }
}

TEST_F(PublishFolder, AnExistingFileIsReplaced)
{
    Object o = NewObject();
    const std::wstring site = m_base + L"\\again\\";
    ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
    HANDLE old = CreateFileW((site + L"alert.min.js").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(old, "a much longer old content that must not survive in any part of the new file................", 90, &written, nullptr);
    CloseHandle(old);
    EXPECT_TRUE(o->CopyFiles(site, L""));
    // The comparison covers the full length, so bytes of the old file left behind the new end
    // would fail it too.
    EXPECT_EQ(ReadBytes(site + L"alert.min.js"), m_plugin);
}

} // namespace

namespace {

// Stores the language of the first match and returns FALSE to stop the enumeration. The result
// goes into an int rather than a WORD, so the caller's -1 can mean "none found"; 0 is a valid
// language.
BOOL CALLBACK TakeLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found)
{
    *reinterpret_cast<int*>(found) = language;
    return FALSE;
}

} // namespace

TEST_F(PublishFolder, AMissingResourceIsAFileNotWritten)
{
    // A copy of the DLL that carries the plug-in but not the runtime script, loaded beside the real one: its
    // objects cannot write the script, and CopyFiles must not count it as written.
    const HMODULE real = GetModuleHandleW(L"Tabulon.upvx");
    wchar_t path[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(real, path, MAX_PATH), 0u);
    const std::wstring copy = m_base + L"\\WithoutRuntime.upvx";
    ASSERT_TRUE(CopyFileW(path, copy.c_str(), TRUE));
    int language = -1;
    // A resource is stored under its type, name and language, so the language is looked up here to
    // put the plug-in back under the same three. Mind the argument order: this call and
    // UpdateResourceW take the type first, FindResourceW takes the name first.
    EnumResourceLanguagesW(real, L"JS", L"ALERT.MIN.JS", TakeLanguage, reinterpret_cast<LONG_PTR>(&language));
    HRSRC plugin = FindResourceW(real, L"ALERT.MIN.JS", L"JS");
    ASSERT_TRUE(language >= 0 && plugin != nullptr) << "the DLL carries the plug-in";
    // Every resource of the copy is dropped and the plug-in alone put back.
    HANDLE update = BeginUpdateResourceW(copy.c_str(), TRUE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceW(update, L"JS", L"ALERT.MIN.JS", static_cast<WORD>(language),
                                LockResource(LoadResource(real, plugin)), SizeofResource(real, plugin)));
    // FALSE writes the collected changes to the file; until then the copy on disk is unchanged, so
    // it must not be loaded earlier.
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));

    HMODULE stripped = LoadLibraryW(copy.c_str());
    ASSERT_NE(stripped, nullptr);
    // The functions are fetched from the copy by handle. Calling CreateExtensionObject directly
    // would give an object of the real DLL, which carries both files.
    const auto create = reinterpret_cast<PFN_CreateExtensionObject>(
        reinterpret_cast<void*>(GetProcAddress(stripped, "CreateExtensionObject")));
    const auto destroy = reinterpret_cast<PFN_DeleteExtensionObject>(
        reinterpret_cast<void*>(GetProcAddress(stripped, "DeleteExtensionObject")));
    ASSERT_TRUE(create && destroy);
    // A raw pointer instead of Object, whose deleter would hand this object to the real DLL. It
    // must be destroyed by the module that created it.
    CPagevaneExtension* object = create();
    const std::wstring site = m_base + L"\\site\\";
    EXPECT_FALSE(object->CopyFiles(site, L""));
    EXPECT_EQ(Names(site), std::vector<std::wstring>{L"alert.min.js"}) << "the plug-in is still written";
    EXPECT_EQ(ReadBytes(site + L"alert.min.js"), m_plugin);
    // The order matters: the object's code lives in the copy, so it goes before the library is
    // freed, and the library must be freed before TearDown, since Windows does not delete a DLL
    // file that is still loaded.
    destroy(object);
    FreeLibrary(stripped);

    // The real DLL's object writes both.
    Object whole = NewObject();
    EXPECT_TRUE(whole->CopyFiles(site, L""));
    EXPECT_EQ(Names(site), (std::vector<std::wstring>{L"alert.min.js", L"pv.tabulon.php"}));
}
