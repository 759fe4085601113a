// The catalogue of the page's texts and the tables of their translations.
#include "PageTexts.h"

#include <cwchar>
#include <iterator>

namespace pv {

namespace {

// Each table lists the catalogue's ids in the catalogue's order; the unit test holds every table to that.
const PageText kEnglish[] = {
#include "languages/en.inc"
};
const PageText kGerman[] = {
#include "languages/de.inc"
};
const PageText kFrench[] = {
#include "languages/fr.inc"
};
const PageText kSpanish[] = {
#include "languages/es.inc"
};
const PageText kItalian[] = {
#include "languages/it.inc"
};
const PageText kDutch[] = {
#include "languages/nl.inc"
};
const PageText kPortuguese[] = {
#include "languages/pt.inc"
};
const PageText kPolish[] = {
#include "languages/pl.inc"
};
const PageText kSwedish[] = {
#include "languages/sv.inc"
};
const PageText kCzech[] = {
#include "languages/cs.inc"
};
const PageText kGreek[] = {
#include "languages/el.inc"
};
const PageText kRussian[] = {
#include "languages/ru.inc"
};
const PageText kTurkish[] = {
#include "languages/tr.inc"
};
const PageText kJapanese[] = {
#include "languages/ja.inc"
};
const PageText kChineseSimplified[] = {
#include "languages/zh-Hans.inc"
};
const PageText kKorean[] = {
#include "languages/ko.inc"
};
const PageText kArabic[] = {
#include "languages/ar.inc"
};

const PageLanguage kLanguages[] = {
    {L"en", L"English", false, kEnglish},
    {L"de", L"German", false, kGerman},
    {L"fr", L"French", false, kFrench},
    {L"es", L"Spanish", false, kSpanish},
    {L"it", L"Italian", false, kItalian},
    {L"nl", L"Dutch", false, kDutch},
    {L"pt", L"Portuguese", false, kPortuguese},
    {L"pl", L"Polish", false, kPolish},
    {L"sv", L"Swedish", false, kSwedish},
    {L"cs", L"Czech", false, kCzech},
    {L"el", L"Greek", false, kGreek},
    {L"ru", L"Russian", false, kRussian},
    {L"tr", L"Turkish", false, kTurkish},
    {L"ja", L"Japanese", false, kJapanese},
    {L"zh-Hans", L"Chinese (Simplified)", false, kChineseSimplified},
    {L"ko", L"Korean", false, kKorean},
    {L"ar", L"Arabic", true, kArabic},
};

} // namespace

std::span<const PageText> TextCatalogue()
{
    return kEnglish;
}

std::span<const PageLanguage> PageLanguages()
{
    return kLanguages;
}

const PageLanguage* FindPageLanguage(const std::wstring& code)
{
    for (const PageLanguage& language : kLanguages)
        if (code == language.code)
            return &language;
    return nullptr;
}

const PageLanguage& PageLanguageOf(const std::wstring& code)
{
    const PageLanguage* language = FindPageLanguage(code);
    return language ? *language : kLanguages[0];
}

std::wstring LanguageAttributes(const std::wstring& code)
{
    const PageLanguage& language = PageLanguageOf(code);
    if (&language == &kLanguages[0])
        return std::wstring();
    // The tags are the table's own, so they need no quoting.
    return std::wstring(L" lang=\"") + language.code + L"\"" + (language.rightToLeft ? L" dir=\"rtl\"" : L" dir=\"ltr\"");
}

const wchar_t* TranslatedText(const PageLanguage& language, const std::wstring& id)
{
    for (const PageText& text : language.texts)
        if (id == text.id)
            return text.text;
    return nullptr;
}

std::vector<std::wstring> PageTextsOf(const std::wstring& language, const PvStringArray& own)
{
    const PageLanguage& translation = PageLanguageOf(language);
    std::vector<std::wstring> texts;
    for (size_t i = kLabelTextCount; i < translation.texts.size(); ++i)
        texts.push_back(translation.texts[i].text);
    for (const std::wstring& element : own)
    {
        const size_t eq = element.find(L'=');
        if (eq == std::wstring::npos)
            continue;
        for (size_t i = kLabelTextCount; i < translation.texts.size(); ++i)
            if (element.compare(0, eq, translation.texts[i].id) == 0 && eq == std::wcslen(translation.texts[i].id))
                texts[i - kLabelTextCount] = element.substr(eq + 1);
    }
    return texts;
}

PvStringArray OwnTexts(const std::wstring& language, const std::vector<std::wstring>& texts)
{
    const PageLanguage& translation = PageLanguageOf(language);
    PvStringArray own;
    for (size_t i = 0; i < texts.size() && kLabelTextCount + i < translation.texts.size(); ++i)
        if (texts[i] != translation.texts[kLabelTextCount + i].text)
            own.push_back(std::wstring(translation.texts[kLabelTextCount + i].id) + L"=" + texts[i]);
    return own;
}

std::vector<std::wstring> Placeholders(const std::wstring& text)
{
    std::vector<std::wstring> names;
    for (size_t open = text.find(L'{'); open != std::wstring::npos; open = text.find(L'{', open + 1))
    {
        const size_t close = text.find(L'}', open);
        if (close == std::wstring::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}

} // namespace pv
