// Quoting of texts for single-quoted literals, and the folder helpers of publishing.
#include <gtest/gtest.h>

#include "generate/TextLiteral.h"
#include "publish/PublishFolders.h"

namespace {

// Checks the quoting of texts for single-quoted literals and the string helpers that publishing
// uses for folders, extensions and lists. Most cases are pairs of input and expected result for
// functions that only return a value. AddUniqueString and PublishSubFolder change the list they
// are given, so their tests also look at the list afterwards.
TEST(QuoteLiteral, BackslashBeforeQuotesAndBackslashesOnly)
{
    // A backslash followed by a quote becomes four characters, since each is escaped by itself.
    // Escaping quotes first and backslashes in a second pass would double the backslash just
    // added. Double quotes, tags and dollar signs pass unchanged.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L""},
        {L"Please complete required fields => ", L"Please complete required fields => "},
        {L"\"double\" & <tags> $var {x}", L"\"double\" & <tags> $var {x}"},
        {L"it's", L"it\\'s"},
        {L"C:\\dir\\", L"C:\\\\dir\\\\"},
        {L"\\'", L"\\\\\\'"},
        {L"''", L"\\'\\'"},
        {L"\u00e9t\u00e9 \u20ac", L"\u00e9t\u00e9 \u20ac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::QuoteLiteral(c.first), c.second) << c.first;
}

TEST(PublishHelpers, JoinFolderAddsASeparatorOnlyWhenMissing)
{
    // Either slash at the end of the folder counts as a separator and is kept, so "site/" gives
    // "site/js". If one part is empty, the other is returned alone.
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> cases[] = {
        {L"site", L"js", L"site\\js"},     {L"site\\", L"js", L"site\\js"}, {L"site/", L"js", L"site/js"},
        {L"site", L"", L"site"},           {L"", L"js", L"js"},            {L"c:\\web\\site", L"a\\b", L"c:\\web\\site\\a\\b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::JoinFolder(std::get<0>(c), std::get<1>(c)), std::get<2>(c)) << std::get<0>(c) << " + " << std::get<1>(c);
}

TEST(PublishHelpers, FileExtensionOfTheFileNamePart)
{
    // Only a dot after the last slash, backslash or colon counts, so "dir.d\file" has no
    // extension. The last dot wins, the capitals stay, and a dot at the end is returned by itself.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"x.js", L".js"},       {L"a.min.JS", L".JS"}, {L"noext", L""},        {L"dir.d\\file", L""},
        {L"dir.d/file", L""},    {L"c:\\a.b\\c.css", L".css"}, {L"file.", L"."}, {L"c:x.js", L".js"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::FileExtension(c.first), c.second) << c.first;
}

TEST(PublishHelpers, AddUniqueStringComparesExactly)
{
    std::vector<std::wstring> list;
    pv::AddUniqueString(list, L"a");
    pv::AddUniqueString(list, L"a");
    pv::AddUniqueString(list, L"A");
    pv::AddUniqueString(list, L"");
    // An empty string is an entry like any other: it is added once and then found.
    pv::AddUniqueString(list, L"");
    EXPECT_EQ(list, (std::vector<std::wstring>{L"a", L"A", L""}));
}

TEST(PublishHelpers, SubFolderKeepsTheHostsCapitalsThroughEveryLookup)
{
    // An entry is an extension and its folder with a bar between them; "PHP" has no bar and so
    // gives no folder.
    std::vector<std::wstring> list = {L"CSS|Styles", L"Js|JS", L"PHP"};
    // The first lookup lowers the extensions in the list itself, so the later rounds search a
    // changed list and must still return "JS" with its capitals.
    for (int lookup = 0; lookup < 3; ++lookup)
    {
        EXPECT_EQ(pv::PublishSubFolder(list, L"alert.min.js"), L"JS") << lookup;
        EXPECT_EQ(pv::PublishSubFolder(list, L"A.Css"), L"Styles") << lookup;
        EXPECT_EQ(pv::PublishSubFolder(list, L"pv.tabulon.php"), L"") << lookup;
    }
    // Only the extensions are lowered in place.
    EXPECT_EQ(list, (std::vector<std::wstring>{L"css|Styles", L"js|JS", L"php"}));
}

} // namespace
