// The page's texts: every language has every text of the catalogue, in its order, with the same placeholders
// and the same blanks at the ends; the Language page's fifteen texts are the settings' defaults in English.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/PageTexts.h"
#include "model/SettingsTable.h"

namespace {

std::multiset<std::wstring> PlaceholderSet(const std::wstring& text)
{
    const std::vector<std::wstring> names = pv::Placeholders(text);
    return {names.begin(), names.end()};
}

size_t LeadingBlanks(const std::wstring& text)
{
    return text.find_first_not_of(L' ') == std::wstring::npos ? text.size() : text.find_first_not_of(L' ');
}

size_t TrailingBlanks(const std::wstring& text)
{
    const size_t last = text.find_last_not_of(L' ');
    return last == std::wstring::npos ? text.size() : text.size() - 1 - last;
}

TEST(PageTexts, EveryLanguageHasEveryTextWithTheSamePlaceholders)
{
    const auto catalogue = pv::TextCatalogue();
    for (const pv::PageLanguage& language : pv::PageLanguages())
    {
        SCOPED_TRACE(language.code);
        ASSERT_EQ(language.texts.size(), catalogue.size());
        for (size_t i = 0; i < catalogue.size(); ++i)
        {
            const std::wstring english = catalogue[i].text;
            const std::wstring text = language.texts[i].text;
            SCOPED_TRACE(catalogue[i].id);
            EXPECT_STREQ(language.texts[i].id, catalogue[i].id);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(PlaceholderSet(text), PlaceholderSet(english));
            // A text that the runtime joins to another keeps the blank that joins them.
            EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(english));
            EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(english));
            // The page code writes each text into a PHP literal and the script block into a script literal.
            EXPECT_EQ(text.find_first_of(L"\\\r\n\t"), std::wstring::npos);
            EXPECT_EQ(pv::TranslatedText(language, catalogue[i].id), language.texts[i].text);
        }
    }
}

TEST(PageTexts, IdsAreUniqueAndLanguagesAreTheBundledOnes)
{
    std::set<std::wstring> ids;
    for (const pv::PageText& text : pv::TextCatalogue())
        EXPECT_TRUE(ids.insert(text.id).second) << text.id;
    std::set<std::wstring> codes;
    for (const pv::PageLanguage& language : pv::PageLanguages())
        codes.insert(language.code);
    const std::set<std::wstring> bundled = {L"en", L"de", L"fr", L"es", L"it", L"nl", L"pt", L"pl", L"sv",
                                            L"cs", L"el", L"ru", L"tr", L"ja", L"zh-Hans", L"ko", L"ar"};
    EXPECT_EQ(codes, bundled);
    EXPECT_STREQ(pv::PageLanguages()[0].code, pv::kDefaultLanguage);
    for (const pv::PageLanguage& language : pv::PageLanguages())
        EXPECT_EQ(language.rightToLeft, std::wstring(language.code) == L"ar") << language.code;
    EXPECT_EQ(pv::FindPageLanguage(L"xx"), nullptr);
    EXPECT_EQ(pv::TranslatedText(pv::PageLanguages()[1], L"no_such_text"), nullptr);
}

TEST(PageTexts, TheDesignersOwnTextsAreKeptWhereTheyDifferFromTheTranslation)
{
    const auto catalogue = pv::TextCatalogue();
    const std::vector<std::wstring> german = pv::PageTextsOf(L"de", {});
    ASSERT_EQ(german.size(), catalogue.size() - pv::kLabelTextCount);
    EXPECT_EQ(german.front(), pv::TranslatedText(*pv::FindPageLanguage(L"de"), catalogue[pv::kLabelTextCount].id));
    EXPECT_TRUE(pv::OwnTexts(L"de", german).empty());

    // Own texts replace their translation; an unknown id, an element without "=", and an id that is only a
    // prefix of one are left out.
    const std::vector<std::wstring> own =
        pv::PageTextsOf(L"de", {L"close=Zu", L"yes=", L"nonsense=x", L"no", L"clos=y", L"close=Weg = zu"});
    const auto at = [&](const wchar_t* id) {
        for (size_t i = pv::kLabelTextCount; i < catalogue.size(); ++i)
            if (std::wstring(catalogue[i].id) == id)
                return own[i - pv::kLabelTextCount];
        return std::wstring(L"?");
    };
    EXPECT_EQ(at(L"close"), L"Weg = zu");
    EXPECT_EQ(at(L"yes"), L"");
    EXPECT_EQ(at(L"no"), L"Nein");
    EXPECT_EQ(pv::OwnTexts(L"de", own), (PvStringArray{L"close=Weg = zu", L"yes="}));
    // A tag none of the languages has reads as English.
    EXPECT_EQ(pv::PageTextsOf(L"xx", {}), pv::PageTextsOf(L"en", {}));
}

TEST(PageTexts, PlaceholdersAreNamedInOrder)
{
    EXPECT_EQ(pv::Placeholders(L"{field}: between {min} and {max}."),
              (std::vector<std::wstring>{L"field", L"min", L"max"}));
    EXPECT_TRUE(pv::Placeholders(L"none here").empty());
    EXPECT_TRUE(pv::Placeholders(L"an { unclosed").empty());
}

TEST(PageTexts, TheLanguagePageTextsAreTheSettingsDefaults)
{
    // Today's documents keep their texts: the first fifteen English texts are the defaults they were stored with.
    PvSettings defaults;
    pv::ApplyDefaults(defaults);
    const std::pair<const wchar_t*, const std::wstring*> labels[] = {
        {L"add_record", &defaults.m_strLabelAddRecord}, {L"reset_search", &defaults.m_strLabelResetSearch},
        {L"search", &defaults.m_strLabelSearch},        {L"cancel", &defaults.m_strLabelCancel},
        {L"save", &defaults.m_strLabelSave},            {L"saved", &defaults.m_strLabelSaved},
        {L"delete", &defaults.m_strLabelDelete},        {L"edit", &defaults.m_strLabelEdit},
        {L"previous", &defaults.m_strLabelPrevious},    {L"next", &defaults.m_strLabelNext},
        {L"no_results", &defaults.m_strLabelNoResults}, {L"deleted", &defaults.m_strLabelDeleted},
        {L"error_validate", &defaults.m_strLabelValidationError}, {L"ok", &defaults.m_strLabelOk},
        {L"confirm_delete", &defaults.m_strLabelConfirmDelete},
    };
    for (const auto& [id, value] : labels)
        EXPECT_EQ(pv::TranslatedText(pv::PageLanguages()[0], id), *value) << id;
}

} // namespace
