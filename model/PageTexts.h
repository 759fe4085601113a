// The texts the published page shows a visitor: the catalogue of their ids with the English defaults, and the
// ready translations, one table per language (model/languages/*.inc).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "Settings.h"

namespace pv {

struct PageText
{
    const wchar_t* id;
    // The text; "{name}" stands for what the runtime puts in (a field's title, a value, a size).
    const wchar_t* text;
};

struct PageLanguage
{
    // The language's tag as <html lang> takes it.
    const wchar_t* code;
    // The name the designer picks it by.
    const wchar_t* name;
    bool rightToLeft;
    // Every text of the catalogue, in catalogue order.
    std::span<const PageText> texts;
};

// The catalogue opens with the Language page's fifteen texts, which the settings hold; the runtime has the rest.
const size_t kLabelTextCount = 15;

// English is the first language and its table is the catalogue.
const wchar_t kDefaultLanguage[] = L"en";

// Every text the page shows, in English, in catalogue order.
std::span<const PageText> TextCatalogue();
// The languages ready to pick, English first.
std::span<const PageLanguage> PageLanguages();
// The language of that tag, or null.
const PageLanguage* FindPageLanguage(const std::wstring& code);
// The language of that tag, or English for a tag that is none of them (a settings text may name any).
const PageLanguage& PageLanguageOf(const std::wstring& code);
// The attributes the object's language gives its element: none for English (a page in English holds it), else
// ` lang="TAG"` and its direction, ` dir="ltr"` or ` dir="rtl"`, so that it reads so on a page of any language.
std::wstring LanguageAttributes(const std::wstring& code);
// The text of that id in that language, or null for an id the catalogue does not hold.
const wchar_t* TranslatedText(const PageLanguage& language, const std::wstring& id);
// The texts after the labels, in catalogue order, as a page in `language` shows them: the translation, or the
// designer's own from an "id=text" element of `own` (an element of an unknown id, or without "=", is left out).
std::vector<std::wstring> PageTextsOf(const std::wstring& language, const PvStringArray& own);
// The "id=text" elements that keep `texts` (as PageTextsOf gives them) where they differ from the translation.
PvStringArray OwnTexts(const std::wstring& language, const std::vector<std::wstring>& texts);
// The names of the "{name}" placeholders in a text, in order of appearance.
std::vector<std::wstring> Placeholders(const std::wstring& text);

} // namespace pv
