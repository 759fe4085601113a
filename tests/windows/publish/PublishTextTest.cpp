// The texts the object gives the host when a page is published: the body block, the script block and the
// stylesheet, for the settings and records that change them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "extension/PagevaneExtension.h"

namespace {

// Frees the object through the export that pairs with CreateExtensionObject, so allocation and
// release stay on the DLL's side.
struct Deleter
{
    void operator()(CPagevaneExtension* object) const { DeleteExtensionObject(object); }
};
typedef std::unique_ptr<CPagevaneExtension, Deleter> Object;

Object NewObject()
{
    return Object(CreateExtensionObject());
}

// The lines of a generated text; every line must end in CR LF (the body block's last excepted).
std::vector<std::wstring> Lines(const std::wstring& text)
{
    // Splits at CR LF, so "a\\r\\nb" gives a and b, and "a\\r\\n" gives a alone, without an empty
    // line at the end. An empty text gives no lines. A lone CR or LF stays inside its line and is
    // reported there, but the split goes on.
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find(L"\r\n", start);
        // When no CR LF follows, the rest of the text is the last line. The length is chosen
        // explicitly because end - start would be meaningless with end at npos.
        const std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos) << "a bare CR or LF in: " << line;
        lines.push_back(line);
        if (end == std::wstring::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// The line that starts with `prefix`, or "(none)".
std::wstring LineStarting(const std::wstring& text, const std::wstring& prefix)
{
    // The first match is returned, so a prefix that fits several lines depends on the order in
    // which they are written.
    for (const std::wstring& line : Lines(text))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line;
    return L"(none)";
}

// The rules of a stylesheet as their selector lines and declaration lines, with the at-rule ("@media ...") that
// holds them, or "" at the top level.
struct Rule
{
    // The single line directly above the opening brace; selectors separated by commas stay
    // together in it.
    std::wstring selector;
    std::vector<std::wstring> declarations;
    std::wstring group;
};

// Reads a fixed layout, not CSS in general: a selector line, a line holding just "{", declaration
// lines, and a line holding just "}". A changed layout in the generator shows up as a wrong rule
// count in the tests.
std::vector<Rule> Rules(const std::wstring& css)
{
    std::vector<Rule> rules;
    std::wstring group;
    const std::vector<std::wstring> lines = Lines(css);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // A rule's own closing brace is consumed further down, so a brace met here closes the
        // at-rule that is open.
        if (lines[i] == L"}" && !group.empty())
        {
            group.clear();
            continue;
        }
        // A line not followed by "{" heads nothing and is skipped. The size test comes first,
        // because the last line has no next one.
        if (i + 1 == lines.size() || lines[i + 1] != L"{")
            continue;
        if (lines[i][0] == L'@')
        {
            EXPECT_EQ(group, L"") << "an at-rule inside " << group;
            group = lines[i];
            // Steps onto the "{" line; the loop's own increment then moves to the first line
            // inside the at-rule.
            ++i;
            continue;
        }
        Rule rule{lines[i], {}, group};
        // The selector is at i and the brace at i + 1, so the declarations start at i + 2. If the
        // closing brace is missing, j stops at the end of the text and the outer loop ends with
        // it.
        size_t j = i + 2;
        for (; j < lines.size() && lines[j] != L"}"; ++j)
            rule.declarations.push_back(lines[j]);
        rules.push_back(rule);
        i = j;
    }
    // A group still set here means that the at-rule's closing brace was not found.
    EXPECT_EQ(group, L"") << "not closed";
    return rules;
}

// The forty rules of the page's look, then the rules for keyboards and narrow screens: the focus ring and the
// focused page link (left out with the glow of rule 10), the skip link hidden and focused, the scrolling box,
// the header cells and delete forms drawn as before, and eight rules under the narrow screen's media query.
const size_t kRules = 56;
// Three fewer than kRules: the glow at index 9, the ring at 40 and the page link at 41. Rules
// behind the glow move up by one and those behind the page link by three, so the skip link goes
// from 42 to 39.
const size_t kRulesWithoutFocus = 53;
const wchar_t kNarrowScreen[] = L"@media (max-width: 600px)";

// As wide as "$tabledit->mysql_fields = [", so later entries start right under the first one.
// Further lines of the script block's required_fields map use the same indent.
const std::wstring kIndent27(27, L' ');

TEST(BodyBlock, FieldEntriesByType)
{
    struct Case
    {
        const wchar_t* record;
        const wchar_t* entry;
    };
    // A record's parts are name, title, placeholder, required, type, list view and one extra part
    // whose meaning depends on the type. Editbox and textarea write it as a quoted maxlength
    // without checking that it is a number ("abc" passes), combobox splits it at commas and drops
    // empty items (",a,,b," gives a and b), and the other types ignore it.
    const Case cases[] = {
        {L"id|ID|The id|yes|editbox|yes|11",
         L"'id' => ['title' => 'ID', 'placeholder' => 'The id', 'type' => 'editbox', 'required' => true, 'listview' => true, 'maxlength' => '11']"},
        {L"note|Note||no|textarea|no|abc",
         L"'note' => ['title' => 'Note', 'placeholder' => '', 'type' => 'textarea', 'required' => false, 'listview' => false, 'maxlength' => 'abc']"},
        {L"ok|OK||yes|checkbox|no|",
         L"'ok' => ['title' => 'OK', 'placeholder' => '', 'type' => 'checkbox', 'required' => true, 'listview' => false]"},
        {L"day|Day||no|date|yes|ignored",
         L"'day' => ['title' => 'Day', 'placeholder' => '', 'type' => 'date', 'required' => false, 'listview' => true]"},
        {L"c|C||no|combobox|no|,a,,b,",
         L"'c' => ['title' => 'C', 'placeholder' => '', 'type' => 'combobox', 'required' => false, 'listview' => false, 'options' => ['a','b']]"},
        {L"c|C||no|combobox|no|",
         L"'c' => ['title' => 'C', 'placeholder' => '', 'type' => 'combobox', 'required' => false, 'listview' => false, 'options' => []]"},
        {L"c|C||no|combobox|no|,,",
         L"'c' => ['title' => 'C', 'placeholder' => '', 'type' => 'combobox', 'required' => false, 'listview' => false, 'options' => []]"},
        // Flags are true only when exactly "yes"; a type differing in case is no known type.
        {L"f|F||Yes|Editbox|YES|5",
         L"'f' => ['title' => 'F', 'placeholder' => '', 'type' => 'Editbox', 'required' => false, 'listview' => false]"},
        // A record of two parts: the other parts are empty, the type too.
        {L"n|T", L"'n' => ['title' => 'T', 'placeholder' => '', 'type' => '', 'required' => false, 'listview' => false]"},
    };
    for (const Case& c : cases)
    {
        Object o = NewObject();
        // With a single record the array opens and closes on the same line, so one LineStarting
        // call sees all of it.
        o->m_arrFields = {c.record};
        EXPECT_EQ(LineStarting(o->GetHtml(L""), L"$tabledit->mysql_fields"),
                  std::wstring(L"$tabledit->mysql_fields = [") + c.entry + L"];")
            << c.record;
    }
}

TEST(BodyBlock, FieldsLinesLineUpAndOnlyTheLastClosesTheArray)
{
    // No fields still give a valid empty array on one line.
    Object o = NewObject();
    EXPECT_EQ(LineStarting(o->GetHtml(L""), L"$tabledit->mysql_fields"), L"$tabledit->mysql_fields = [];");

    o->m_arrFields = {L"a|A||no|checkbox|no|", L"b|B||no|checkbox|no|", L"c|C||no|checkbox|no|"};
    const std::vector<std::wstring> lines = Lines(o->GetHtml(L""));
    const std::wstring entry = L"' => ['title' => '";
    const std::wstring tail = L"', 'placeholder' => '', 'type' => 'checkbox', 'required' => false, 'listview' => false]";
    // The fixed indexes below go up to 13. The fatal check stops the test before a shorter text
    // would be read past its end.
    ASSERT_GT(lines.size(), 14u);
    // The first entry follows the opening bracket and the others the indent. An entry ends in a
    // comma except for the last, which ends in "];", and the next setting follows directly.
    EXPECT_EQ(lines[10], L"$tabledit->mysql_fields = ['a" + entry + L"A" + tail + L",");
    EXPECT_EQ(lines[11], kIndent27 + L"'b" + entry + L"B" + tail + L",");
    EXPECT_EQ(lines[12], kIndent27 + L"'c" + entry + L"C" + tail + L"];");
    EXPECT_EQ(lines[13], L"$tabledit->items_per_page = 10;");
}

TEST(BodyBlock, SettingsAsWritten)
{
    Object o = NewObject();
    // The filter is a PHP expression and goes in as typed, quotes included.
    o->m_strFilter = L"'status = \\'open\\''";
    // Negative numbers are written as stored, without being raised to a minimum.
    o->m_nRowsPerPage = -5;
    o->m_strLabelOk = L"";
    const std::wstring body = o->GetHtml(L"ignored");
    EXPECT_EQ(body, o->GetHtml(L"")) << "the argument changes nothing";
    EXPECT_EQ(LineStarting(body, L"$tabledit->mysql_filter"), L"$tabledit->mysql_filter = 'status = \\'open\\'';");
    EXPECT_EQ(LineStarting(body, L"$tabledit->items_per_page"), L"$tabledit->items_per_page = -5;");
    EXPECT_EQ(LineStarting(body, L"$tabledit->labels['ok']"), L"$tabledit->labels['ok'] = '';");
    // The smallest int has no positive counterpart, so a conversion that negates first and then
    // prints the digits would overflow here.
    o->m_nRowsPerPage = INT_MIN;
    EXPECT_EQ(LineStarting(o->GetHtml(L""), L"$tabledit->items_per_page"), L"$tabledit->items_per_page = -2147483648;");

    // Ten characters: two for "?>", two for CR LF and six for "</div>". The body block ends
    // without a line break, while the start-of-page text ends with one.
    EXPECT_EQ(body.substr(body.size() - 10), L"?>\r\n</div>");
    const std::wstring start = o->GetStartofPageHTML();
    EXPECT_EQ(start.substr(start.size() - 4), L"?>\r\n");
}

// A single quote or a backslash in a text between single quotes gets a backslash before it, in every text.
TEST(Quoting, EveryQuotedTextCarriesQuotesAndBackslashes)
{
    // The text O'Brien\\x becomes O\\'Brien\\\\x. It holds no "|" and no comma, so it can also
    // stand inside a field record or an option list without being split.
    const std::wstring raw = L"O'Brien\\x";
    const std::wstring quoted = L"O\\'Brien\\\\x";
    Object o = NewObject();
    for (std::wstring* text : {&o->m_strServer, &o->m_strUsername, &o->m_strPassword, &o->m_strDatabase, &o->m_strTable,
                               &o->m_strPrimaryKey, &o->m_strLabelAddRecord, &o->m_strLabelResetSearch, &o->m_strLabelSearch,
                               &o->m_strLabelCancel, &o->m_strLabelSave, &o->m_strLabelSaved, &o->m_strLabelDelete,
                               &o->m_strLabelEdit, &o->m_strLabelDeleted, &o->m_strLabelPrevious, &o->m_strLabelNext,
                               &o->m_strLabelOk, &o->m_strLabelNoResults, &o->m_strLabelValidationError,
                               &o->m_strLabelConfirmDelete})
        *text = raw;
    // The second record's options are the raw text, a lone quote and the raw text again, so
    // escaping is checked after the split at commas; the lone quote must come out as '\\''.
    o->m_arrFields = {raw + L"|" + raw + L"|" + raw + L"|yes|editbox|no|" + raw,
                      L"c|" + raw + L"||yes|combobox|no|" + raw + L",'," + raw};
    const std::wstring body = o->GetHtml(L"");
    for (const wchar_t* property : {L"mysql_database", L"mysql_host", L"mysql_user", L"mysql_pass", L"mysql_table", L"mysql_primary_key"})
        EXPECT_EQ(LineStarting(body, std::wstring(L"$tabledit->") + property + L" ="),
                  std::wstring(L"$tabledit->") + property + L" = '" + quoted + L"';");
    // The prefix stops before the closing quote, so "save" also fits the line of "saved", and
    // "delete" that of "deleted". As LineStarting returns the first match, the shorter key has to
    // be written before the longer one.
    for (const wchar_t* key : {L"add_record", L"reset_search", L"search", L"cancel", L"save", L"saved", L"delete", L"edit",
                               L"deleted", L"previous", L"next", L"ok", L"no_results", L"error_validate"})
        EXPECT_EQ(LineStarting(body, std::wstring(L"$tabledit->labels['") + key),
                  std::wstring(L"$tabledit->labels['") + key + L"'] = '" + quoted + L"';");
    const std::vector<std::wstring> lines = Lines(body);
    EXPECT_EQ(lines[10], L"$tabledit->mysql_fields = ['" + quoted + L"' => ['title' => '" + quoted + L"', 'placeholder' => '" + quoted +
                             L"', 'type' => 'editbox', 'required' => true, 'listview' => false, 'maxlength' => '" + quoted + L"'],");
    // Three closing brackets at the end: the option list, the field entry and the whole array.
    EXPECT_EQ(lines[11], kIndent27 + L"'c' => ['title' => '" + quoted + L"', 'placeholder' => '', 'type' => 'combobox', " +
                             L"'required' => true, 'listview' => false, 'options' => ['" + quoted + L"','\\'','" + quoted + L"']]];");

    // Up to here the key holds the same raw text as the first record's name, so that field would
    // be missing from the map checked below.
    o->m_strPrimaryKey = L"id";  // the map leaves out the primary key
    const std::wstring head = o->GetHeaderHtml();
    // The confirm text appears in the script block, not among the body's labels. The validation
    // text is used in both: as the error_validate label and here in the alert, followed by the
    // field's title from the map.
    EXPECT_EQ(LineStarting(head, L"   if (confirm("), L"   if (confirm('" + quoted + L"'))");
    EXPECT_EQ(LineStarting(head, L"         alert("), L"         alert('" + quoted + L"' + required_fields[key]);");
    EXPECT_EQ(LineStarting(head, L"   var required_fields"), L"   var required_fields = {'" + quoted + L"' : '" + quoted + L"',");
    EXPECT_EQ(LineStarting(head, kIndent27 + L"'c'"), kIndent27 + L"'c' : '" + quoted + L"'};");
}

TEST(ScriptBlock, RequiredFieldsMapTakesOnlyRequiredFields)
{
    Object o = NewObject();
    EXPECT_EQ(LineStarting(o->GetHeaderHtml(), L"   var required_fields"), L"   var required_fields = {};");
    // Of the four records, a says "no" and x leaves the required part empty, so both are left out.
    // The types of b and c differ, yet both are taken: the flag decides, not the type.
    o->m_arrFields = {L"a|First||no|editbox|yes|", L"b|Second||yes|editbox|yes|", L"x|Skipped||", L"c|Third||yes|checkbox|no|"};
    const std::vector<std::wstring> lines = Lines(o->GetHeaderHtml());
    // The map's position in the block is not assumed, so its first line is searched for. The check
    // on at + 2 covers both a map that is not found and a text that ends too early.
    size_t at = 0;
    while (at < lines.size() && lines[at].find(L"var required_fields") == std::wstring::npos)
        ++at;
    ASSERT_LT(at + 2, lines.size());
    EXPECT_EQ(lines[at], L"   var required_fields = {'b' : 'Second',");
    EXPECT_EQ(lines[at + 1], kIndent27 + L"'c' : 'Third'};");
    EXPECT_EQ(lines[at + 2], L"   for (var key in required_fields)");

    // A required primary key is left out: the new-record form has no element for it, the database fills it.
    o->m_strPrimaryKey = L"b";
    // With b gone, c is both the first and the last entry and has to carry the opening and the
    // closing brace.
    EXPECT_EQ(LineStarting(o->GetHeaderHtml(), L"   var required_fields"), L"   var required_fields = {'c' : 'Third'};");
}

TEST(ScriptBlock, PluginIncludeFollowsTheScriptFolder)
{
    Object o = NewObject();
    const std::wstring flat = L"<script type=\"text/javascript\" src=\"alert.min.js\"></script>";
    EXPECT_EQ(Lines(o->GetHeaderHtml())[0], flat);
    // The list's extension is in capitals and not the first entry, and is still found. The page
    // address joins folder and file with a forward slash, unlike the backslash used on disk.
    o->SetPublishFolders({L"css|styles", L"JS|Scripts"});
    EXPECT_EQ(Lines(o->GetHeaderHtml())[0], L"<script type=\"text/javascript\" src=\"Scripts/alert.min.js\"></script>");
    // An empty list brings back the flat address, so the include line follows the current list and
    // not an earlier lookup.
    o->SetPublishFolders({});
    EXPECT_EQ(Lines(o->GetHeaderHtml())[0], flat);
    const std::wstring head = o->GetHeaderHtml();
    EXPECT_EQ(head.substr(head.size() - 11), L"</script>\r\n");
}

TEST(StyleSheet, FocusColourDecidesTheFocusRule)
{
    Object o = NewObject();
    std::vector<Rule> rules = Rules(o->GetCSS());
    ASSERT_EQ(rules.size(), kRules);
    // Both forms come from one colour: the hexadecimal pairs 66, AF and E9 are the 102, 175 and
    // 233 of the glow's rgba below.
    EXPECT_EQ(rules[9].declarations[0], L"   border-color: #66AFE9;");
    EXPECT_EQ(rules[40].declarations, (std::vector<std::wstring>{L"   outline: 2px solid #66AFE9;", L"   outline-offset: 2px;"}));
    EXPECT_EQ(rules[9].declarations[1], L"   box-shadow: inset 0px 1px 1px rgba(0,0,0,0.075), 0px 0px 8px rgba(102,175,233,0.60);");

    // This one value stands for "no focus colour" and drops three rules, not just the glow.
    o->m_crFocus = 0x00FEFEFE;
    rules = Rules(o->GetCSS());
    ASSERT_EQ(rules.size(), kRulesWithoutFocus);
    EXPECT_EQ(rules[8].selector, L"#$ID$ .required");
    // The table rule, at index 10 while the glow is present, has moved up to 9.
    EXPECT_EQ(rules[9].selector, L"#$ID$ .table");
    // Without the glow the browser's own ring shows: no rule of ours colours or removes it.
    EXPECT_EQ(rules[39].selector, L"#$ID$ .skip-link");
    for (const Rule& r : rules)
        EXPECT_EQ(r.selector.find(L"focus-visible"), std::wstring::npos) << r.selector;
    // The test is on the stored value: white, a near colour and a set top byte all keep the rule.
    for (PvColor keeps : {0x00FFFFFFu, 0x00FEFEFDu, 0x01FEFEFEu})
    {
        o->m_crFocus = keeps;
        EXPECT_EQ(Rules(o->GetCSS()).size(), kRules) << std::hex << keeps;
    }
}

TEST(StyleSheet, UnborderedTableKeepsPaddingAndOuterBorder)
{
    Object o = NewObject();
    o->m_bBorderedTable = 0;
    const std::vector<Rule> rules = Rules(o->GetCSS());
    ASSERT_EQ(rules.size(), kRules);
    // Without inner borders the cell rule loses its border line but stays as a rule, so the count
    // and the later indexes do not change.
    EXPECT_EQ(rules[13].declarations, std::vector<std::wstring>{L"   padding: 10px;"});
    EXPECT_EQ(rules[10].declarations[0], L"   border: 1px solid #DDDDDD;");
}

TEST(StyleSheet, FontSizesAndTheControlHeight)
{
    struct Case
    {
        int32_t points;
        int32_t editorBorder;
        int32_t editorPaddingV;
        const wchar_t* size;
        const wchar_t* height;
    };
    // Pixels are points times 4/3: 8 gives 10.67, written as 11, while 7 gives 9.33, written as
    // 9.3. Zero points give 8 pixels, not 0. The height is the size in whole pixels plus twice the
    // padding, twice the border and 2 more: 11 + 12 + 2 + 2 = 27, and with a border of 3, 11 + 12
    // + 6 + 2 = 31.
    const Case cases[] = {
        {8, 1, 6, L"11", L"27"},  {7, 1, 6, L"9.3", L"25"}, {161, 1, 6, L"215", L"231"}, {160, 1, 6, L"213", L"229"},
        {200, 1, 6, L"267", L"283"}, {1000, 0, 0, L"1333", L"1335"},
        {8, 3, 6, L"11", L"31"},  {8, 0, 0, L"11", L"13"},  {0, 1, 6, L"8", L"24"},
    };
    for (const Case& c : cases)
    {
        Object o = NewObject();
        o->m_nFontSize = c.points;
        o->m_nEditorBorderWidth = c.editorBorder;
        o->m_nEditorPaddingV = c.editorPaddingV;
        const std::vector<Rule> rules = Rules(o->GetCSS());
        ASSERT_EQ(rules.size(), kRules);
        const std::wstring size = std::wstring(L"   font-size: ") + c.size + L"px;";
        // Three rules repeat the font size and must agree; the height of rule 15 is computed from
        // the same number.
        EXPECT_EQ(rules[0].declarations[3], size) << c.points;
        EXPECT_EQ(rules[3].declarations[1], size) << c.points;
        EXPECT_EQ(rules[24].declarations[1], size) << c.points;
        EXPECT_EQ(rules[15].declarations[0], std::wstring(L"   height: ") + c.height + L"px;") << c.points;
        // The editor's border width is the one the inputs get; the buttons keep theirs.
        EXPECT_EQ(rules[7].declarations[1], L"   border: " + std::to_wstring(c.editorBorder) + L"px solid #CCCCCC;");
        EXPECT_EQ(rules[4].declarations[1], L"   border: 1px solid #4CAE4C;");
    }
}

TEST(StyleSheet, ZeroSizesAndFontNamesAsStored)
{
    Object o = NewObject();
    // Zero is a real size here: the declarations are still written, with 0px, instead of being
    // left out, and the number of rules stays the same.
    o->m_nButtonBorderWidth = o->m_nButtonBorderRadius = o->m_nButtonPaddingH = o->m_nButtonPaddingV = 0;
    o->m_nEditorBorderRadius = o->m_nEditorPaddingH = o->m_nCellPadding = o->m_nTextareaHeight = 0;
    o->m_strFontName = L"MS Sans Serif";
    std::vector<Rule> rules = Rules(o->GetCSS());
    ASSERT_EQ(rules.size(), kRules);
    EXPECT_EQ(rules[0].declarations[2], L"   font-family: MS Sans Serif;");
    EXPECT_EQ(rules[4].declarations[1], L"   border: 0px solid #4CAE4C;");
    EXPECT_EQ(rules[4].declarations[2], L"   border-radius: 0px;");
    EXPECT_EQ(rules[4].declarations[4], L"   padding: 0px 0px;");
    EXPECT_EQ(rules[5].declarations[1], L"   border: 0px solid #D58512;");
    EXPECT_EQ(rules[7].declarations[2], L"   border-radius: 0px;");
    // The editor's vertical padding is not among the sizes set to zero, so it keeps its 6 and
    // shows that the vertical value comes first.
    EXPECT_EQ(rules[7].declarations[4], L"   padding: 6px 0px;");
    EXPECT_EQ(rules[14].declarations[0], L"   padding: 0px;");
    EXPECT_EQ(rules[17].declarations[0], L"   height: 0px;");
    EXPECT_EQ(rules[22].declarations[0], L"   margin: 0px 0 0 0;");
    EXPECT_EQ(rules[26].declarations[1], L"   border-bottom-left-radius: 0px;");

    // An empty name still leaves its declaration in place, with nothing between the colon and the
    // semicolon.
    o->m_strFontName = L"";
    EXPECT_EQ(Rules(o->GetCSS())[0].declarations[2], L"   font-family: ;");
}

TEST(StyleSheet, KeyboardAndNarrowScreenRulesTakeTheObjectsColours)
{
    Object o = NewObject();
    // Colours are stored with red in the lowest byte, so 0x00123456 is written as #563412. The
    // values here have three different bytes, so a swapped order would show, and the paddings 3
    // and 9 differ for the same reason.
    o->m_crFocus = 0x00123456;
    o->m_crButtonBackground = 0x00ABCDEF;
    o->m_crButtonText = 0x00010203;
    o->m_nButtonPaddingV = 3;
    o->m_nButtonPaddingH = 9;
    const std::vector<Rule> rules = Rules(o->GetCSS());
    ASSERT_EQ(rules.size(), kRules);

    // Every kind of control the runtime writes gets the ring, scripted focus targets too.
    const Rule& ring = rules[40];
    for (const wchar_t* control : {L"a", L"button", L"input", L"select", L"textarea", L"[tabindex]"})
        EXPECT_NE(ring.selector.find(std::wstring(L"#$ID$ ") + control + L":focus-visible"), std::wstring::npos) << control;
    EXPECT_EQ(ring.declarations[0], L"   outline: 2px solid #563412;");
    EXPECT_EQ(rules[41].selector, L"#$ID$ .pagination > li > a:focus-visible");

    EXPECT_EQ(rules[42].selector, L"#$ID$ .skip-link");
    EXPECT_EQ(rules[42].declarations[0], L"   position: absolute;");
    EXPECT_EQ(rules[43].selector, L"#$ID$ .skip-link:focus");
    // These declarations are looked up by content, so their order in the rule is free.
    const std::vector<std::wstring>& shown = rules[43].declarations;
    for (const wchar_t* d : {L"   padding: 3px 9px;", L"   background: #EFCDAB;", L"   color: #030201;", L"   clip: auto;"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), d), shown.end()) << d;
    EXPECT_EQ(rules[44].selector, L"#$ID$ .table-scroll");
    EXPECT_EQ(rules[44].declarations, (std::vector<std::wstring>{L"   max-width: 100%;", L"   overflow-x: auto;"}));
    EXPECT_EQ(rules[45].selector, L"#$ID$ .thead th");
    EXPECT_EQ(rules[45].declarations, (std::vector<std::wstring>{L"   font-weight: inherit;", L"   text-align: inherit;"}));
    EXPECT_EQ(rules[46].selector, L"#$ID$ .table td > form");
    EXPECT_EQ(rules[47].selector, L"#$ID$ .table td > form > .button");
    EXPECT_EQ(rules[47].declarations[0], L"   margin: -4px 0;");

    // Only the last eight rules wait for a narrow screen; the desktop look is the rules before them.
    for (size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(rules[i].group, i < 48 ? L"" : kNarrowScreen) << rules[i].selector;
    EXPECT_EQ(rules[50].selector, L"#$ID$ form .table, #$ID$ form .table tbody, #$ID$ form .table tr, #$ID$ form .table td");
    EXPECT_EQ(rules[50].declarations[0], L"   display: block;");
    EXPECT_EQ(rules[53].selector, L"#$ID$ a, #$ID$ button");
    EXPECT_EQ(rules[53].declarations,
              (std::vector<std::wstring>{L"   display: inline-block;", L"   min-height: 24px;", L"   min-width: 24px;"}));
    EXPECT_EQ(rules[55].selector, L"#$ID$ input[type='checkbox']");
}

TEST(StyleSheet, PlaceholderOnlyInScopedSelectorsAndPageRulesNeverChange)
{
    Object plain = NewObject();
    Object changed = NewObject();
    // Changes two colours, the font size and the font, so a page rule that takes one of these
    // settings would differ between the two stylesheets.
    changed->m_crBorder = 0x123456;
    changed->m_crButtonText = 0x654321;
    changed->m_nFontSize = 20;
    changed->m_strFontName = L"Verdana";
    const std::vector<Rule> a = Rules(plain->GetCSS());
    const std::vector<Rule> b = Rules(changed->GetCSS());
    ASSERT_EQ(a.size(), kRules);
    ASSERT_EQ(b.size(), kRules);
    for (size_t i = 0; i < a.size(); ++i)
    {
        // In a declaration the placeholder would be text in a value, not the start of a selector,
        // so it must not appear there.
        for (const std::wstring& d : a[i].declarations)
            EXPECT_EQ(d.find(L"$ID$"), std::wstring::npos) << d;
        // The ten rules at 30 to 39 apply to the page around the object: they carry no placeholder
        // and must be identical for both objects. The rules on either side of them are scoped.
        if (i >= 30 && i < 40)
        {
            EXPECT_EQ(a[i].selector.find(L"$ID$"), std::wstring::npos) << a[i].selector;
            EXPECT_EQ(a[i].selector, b[i].selector);
            EXPECT_EQ(a[i].declarations, b[i].declarations) << a[i].selector;
            continue;
        }
        // Every comma-separated part of a scoped selector starts with the placeholder.
        size_t part = 0;
        // Checks five characters at the start of a part, then jumps past the next comma and space.
        // In "#$ID$ a, #$ID$ button" the parts start at 0 and 9. When no comma is left, part stays
        // at npos and the loop ends.
        while (part != std::wstring::npos)
        {
            EXPECT_EQ(a[i].selector.compare(part, 5, L"#$ID$"), 0) << a[i].selector;
            part = a[i].selector.find(L", ", part);
            if (part != std::wstring::npos)
                part += 2;
        }
    }
    const std::wstring css = plain->GetCSS();
    // The last rules stand inside the media query, so this final brace is the one that closes the
    // query, and a line break follows it.
    EXPECT_EQ(css.substr(css.size() - 3), L"}\r\n");
}

} // namespace
