// The page code, the script block and the stylesheet as functions of the settings, natively: the golden texts
// of the defaults and of every setting changed, and the inputs at their extremes under the sanitizers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "model/SettingsTable.h"
#include "generate/PageCode.h"
#include "generate/ScriptBlock.h"
#include "generate/StyleSheet.h"
#include "generate/TextLiteral.h"
#include "model/PageTexts.h"
#include "platform/StringUtil.h"

namespace {

// Compares the generated page code, script block and stylesheet with golden files, then checks
// single lines for chosen and extreme settings. Defaults makes the starting settings, and Changed
// applies the golden settings text on top of them, so both pass through the same generators.
// ReadGolden turns the bytes of a file into wide text for the comparison. A change to the
// generated output therefore needs the matching golden files changed with it.
std::wstring ReadGolden(const char* name)
{
    // Binary mode keeps the line ends as they are stored; text mode on Windows would turn each CR
    // LF into LF and the comparison would fail. TABULON_GOLDEN has to be defined as the folder's
    // path in a string.
    std::ifstream in(std::string(TABULON_GOLDEN) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return pv::FromUtf8(bytes.str());
}

PvSettings Defaults()
{
    PvSettings s;
    pv::ApplyDefaults(s);
    return s;
}

// The settings of a fresh object with a golden settings text applied, as `pagevane import` makes them.
PvSettings Imported(const char* name = "changed.settings")
{
    PvSettings s = Defaults();
    std::wstring error;
    EXPECT_TRUE(pv::ApplySettingsText(s, ReadGolden(name), error)) << testing::PrintToString(error);
    return s;
}

// Every feature of the grid on: a lookup, foreign keys, export, finding, bulk delete, undo and cards.
void TurnTheGridOn(PvSettings& s)
{
    s.m_arrLookups = {L"category\tcategories\tid\tname"};
    s.m_bForeignKeyLookups = 1;
    s.m_bAllowExport = 1;
    s.m_bSearchAllColumns = 1;
    s.m_bSearchChoices = 1;
    s.m_bSearchRanges = 1;
    s.m_bPageSizeChoice = 1;
    s.m_bBulkDelete = 1;
    s.m_nUndoSeconds = 60;
    s.m_bPhoneCards = 1;
}

TEST(Generators, GoldenTextsOfTheDefaultsAndOfEverySettingChanged)
{
    const PvSettings defaults = Defaults();
    EXPECT_EQ(pv::StartOfPageCode(defaults), ReadGolden("start"));
    EXPECT_EQ(pv::BodyCode(defaults), ReadGolden("defaults.body"));
    EXPECT_EQ(pv::ScriptBlock(defaults, L""), ReadGolden("defaults.head"));
    EXPECT_EQ(pv::StyleSheet(defaults), ReadGolden("defaults.css"));
    const PvSettings changed = Imported();
    EXPECT_EQ(pv::StartOfPageCode(changed), ReadGolden("start"));
    EXPECT_EQ(pv::BodyCode(changed), ReadGolden("changed.body"));
    EXPECT_EQ(pv::ScriptBlock(changed, L"scripts"), ReadGolden("changed.head"));
    EXPECT_EQ(pv::StyleSheet(changed), ReadGolden("changed.css"));
}

TEST(Generators, ThePagesLanguageMarksTheElementAndARightToLeftOneMirrorsTheRules)
{
    const std::wstring body = ReadGolden("defaults.body");
    const std::wstring css = ReadGolden("defaults.css");
    const struct
    {
        const wchar_t* language;
        const wchar_t* opening;
    } cases[] = {
        {L"en", L"<div id=\"$ID$\">"},
        {L"de", L"<div id=\"$ID$\" lang=\"de\" dir=\"ltr\">"},
        {L"fr", L"<div id=\"$ID$\" lang=\"fr\" dir=\"ltr\">"},
        {L"zh-Hans", L"<div id=\"$ID$\" lang=\"zh-Hans\" dir=\"ltr\">"},
        {L"ar", L"<div id=\"$ID$\" lang=\"ar\" dir=\"rtl\">"},
        {L"\" onclick=\"x", L"<div id=\"$ID$\">"},
    };
    for (const auto& c : cases)
    {
        PvSettings s = Defaults();
        s.m_strLanguage = c.language;
        std::wstring expected = body;
        expected.replace(0, std::wstring(L"<div id=\"$ID$\">").size(), c.opening);
        // The texts beyond the labels come as lines of their own right before Render, one for each that is not
        // English; the rest of the body is the defaults' as it was.
        std::wstring code = pv::BodyCode(s);
        const pv::PageLanguage& language = pv::PageLanguageOf(c.language);
        std::wstring texts;
        for (size_t i = pv::kLabelTextCount; i < pv::TextCatalogue().size(); ++i)
            if (std::wstring(language.texts[i].text) != pv::TextCatalogue()[i].text && pv::PageShowsText(language.texts[i].id, s))
                texts += std::wstring(L"$tabledit->texts['") + language.texts[i].id + L"'] = '" +
                         pv::QuotePhpLiteral(language.texts[i].text) + L"';\r\n";
        const size_t render = code.find(L"$tabledit->Render();");
        ASSERT_NE(render, std::wstring::npos);
        EXPECT_EQ(code.substr(render - texts.size(), texts.size()), texts);
        EXPECT_EQ(code.erase(render - texts.size(), texts.size()), expected) << testing::PrintToString(c.language);
        EXPECT_EQ(texts.empty(), &language == &pv::PageLanguages()[0]);
        // The script's field checks speak the language too; English keeps today's script byte for byte.
        const std::wstring head = pv::ScriptBlock(s, L"");
        if (texts.empty())
            EXPECT_EQ(head, ReadGolden("defaults.head"));
        else
            EXPECT_EQ(head.find(L"this is not a valid number."), std::wstring::npos) << testing::PrintToString(c.language);
    }
    PvSettings german = Defaults();
    german.m_strLanguage = L"de";
    // The designer's own wording of a text takes its translation's place; on an English page too.
    german.m_arrTexts = {L"close=Zumachen"};
    EXPECT_NE(pv::BodyCode(german).find(L"$tabledit->texts['close'] = 'Zumachen';\r\n"), std::wstring::npos);
    PvSettings ownEnglish = Defaults();
    ownEnglish.m_arrTexts = {L"pages=Page list"};
    std::wstring own = pv::BodyCode(ownEnglish);
    const std::wstring line = L"$tabledit->texts['pages'] = 'Page list';\r\n";
    ASSERT_NE(own.find(line), std::wstring::npos);
    EXPECT_EQ(own.erase(own.find(line), line.size()), body);
    const std::wstring head = pv::ScriptBlock(german, L"");
    for (const wchar_t* expression :
         {L"problem = number ? 'Dies ist keine gültige Zahl.' : 'Dies ist kein gültiges Datum.';",
          L"'Das Datum muss zwischen ' + elem.min.replace('T', ' ') + ' und ' + elem.max.replace('T', ' ') + ' liegen.';"})
        EXPECT_NE(head.find(expression), std::wstring::npos) << testing::PrintToString(expression);
    // Left to right the stylesheet is today's; right to left it adds the mirrored rules after all of today's.
    EXPECT_EQ(pv::StyleSheet(Defaults(), false), css);
    const std::wstring mirrored = pv::StyleSheet(Defaults(), true);
    ASSERT_EQ(mirrored.substr(0, css.size()), css);
    const std::wstring added = mirrored.substr(css.size());
    for (const wchar_t* rule : {L"float: right;", L"margin-right: -1px;", L"border-bottom-right-radius: 4px;",
                                L"#$ID$ .close\r\n{\r\n   float: left;\r\n}", L"right: auto;"})
        EXPECT_NE(added.find(rule), std::wstring::npos) << testing::PrintToString(rule);
}

TEST(Generators, WhoMayChangeWhatGainsALineForEachSettingThatDiffers)
{
    const PvSettings access = Imported("access.settings");
    EXPECT_EQ(pv::StartOfPageCode(access), ReadGolden("access.start"));
    EXPECT_EQ(pv::BodyCode(access), ReadGolden("access.body"));
    // The rest of the body is the defaults' as it was.
    const std::wstring defaults = ReadGolden("defaults.body");
    std::wstring body = pv::BodyCode(access);
    const size_t at = defaults.find(L"$tabledit->labels");
    const size_t lines = body.find(L"$tabledit->labels") - at;
    EXPECT_EQ(body.erase(at, lines), defaults);
    // The script block and the stylesheet do not depend on them.
    EXPECT_EQ(pv::ScriptBlock(access, L""), ReadGolden("defaults.head"));
    EXPECT_EQ(pv::StyleSheet(access), ReadGolden("defaults.css"));

    const PvSettings readOnly = Imported("readonly.settings");
    EXPECT_EQ(pv::StartOfPageCode(readOnly), ReadGolden("readonly.start"));
    // Without a change to follow, a change condition asks for no session either.
    PvSettings asked = readOnly;
    asked.m_strChangeCondition = L"true";
    EXPECT_EQ(pv::StartOfPageCode(asked), ReadGolden("readonly.start"));
    // Any one action allowed is a change that may follow.
    for (int32_t PvSettings::*allowed : {&PvSettings::m_bAllowAdd, &PvSettings::m_bAllowEdit, &PvSettings::m_bAllowDelete})
    {
        PvSettings one = readOnly;
        one.*allowed = 1;
        EXPECT_EQ(pv::StartOfPageCode(one), ReadGolden("start"));
    }
}

TEST(Generators, TheGridGainsALineForEachFeatureTurnedOn)
{
    const std::wstring defaults = ReadGolden("defaults.body");
    const size_t render = defaults.find(L"$tabledit->Render();");
    ASSERT_NE(render, std::wstring::npos);
    PvSettings grid = Defaults();
    TurnTheGridOn(grid);
    // A lookup with a quote in its names and one with parts left out, which still makes a whole PHP literal.
    grid.m_arrLookups = {L"customer_id\tcustomers\tid\tname", L"o'k\tpeople"};
    grid.m_bExportBom = 0;
    std::wstring expected = defaults;
    expected.insert(render, L"$tabledit->lookups = ['customer_id' => ['customers', 'id', 'name'], 'o\\'k' => ['people', '', '']];\r\n"
                            L"$tabledit->foreign_key_lookups = true;\r\n"
                            L"$tabledit->allow_export = true;\r\n"
                            L"$tabledit->export_bom = false;\r\n"
                            L"$tabledit->search_all_columns = true;\r\n"
                            L"$tabledit->search_choices = true;\r\n"
                            L"$tabledit->search_ranges = true;\r\n"
                            L"$tabledit->page_size_choice = true;\r\n"
                            L"$tabledit->bulk_delete = true;\r\n"
                            L"$tabledit->phone_cards = true;\r\n"
                            L"$tabledit->undo_seconds = 60;\r\n");
    EXPECT_EQ(pv::BodyCode(grid), expected);
    // A page that changes rows holds its output back already; the export makes a page that changes none hold it
    // back too, with the same line first. No other feature changes the start block.
    EXPECT_EQ(pv::StartOfPageCode(grid), ReadGolden("start"));
    PvSettings readOnly = Imported("readonly.settings");
    readOnly.m_bAllowExport = 1;
    std::wstring heldBack = ReadGolden("readonly.start");
    heldBack.insert(heldBack.find(L"\r\n") + 2, L"ob_start();\r\n");
    EXPECT_EQ(pv::StartOfPageCode(readOnly), heldBack);
    readOnly.m_bAllowExport = 0;
    EXPECT_EQ(pv::StartOfPageCode(readOnly), ReadGolden("readonly.start"));
}

TEST(Generators, AnOlderDocumentsOptionsWithEqualsAreSaidToBeValues)
{
    PvSettings s = Defaults();
    s.m_arrFields = {L"kind|Kind||no|combobox|yes|a=Apple,b", L"size|Size||no|editbox|yes|a=b"};
    const std::wstring texts = pv::BodyCode(s);
    const std::wstring fieldsEnd = L"'maxlength' => 'a=b']];\r\n";
    const size_t at = texts.find(fieldsEnd);
    ASSERT_NE(at, std::wstring::npos);
    s.m_bOptionTexts = 0;
    std::wstring expected = texts;
    expected.insert(at + fieldsEnd.size(), L"$tabledit->option_texts = false;\r\n");
    EXPECT_EQ(pv::BodyCode(s), expected);
    // Without "=" in a combo box's options the two readings are one page.
    for (const wchar_t* kind : {L"kind|Kind||no|combobox|yes|a,b", L"kind|Kind||no|editbox|yes|a=b"})
    {
        PvSettings plain = Defaults();
        plain.m_arrFields = {kind};
        const std::wstring page = pv::BodyCode(plain);
        plain.m_bOptionTexts = 0;
        EXPECT_EQ(pv::BodyCode(plain), page) << testing::PrintToString(kind);
    }
}

// Phone cards only add rules after today's, before the mirrored ones; without a focus colour the scroll box
// takes no ring of its own either.
TEST(Generators, PhoneCardsAddTheirRulesAfterTodaysOnly)
{
    const std::wstring css = ReadGolden("defaults.css");
    const std::wstring cards = pv::StyleSheet(Defaults(), false, true);
    ASSERT_EQ(cards.substr(0, css.size()), css);
    const std::wstring added = cards.substr(css.size());
    for (const wchar_t* rule : {L"#$ID$ .table td.date\r\n{\r\n   white-space: nowrap;\r\n}",
                                L"#$ID$ .table-scroll:focus-visible\r\n{\r\n   outline: 2px solid #66AFE9;\r\n",
                                L"@media (max-width: 599.98px)\r\n{\r\n", L"content: attr(data-title);",
                                L"li:last-child, #$ID$ .pagination > li.page-count\r\n{\r\n   display: inline;"})
        EXPECT_NE(added.find(rule), std::wstring::npos) << testing::PrintToString(rule);
    const std::wstring mirrored = pv::StyleSheet(Defaults(), true, true);
    EXPECT_EQ(mirrored.substr(0, cards.size()), cards);
    EXPECT_EQ(mirrored.substr(cards.size()), pv::StyleSheet(Defaults(), true).substr(css.size()));
    PvSettings noFocus = Defaults();
    noFocus.m_crFocus = 0x00FEFEFE;
    EXPECT_EQ(pv::StyleSheet(noFocus, false, true).find(L".table-scroll:focus-visible"), std::wstring::npos);
}

TEST(Generators, APageInAnotherLanguageWritesTheTextsOfTheFeaturesItUses)
{
    // Without the grid's features a German page writes the texts it wrote before the grid came, and no more.
    PvSettings german = Imported("german.settings");
    EXPECT_EQ(pv::BodyCode(german), ReadGolden("german.body"));
    // With every feature on, every text that German words otherwise is written.
    TurnTheGridOn(german);
    const std::wstring body = pv::BodyCode(german);
    const auto english = pv::TextCatalogue();
    const std::vector<std::wstring> texts = pv::PageTextsOf(L"de", {});
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] != english[pv::kLabelTextCount + i].text)
            EXPECT_NE(body.find(std::wstring(L"$tabledit->texts['") + english[pv::kLabelTextCount + i].id + L"']"),
                      std::wstring::npos)
                << testing::PrintToString(std::wstring(english[pv::kLabelTextCount + i].id));
}

TEST(Generators, ThePluginAddressNamesTheFolderAsGiven)
{
    const PvSettings s = Defaults();
    // Cuts at the first CR LF; a text without one is returned whole, as find then gives npos.
    const auto firstLine = [](const std::wstring& text) { return text.substr(0, text.find(L"\r\n")); };
    EXPECT_EQ(firstLine(pv::ScriptBlock(s, L"")), L"<script type=\"text/javascript\" src=\"alert.min.js\"></script>");
    // A folder is joined with a forward slash and keeps its capitals, while the empty one above
    // adds no slash.
    EXPECT_EQ(firstLine(pv::ScriptBlock(s, L"JS")), L"<script type=\"text/javascript\" src=\"JS/alert.min.js\"></script>");
}

TEST(Generators, ExtremeSettingsStillMakeWholeTexts)
{
    PvSettings s = Defaults();
    // The list holds pointers, so the loop writes into the settings themselves.
    for (int32_t* n : {&s.m_nFontSize, &s.m_nEditorBorderWidth, &s.m_nEditorPaddingV, &s.m_nButtonBorderWidth,
                       &s.m_nRowsPerPage, &s.m_nCellPadding})
        *n = INT32_MAX;
    s.m_crFocus = 0xFFFFFFFF;
    // An empty record, one with nothing but a separator, a combo box with a thousand commas as its
    // list, and a name outside the 16-bit range.
    s.m_arrFields = {L"", L"|", L"a|b|c|yes|combobox|yes|" + std::wstring(1000, L','), L"\U0001F600|x||yes|date|no|"};
    // The label is a quote and a backslash. Each gets a backslash before it in the script's
    // literal, so two characters become four.
    s.m_strLabelConfirmDelete = L"'\\";
    const std::wstring css = pv::StyleSheet(s);
    EXPECT_NE(css.find(L"font-size: 2863311529px;"), std::wstring::npos);
    EXPECT_NE(pv::BodyCode(s).find(L"$tabledit->items_per_page = 2147483647;"), std::wstring::npos);
    EXPECT_NE(pv::ScriptBlock(s, L"js").find(L"confirm('\\'\\\\')"), std::wstring::npos);
    // At the other end the size falls to the smallest value, 8.
    s.m_nFontSize = INT32_MIN;
    EXPECT_NE(pv::StyleSheet(s).find(L"font-size: 8px;"), std::wstring::npos);
}

} // namespace
