// pagevane.exe's commands as a user runs them: output, exit codes, clear errors, and no half-written document.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/StringUtil.h"
#include "tests/windows/FolderTree.h"

namespace {

using foldertree::Names;
using foldertree::RemoveTree;

// Runs pagevane.exe as a child process and checks its exit code, output, error text and the files
// it leaves. A typical test writes a settings text, imports it into a document and reads that back
// with settings, emit or publish; kEverySetting is both the input and the expected output of such
// a round trip. The steps hand data on through files with fixed names in the temp folder, so the
// runs must follow one another: two at once would write the same files. Leftovers of an earlier
// run are overwritten or removed before they could affect a result.
struct Result
{
    DWORD exitCode = 0;
    std::string out;
    std::string err;
};

// Reads until the pipe breaks, which happens when the last handle to its write end is closed. The
// caller must have closed its own copy before, or this never returns.
std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    return text;
}

// Runs pagevane.exe from this program's folder; stderr goes to a file so that neither pipe can block the other.
Result Pagevane(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
    // Both ends were created inheritable; the child needs just the write end, so the read end is
    // taken out again.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring errPath = std::wstring(temp) + L"pagevane-test-stderr.txt";
    // CREATE_ALWAYS empties the file of the run before, so the error text read later belongs to
    // this run alone.
    HANDLE errFile = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = outWrite;
    si.hStdError = errFile;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it has to be a buffer of our own and not
    // a literal. With no application name given, the program is looked for first in the folder of
    // the running one.
    std::wstring command = L"pagevane.exe " + arguments;
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    // The child has its own copies by now. Keeping outWrite open here would leave ReadAll waiting
    // for an end that cannot come.
    CloseHandle(outWrite);
    CloseHandle(errFile);
    Result r;
    // Read before waiting: a child that prints more than the pipe holds stops until someone reads,
    // and waiting for its exit first would hang both.
    r.out = ReadAll(outRead);
    CloseHandle(outRead);
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Valid after the wait; while the process runs this would give STILL_ACTIVE.
    GetExitCodeProcess(pi.hProcess, &r.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // The child has ended, so its error file is complete.
    std::ifstream err(errPath.c_str(), std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
}

// Builds a path and creates nothing. The name may hold a folder of its own, as
// "no-such-folder\doc.pvd" does for a target whose folder is missing.
std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"pagevane-test-" + name;
}

// Binary mode keeps line ends as given, which the tests with CR LF and with raw document bytes
// need. The file is closed on return, so a command can open it straight away.
void WriteText(const std::wstring& path, const std::string& text)
{
    std::ofstream f(path.c_str(), std::ios::binary);
    f << text;
}

// Gives an empty string for a file that cannot be opened, so a check for a size other than 0
// covers a missing file too.
std::string ReadText(const std::wstring& path)
{
    std::ifstream f(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// True for a folder as well as for a file.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Keeps a path with spaces, such as a temp folder under a user's name, one argument.
std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

// Every archived member with a value other than its default, in record order, as `settings` prints them.
const char kEverySetting[] =
    "m_nID=12\n"
    "m_strServer=db.example\nm_strUsername=shop\nm_strPassword=s\xC3\xA9\x63ret=1\nm_strDatabase=store\n"
    "m_strTable=items\nm_strPrimaryKey=item_id\n"
    "m_arrFields=item_id|ID|||editbox|yes|\n"
    "m_arrFields=name|Name|The name|yes|editbox|yes|80\n"
    "m_arrFields=state|State||no|combobox|yes|new,used=Used\n"
    "m_arrFields=emoji|\xF0\x9F\x98\x80|||textarea|no|\n"
    "m_strFontName=MS Sans Serif\nm_nFontSize=12\n"
    "m_crHeader=#010203\nm_crHeaderText=#040506\nm_crRow=#070809\nm_crRowAlternate=#0A0B0C\nm_crBorder=#0D0E0F\n"
    "m_crText=#101112\nm_crRequired=#131415\nm_crFocus=#FEFEFE\n"
    "m_nCellPadding=3\nm_nSpare1=-1\nm_nRowsPerPage=-25\nm_nTextareaHeight=150\nm_nSpare2=2147483647\n"
    "m_strLabelAddRecord=New\nm_strLabelResetSearch=Clear\nm_strLabelSearch=Find\nm_strLabelCancel=Back\n"
    "m_strLabelSave=Store\nm_strLabelSaved=Stored\nm_strLabelDelete=Remove\nm_strLabelDeleted=Removed\n"
    "m_strLabelEdit=\nm_strLabelPrevious=<\nm_strLabelNext=>\nm_strLabelNoResults=Nothing\n"
    "m_strLabelValidationError=Fill in => \n"
    "m_strFilter=\"`state` = 'new'\"\nm_strLabelOk=Go\nm_bBorderedTable=0\nm_strLabelConfirmDelete=Sure?\n"
    "m_crButtonBackground=#161718\nm_crButtonText=#191A1B\nm_crButtonBorder=0x01ABCDEF\n"
    "m_nButtonBorderWidth=0\nm_nButtonBorderRadius=9\nm_nButtonPaddingH=8\nm_nButtonPaddingV=-2147483648\n"
    "m_crButtonUpdateBackground=#1C1D1E\nm_crButtonUpdateBorder=#1F2021\nm_crButtonDeleteBackground=#222324\n"
    "m_crButtonDeleteBorder=#252627\nm_crEditorBackground=#28292A\nm_crEditorText=#2B2C2D\nm_crEditorBorder=#2E2F30\n"
    "m_nEditorBorderWidth=2\nm_nEditorBorderRadius=0\nm_nEditorPaddingH=5\nm_nEditorPaddingV=7\n"
    "m_bAllowAdd=0\nm_bAllowEdit=1\nm_bAllowDelete=0\nm_arrReadOnlyFields=name\nm_arrReadOnlyFields=state\n"
    "m_strChangeCondition=!empty($_SESSION['staff'])\nm_strRowCondition=\"`owner` = \" . (int)$_SESSION['uid']\n"
    "m_strLanguage=ar\nm_arrTexts=close=\xD8\xA5\xD8\xBA\xD9\x84\xD8\xA7\xD9\x82\nm_arrTexts=yes=\n"
    "m_arrLookups=state\tstates\tcode\tname\nm_arrLookups=owner\tpeople\tid\t\xC3\xA9\n"
    "m_bForeignKeyLookups=1\nm_bAllowExport=1\nm_bExportBom=0\nm_bSearchAllColumns=1\nm_bSearchChoices=1\n"
    "m_bSearchRanges=1\nm_bPageSizeChoice=1\nm_bBulkDelete=1\nm_nUndoSeconds=60\nm_bPhoneCards=1\n"
    "m_bOptionTexts=0\n";
// The same without the settings of record version 101, which then print at their defaults; its option "used=Used"
// is a value of its own, as in a document of an object from before "value=Text".
const std::string kFirstLayout = std::string(kEverySetting).substr(0, std::string(kEverySetting).find("m_bAllowAdd="));
// What settings prints after kFirstLayout for a version-100 document. The arrays of read-only
// fields, texts and lookups have no line because an empty array prints none. The option texts are
// 0 here, while a new object has 1.
const char kAccessDefaults[] = "m_bAllowAdd=1\nm_bAllowEdit=1\nm_bAllowDelete=1\nm_strChangeCondition=\nm_strRowCondition=\n"
                               "m_strLanguage=en\n"
                               "m_bForeignKeyLookups=0\nm_bAllowExport=0\nm_bExportBom=1\nm_bSearchAllColumns=0\n"
                               "m_bSearchChoices=0\nm_bSearchRanges=0\nm_bPageSizeChoice=0\nm_bBulkDelete=0\n"
                               "m_nUndoSeconds=0\nm_bPhoneCards=0\nm_bOptionTexts=0\n";

TEST(HostCommands, InfoShowsWhatTheExportsAndTheObjectSay)
{
    const Result r = Pagevane(L"info");
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    // The whole output is compared, so an added or reordered line fails too.
    EXPECT_EQ(r.out, "caption: Tabulon\n"
                     "description: Create, Read, Update and Delete records from an existing MySQL table.\n"
                     "interface version: 9\n"
                     "toolbar bitmap: 16 x 16, 24 bits per pixel\n");
}

TEST(HostCommands, ImportThenSettingsGivesBackEverySetting)
{
    const std::wstring settings = TempFile(L"every.txt"), doc = TempFile(L"every.pvd");
    // The byte order mark, the comment, the blank line and the CR LF ends must be accepted on
    // input and must not come back, as the output is compared with kEverySetting alone.
    WriteText(settings, std::string("\xEF\xBB\xBF# every setting\r\n\r\n") + kEverySetting);
    Result r = Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc));
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    r = Pagevane(L"settings " + Quoted(doc));
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    // Equality covers the order of the record, the entries of repeated names, both ends of the
    // 32-bit range and values that themselves contain an equals sign, such as "yes=".
    EXPECT_EQ(r.out, kEverySetting);
}

TEST(HostCommands, UnnamedMembersKeepTheirDefaults)
{
    const std::wstring settings = TempFile(L"few.txt"), doc = TempFile(L"few.pvd");
    WriteText(settings, "m_strTable=t\n");
    ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc)).exitCode, 0u);
    const Result r = Pagevane(L"settings " + Quoted(doc));
    EXPECT_NE(r.out.find("m_nID=1\n"), std::string::npos);
    // Searching for neighbouring lines together also shows that the empty m_arrFields prints
    // nothing between the primary key and the font.
    EXPECT_NE(r.out.find("m_strTable=t\nm_strPrimaryKey=\nm_strFontName=Arial\nm_nFontSize=8\n"), std::string::npos);
    EXPECT_NE(r.out.find("m_crFocus=#66AFE9\n"), std::string::npos);
    EXPECT_NE(r.out.find("m_strLabelValidationError=Please complete required fields => \n"), std::string::npos);
}

TEST(HostCommands, BadInputGivesAClearErrorAndWritesNothing)
{
    const std::wstring doc = TempFile(L"bad.pvd"), settings = TempFile(L"bad.txt"), good = TempFile(L"good.pvd");
    WriteText(settings, "m_strTable=kept\n");
    ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(good)).exitCode, 0u);
    // Taken before the failing imports, as the bytes the existing document must still have after
    // each of them.
    const std::string goodBytes = ReadText(good);

    struct Case
    {
        const char* settings;
        const char* message;
    };
    const Case cases[] = {
        {"m_strColour=1\n", "settings line 1: unknown setting 'm_strColour'"},
        {"\nm_nFontSize=12a\n", "settings line 2: m_nFontSize needs a whole number"},
        {"m_nFontSize=2147483648\n", "m_nFontSize needs a whole number"},
        {"m_nFontSize=\n", "m_nFontSize needs a whole number"},
        {"m_crHeader=#12345\n", "m_crHeader needs a colour"},
        {"m_crHeader=red\n", "m_crHeader needs a colour"},
        {"m_crHeader=0x1234567\n", "m_crHeader needs a colour"},
        {"just text\n", "settings line 1: expected name=value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        WriteText(settings, c.settings);
        // A document left by an earlier run would make the check that none was written fail for
        // the wrong reason.
        DeleteFileW(doc.c_str());
        Result r = Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc));
        EXPECT_EQ(r.exitCode, 1u);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(doc));
        // An existing document is left as it was.
        r = Pagevane(L"import " + Quoted(settings) + L" " + Quoted(good));
        EXPECT_EQ(r.exitCode, 1u);
        EXPECT_EQ(ReadText(good), goodBytes);
    }

    Result r = Pagevane(L"import " + Quoted(TempFile(L"missing.txt")) + L" " + Quoted(doc));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
    // The loop left a faulty text in this file. It has to be valid again so that the missing
    // target folder is the one thing wrong.
    WriteText(settings, "m_strTable=kept\n");
    r = Pagevane(L"import " + Quoted(settings) + L" " + Quoted(TempFile(L"no-such-folder\\doc.pvd")));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
    r = Pagevane(L"settings");
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("usage: pagevane settings DOC"), std::string::npos) << r.err;
    r = Pagevane(L"frobnicate");
    // An unknown command ends with 2; a known one that fails or lacks its arguments ends with 1.
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_NE(r.err.find("unknown command 'frobnicate'"), std::string::npos) << r.err;
}

TEST(HostCommands, ABrokenDocumentIsReportedNotTrusted)
{
    const std::wstring settings = TempFile(L"doc.txt"), doc = TempFile(L"doc.pvd"), broken = TempFile(L"broken.pvd");
    WriteText(settings, kEverySetting);
    ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc)).exitCode, 0u);
    const std::string bytes = ReadText(doc);
    // Cut in the header, in the object's rectangle, in a string, in the fields array and just before the end.
    for (size_t cut : {size_t(2), size_t(10), size_t(40), size_t(200), size_t(400), bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        // Keeps the first bytes up to the cut; the last case loses a single byte.
        WriteText(broken, bytes.substr(0, cut));
        const Result r = Pagevane(L"settings " + Quoted(broken));
        EXPECT_EQ(r.exitCode, 1u);
        // Settings that could be read before the cut must not be printed either: a script would
        // take them for the whole document.
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    }
    // The opposite of a cut: the document is complete and one byte too long, which the message
    // counts.
    WriteText(broken, bytes + "x");
    Result r = Pagevane(L"settings " + Quoted(broken));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("1 bytes follow the last object"), std::string::npos) << r.err;
    WriteText(broken, "not a document at all");
    r = Pagevane(L"settings " + Quoted(broken));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("is not a Pagevane document"), std::string::npos) << r.err;
}

TEST(HostCommands, RecordVersionsAcrossTheHost)
{
    const std::wstring first = TempFile(L"v100.txt"), every = TempFile(L"v104.txt");
    const std::wstring doc100 = TempFile(L"v100.pvd"), docEvery = TempFile(L"v104.pvd"), docNewer = TempFile(L"v105.pvd");
    // A new object has m_bOptionTexts=1, and a document that keeps it is saved as version 104, as
    // texts.txt shows below. The 0 is what lets this one be a version-100 record.
    WriteText(first, kFirstLayout + "m_bOptionTexts=0\n");
    WriteText(every, kEverySetting);
    ASSERT_EQ(Pagevane(L"import " + Quoted(first) + L" " + Quoted(doc100)).exitCode, 0u);
    ASSERT_EQ(Pagevane(L"import " + Quoted(every) + L" " + Quoted(docEvery)).exitCode, 0u);
    const std::string bytes100 = ReadText(doc100), bytesEvery = ReadText(docEvery);
    // The host's header and the object's place take 32 bytes; the record's version follows.
    const size_t version = 32;
    // Guards the substr calls below, which throw when the start lies behind the end.
    ASSERT_GT(bytes100.size(), version + 4);
    // The version is a 32-bit number with its low byte first: 'd' is 100 and 'h' is 104. The
    // explicit length of 4 is needed because a string made from the literal alone would stop at
    // the first zero byte.
    EXPECT_EQ(bytes100.substr(version, 4), std::string("d\0\0\0", 4)) << "no new setting: a version-100 record";
    EXPECT_EQ(bytesEvery.substr(version, 4), std::string("h\0\0\0", 4));
    // Version 104 is the first layout byte for byte, then the settings of 101 to 104.
    std::string asFirst = bytesEvery.substr(0, bytes100.size());
    // The version is the one byte expected to differ in the shared part, so it is set to 100
    // before the comparison.
    asFirst[version] = 'd';
    EXPECT_EQ(asFirst, bytes100);

    Result r = Pagevane(L"settings " + Quoted(doc100));
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, kFirstLayout + kAccessDefaults);
    r = Pagevane(L"settings " + Quoted(docEvery));
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, kEverySetting);
    // Both read "used=Used" as a value of its own: the page code tells the runtime so.
    const std::string plainOptions = "$tabledit->option_texts = false;\r\n";
    for (const std::wstring* doc : {&doc100, &docEvery})
    {
        r = Pagevane(L"emit " + Quoted(*doc) + L" body");
        ASSERT_EQ(r.exitCode, 0u) << r.err;
        EXPECT_NE(r.out.find("'options' => ['new','used=Used']],"), std::string::npos) << r.out;
        // Pins the place of the option line too: straight after the end of the fields and before
        // items_per_page.
        EXPECT_NE(r.out.find("]];\r\n" + plainOptions + "$tabledit->items_per_page"), std::string::npos) << r.out;
    }
    // A new object's document reads it as "value=Text", and says nothing.
    const std::wstring texts = TempFile(L"texts.txt"), docTexts = TempFile(L"texts.pvd");
    WriteText(texts, "m_arrFields=state|State||no|combobox|yes|new,used=Used\n");
    ASSERT_EQ(Pagevane(L"import " + Quoted(texts) + L" " + Quoted(docTexts)).exitCode, 0u);
    EXPECT_EQ(ReadText(docTexts).substr(version, 4), std::string("h\0\0\0", 4));
    r = Pagevane(L"settings " + Quoted(docTexts));
    EXPECT_NE(r.out.find("\nm_bOptionTexts=1\n"), std::string::npos) << r.out;
    r = Pagevane(L"emit " + Quoted(docTexts) + L" body");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    // Here items_per_page follows the fields directly, which proves that the option line is
    // absent.
    EXPECT_NE(r.out.find("'options' => ['new','used=Used']]];\r\n$tabledit->items_per_page"), std::string::npos) << r.out;

    std::string bytesNewer = bytesEvery;
    // 'i' is 105, one more than the version this object writes; the rest of the record stays as it
    // was.
    bytesNewer[version] = 'i';
    WriteText(docNewer, bytesNewer);
    r = Pagevane(L"settings " + Quoted(docNewer));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("cannot be opened: the object's settings were saved by a newer Tabulon"), std::string::npos) << r.err;
    // A newer document is intact, so the user must not be told that it is damaged.
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(docNewer), bytesNewer) << "a refused document is left as it was";
}

TEST(HostCommands, PublishThatCannotWriteAFileNamesItAndFails)
{
    const std::wstring settings = TempFile(L"publish.txt"), doc = TempFile(L"publish.pvd"), site = TempFile(L"blocked-site");
    WriteText(settings, "m_strTable=t\n");
    ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc)).exitCode, 0u);
    // Clears what an earlier run left; CreateDirectoryW fails on a folder that exists.
    RemoveTree(site);
    ASSERT_TRUE(CreateDirectoryW(site.c_str(), nullptr));
    // A folder in the way of the runtime script: the page would fail on its require_once.
    ASSERT_TRUE(CreateDirectoryW((site + L"\\pv.tabulon.php").c_str(), nullptr));
    // The bar in js|js reaches the program as it is, because CreateProcessW starts it without a
    // command shell that would read it as a pipe.
    Result r = Pagevane(L"publish " + Quoted(doc) + L" " + Quoted(site) + L" --folders js|js");
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("not every file of Tabulon1 could be written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the page needs pv.tabulon.php, missing"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("alert.min.js"), std::string::npos) << "only what is missing is named: " << r.err;
    // Everything else is still published.
    EXPECT_EQ(Names(site), (std::vector<std::wstring>{L"index.php", L"js", L"pv.tabulon.php"}));
    // The scripts arrive although the runtime script could not be written: one failure does not
    // end the publishing.
    EXPECT_EQ(Names(site + L"\\js"), (std::vector<std::wstring>{L"alert.min.js", L"jquery-1.11.1.min.js", L"util.min.js"}));

    // With the way clear the same publish succeeds and says nothing.
    ASSERT_TRUE(RemoveDirectoryW((site + L"\\pv.tabulon.php").c_str()));
    // RemoveDirectoryW succeeds on an empty folder only, so the failed publish had put nothing
    // into the one in its way.
    r = Pagevane(L"publish " + Quoted(doc) + L" " + Quoted(site) + L" --folders js|js");
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(ReadText(site + L"\\pv.tabulon.php").size(), 0u);
    RemoveTree(site);
}

TEST(HostCommands, PublishFolderWithCapitalsIsTheFolderOfTheFilesAndOfTheAddresses)
{
    const std::wstring settings = TempFile(L"capitals.txt"), doc = TempFile(L"capitals.pvd"), site = TempFile(L"capitals-site");
    WriteText(settings, "m_strTable=t\n");
    ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc)).exitCode, 0u);
    RemoveTree(site);
    const Result r = Pagevane(L"publish " + Quoted(doc) + L" " + Quoted(site) + L" --folders JS|JS");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(Names(site), (std::vector<std::wstring>{L"JS", L"index.php", L"pv.tabulon.php"}));
    // Windows would find the folder as js or JS, so opening a file in it proves nothing about the
    // capitals; the listed names do.
    EXPECT_EQ(Names(site + L"\\JS"), (std::vector<std::wstring>{L"alert.min.js", L"jquery-1.11.1.min.js", L"util.min.js"}));
    const std::string page = ReadText(site + L"\\index.php");
    // A web server may tell capitals from small letters, so the addresses in the page must spell
    // the folder as it was created.
    for (const char* address : {"src=\"JS/jquery-1.11.1.min.js\"", "src=\"JS/util.min.js\"", "src=\"JS/alert.min.js\""})
        EXPECT_NE(page.find(address), std::string::npos) << address;
    RemoveTree(site);
}

TEST(HostCommands, PublishWritesThePagesLanguageAndItsDirection)
{
    const std::wstring settings = TempFile(L"language.txt"), doc = TempFile(L"language.pvd"), site = TempFile(L"language-site");
    const struct
    {
        // The settings to import, then the html tag and the object's own element that index.php
        // must contain.
        const char* settings;
        const char* html;
        const char* element;
    } cases[] = {
        {"m_strTable=t\n", "<html lang=\"en\">\r\n", "<div id=\"Tabulon1\">\r\n"},
        {"m_strTable=t\nm_strLanguage=de\n", "<html lang=\"de\">\r\n", "<div id=\"Tabulon1\" lang=\"de\" dir=\"ltr\">\r\n"},
        {"m_strTable=t\nm_strLanguage=ar\n", "<html lang=\"ar\" dir=\"rtl\">\r\n",
         "<div id=\"Tabulon1\" lang=\"ar\" dir=\"rtl\">\r\n"},
        // A tag that is none of the bundled languages publishes as English, so no attribute carries it unquoted.
        {"m_strTable=t\nm_strLanguage=x\" onload=\"alert(1)\n", "<html lang=\"en\">\r\n", "<div id=\"Tabulon1\">\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        WriteText(settings, c.settings);
        ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc)).exitCode, 0u);
        // Removes the page of the case before, so that a publish that writes nothing cannot pass
        // with it.
        RemoveTree(site);
        const Result r = Pagevane(L"publish " + Quoted(doc) + L" " + Quoted(site));
        ASSERT_EQ(r.exitCode, 0u) << r.err;
        const std::string page = ReadText(site + L"\\index.php");
        EXPECT_NE(page.find(c.html), std::string::npos) << page.substr(0, 400);
        EXPECT_NE(page.find(c.element), std::string::npos);
        EXPECT_EQ(page.find("alert(1)"), std::string::npos);
        // The mirrored rules come with a language written right to left only.
        EXPECT_EQ(page.find("margin-right: -1px;") != std::string::npos, std::string(c.html).find("rtl") != std::string::npos);
    }
    RemoveTree(site);
}

// Objects of different languages on one page: each element says its own language and direction, on a page
// that says the language an element without them speaks (English); objects of one language share the page's.
TEST(HostCommands, ObjectsOfDifferentLanguagesEachSayTheirOwn)
{
    const std::wstring site = TempFile(L"languages-site"), doc = TempFile(L"languages.pvd");
    // The path of the settings file for each language, so a case can name the same one twice, as
    // "ar" and "ar" does.
    std::map<std::string, std::wstring> files;
    for (const char* language : {"en", "de", "ar"})
    {
        files[language] = TempFile((L"language-" + pv::FromUtf8(language) + L".txt").c_str());
        WriteText(files[language], std::string("m_strTable=t\nm_strLanguage=") + language + "\n");
    }
    // The %d takes the object's number on the page. The leading line break makes sure that the
    // element starts a line.
    const char* const en = "\r\n<div id=\"Tabulon%d\">\r\n";
    const char* const de = "\r\n<div id=\"Tabulon%d\" lang=\"de\" dir=\"ltr\">\r\n";
    const char* const ar = "\r\n<div id=\"Tabulon%d\" lang=\"ar\" dir=\"rtl\">\r\n";
    // The languages of the objects in page order, the html tag expected for the page, and one
    // element pattern for each object in the same order.
    const struct
    {
        std::vector<const char*> languages;
        const char* html;
        std::vector<const char*> elements;
    } cases[] = {
        {{"de", "en"}, "<html lang=\"en\">\r\n", {de, en}},
        {{"ar", "de", "en"}, "<html lang=\"en\">\r\n", {ar, de, en}},
        {{"ar", "ar"}, "<html lang=\"ar\" dir=\"rtl\">\r\n", {ar, ar}},
        {{"en", "en"}, "<html lang=\"en\">\r\n", {en, en}},
    };
    for (const auto& c : cases)
    {
        // import takes several settings files before the document and makes one object of each.
        // For ar, de and en the command names three files, which become Tabulon1, Tabulon2 and
        // Tabulon3.
        std::wstring command = L"import";
        for (const char* language : c.languages)
            command += L" " + Quoted(files[language]);
        SCOPED_TRACE(pv::ToUtf8(command));
        ASSERT_EQ(Pagevane(command + L" " + Quoted(doc)).exitCode, 0u);
        RemoveTree(site);
        const Result r = Pagevane(L"publish " + Quoted(doc) + L" " + Quoted(site));
        ASSERT_EQ(r.exitCode, 0u) << r.err;
        const std::string page = ReadText(site + L"\\index.php");
        EXPECT_NE(page.find(c.html), std::string::npos) << page.substr(0, 400);
        size_t at = 0;
        for (size_t i = 0; i < c.elements.size(); ++i)
        {
            char element[96];
            snprintf(element, sizeof element, c.elements[i], static_cast<int>(i + 1));
            // The search starts behind the element found before, so the elements must appear in
            // the order of the objects and not just somewhere on the page.
            const size_t found = page.find(element, at);
            ASSERT_NE(found, std::string::npos) << element << page;
            at = found + 1;
        }
    }
    RemoveTree(site);
}

} // namespace

TEST(HostCommands, AFailedRenameReportsTheRenamesOwnError)
{
    // A folder in the document's place: the temporary file is written beside it, the rename onto it fails.
    // (The cleanup after it succeeds here and, under Wine, leaves the last error alone; HostFileIOTest.cpp
    // makes it change the error.)
    const std::wstring folder = TempFile(L"doc-is-a-folder.pvd"), settings = TempFile(L"rename.txt");
    RemoveTree(folder);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteText(settings, "m_strTable=kept\n");
    // The same rename by hand gives the error the command must name.
    const std::wstring probe = folder + L".probe";
    WriteText(probe, "x");
    // Must fail, since a file cannot replace a folder; if it succeeded there would be no error to
    // compare with.
    ASSERT_FALSE(MoveFileExW(probe.c_str(), folder.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    // Read at once, because the DeleteFileW below may set another value.
    const DWORD code = GetLastError();
    DeleteFileW(probe.c_str());
    wchar_t* text = nullptr;
    // The wording depends on the language of the system, so it is asked for and not written here.
    // With ALLOCATE_BUFFER the function stores the address of a new buffer in text, hence the cast
    // of its address. IGNORE_INSERTS leaves placeholders in the message alone.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    // Copied first, since the buffer belongs to the system's allocator and goes back with
    // LocalFree.
    std::wstring expected = text;
    LocalFree(text);
    // System messages end with a line break, which the command may print differently; the
    // comparison is about the words.
    while (!expected.empty() && (expected.back() == L'\n' || expected.back() == L'\r' || expected.back() == L' '))
        expected.pop_back();

    const Result r = Pagevane(L"import " + Quoted(settings) + L" " + Quoted(folder));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // The command writes its errors as UTF-8, so the expected text is converted before the search.
    EXPECT_NE(r.err.find(pv::ToUtf8(expected)), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(folder + L".writing")) << "the temporary file is removed";
    RemoveTree(folder);
}

TEST(HostCommands, ValuesWithLineBreaksComeBackAsOneSetting)
{
    const std::wstring doc = TempFile(L"breaks.pvd"), settings = TempFile(L"breaks.txt");
    // Written by settings, read by import: a text with a break in it, a backslash before an "n", a field.
    const std::string text = "m_strFilter\\=a = 1\\nAND b LIKE '\\\\n'\\r\\n\n"
                             "m_strTable=plain\\n\n"
                             "m_arrFields\\=one|One\\n||no|editbox|yes|\n";
    // A backslash before the equals sign marks a value with escapes. The filter then holds a = 1,
    // a line break, AND b LIKE, a real backslash with an n between quotes, and CR LF at the end.
    // The table has no such mark, so its backslash and n stay two characters.
    WriteText(settings, text);
    ASSERT_EQ(Pagevane(L"import " + Quoted(settings) + L" " + Quoted(doc)).exitCode, 0u);
    const Result r = Pagevane(L"settings " + Quoted(doc));
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    // The output must use the same escapes as the input, so that it can be imported again without
    // a change in the value.
    EXPECT_NE(r.out.find("m_strFilter\\=a = 1\\nAND b LIKE '\\\\n'\\r\\n\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("m_strTable=plain\\n\n"), std::string::npos) << "a value without a break is as it is";
    // In an array the mark belongs to the single entry, here one whose title ends with a line
    // break.
    EXPECT_NE(r.out.find("m_arrFields\\=one|One\\n||no|editbox|yes|\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nAND"), std::string::npos) << "no line of the output starts inside a value";
}
