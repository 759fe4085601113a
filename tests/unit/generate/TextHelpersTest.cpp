// Quoting of texts for single-quoted PHP and script literals, markup reduced to its text, and the folder helpers
// of publishing.
#include <gtest/gtest.h>

#include "generate/MarkupText.h"
#include "generate/TextLiteral.h"
#include "publish/PublishFolders.h"

namespace {

// The texts without a quote or a backslash come out unchanged in both kinds of literal.
const std::pair<const wchar_t*, const wchar_t*> kQuoteCases[] = {
    {L"", L""},
    {L"Please complete required fields => ", L"Please complete required fields => "},
    {L"\"double\" & <tags> $var {x}", L"\"double\" & <tags> $var {x}"},
    {L"it's", L"it\\'s"},
    {L"C:\\dir\\", L"C:\\\\dir\\\\"},
    {L"\\'", L"\\\\\\'"},
    {L"''", L"\\'\\'"},
    {L"\u00e9t\u00e9 \u20ac", L"\u00e9t\u00e9 \u20ac"},
};

TEST(QuotePhpLiteral, BackslashBeforeQuotesAndBackslashesOnly)
{
    for (const auto& c : kQuoteCases)
        EXPECT_EQ(pv::QuotePhpLiteral(c.first), c.second) << c.first;
    // A PHP literal holds line ends, control characters and "</" as they are.
    const std::wstring raw = std::wstring(L"a\r\nb\u2028\u2029</script><!--\t\x01\x7f\x85") + L'\0' + L"z";
    EXPECT_EQ(pv::QuotePhpLiteral(raw), raw);
}

TEST(QuoteScriptLiteral, EscapesWhatCouldEndTheLiteralOrTheScriptElement)
{
    for (const auto& c : kQuoteCases)
        EXPECT_EQ(pv::QuoteScriptLiteral(c.first), c.second) << c.first;
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a\nb", L"a\\nb"},
        {L"a\rb", L"a\\rb"},
        {L"line\r\nbreak", L"line\\r\\nbreak"},
        {L"\u2028\u2029", L"\\u2028\\u2029"},
        {std::wstring(1, L'\0') + L"0", L"\\x000"},
        {L"\x01\x08\t\x0b\x0c\x1b\x1f", L"\\x01\\x08\\x09\\x0B\\x0C\\x1B\\x1F"},
        {L"\x7f\x80\x85\x9f", L"\\x7F\\x80\\x85\\x9F"},
        // Not control characters: the blank, no-break space, soft hyphen.
        {L" \xa0\xad~", L" \xa0\xad~"},
        {L"</script>", L"\\x3C/script>"},
        {L"</SCRIPT >", L"\\x3C/SCRIPT >"},
        {L"x</ScRiPt", L"x\\x3C/ScRiPt"},
        {L"<!--<script>", L"\\x3C!--<script>"},
        // "<" of markup stays, and so does one at the end, before the closing quote.
        {L"<i>a</i> <", L"<i>a\\x3C/i> <"},
        {L"<", L"<"},
        {L"a<<//b", L"a<\\x3C//b"},
        {L"it's\n\\", L"it\\'s\\n\\\\"},
        // A character beyond the Basic Multilingual Plane, as its two UTF-16 halves.
        {L"\U0001F4DA", L"\U0001F4DA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::QuoteScriptLiteral(c.first), c.second) << c.first;
}

// As PHP reads them (strip_tags, then html_entity_decode for HTML 4.01); the publishing suite holds the whole
// table of names to PHP's.
TEST(PlainTextOfMarkup, DropsTagsAndCommentsAndReadsReferencesOnce)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Name", L"Name"},
        {L"<b>Full</b> &amp; name", L"Full & name"},
        {L"<abbr title=\"Post code\">PC</abbr>", L"PC"},
        {L"a<b\"c>d\">e", L"ae"},
        {L"a<!--b>c-->d", L"ad"},
        {L"a < b <\tc", L"a < b <\tc"},
        {L"1 <2 and more", L"1 "},
        {L"x<>y", L"xy"},
        {L"&amp;lt; &lt &bogus; &AMP; &apos;", L"&lt; &lt &bogus; &AMP; &apos;"},
        {L"&#39;&quot;&nbsp;&eacute;&yuml;&hellip;&Omega;&diams;", L"'\"\u00a0\u00e9\u00ff\u2026\u03a9\u2666"},
        {L"&#65;&#x41;&#X41;&#0065;&#x;&#;", L"AAAA&#x;&#;"},
        {L"&#0;&#1;&#127;&#128;&#159;&#xD800;&#1114112;", L"&#0;&#1;&#127;&#128;&#159;&#xD800;&#1114112;"},
        {L"&#9;&#160;&#xFFFF;&#x1F4DA;", L"\t\u00a0\uffff\U0001F4DA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::PlainTextOfMarkup(c.first), c.second) << testing::PrintToString(c.first);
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
