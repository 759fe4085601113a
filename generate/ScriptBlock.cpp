// The script block of the published page: the alert plug-in include and the functions the runtime's markup calls.
#include "ScriptBlock.h"

#include "../model/FieldDefinition.h"
#include "../model/PageTexts.h"
#include "MarkupText.h"
#include "TextLiteral.h"

namespace pv {

namespace {

// Each further entry of the required-fields map starts under the first one.
const wchar_t kMapIndent[] = L"                           ";

// The primary key is left out even when it is marked required: the database fills it, and the new-record form
// gives it no element with an id, so looking it up there would stop the check before the fields after it.
std::wstring RequiredFieldsMap(const PvStringArray& records, const std::wstring& primaryKey)
{
    std::wstring map;
    size_t estimate = 0;
    for (const std::wstring& record : records)
        estimate += record.size() + 40;
    map.reserve(estimate);
    bool first = true;
    for (const std::wstring& record : records)
    {
        const FieldDefinition field = FieldDefinition::Parse(record);
        if (!field.required || (!primaryKey.empty() && field.name == primaryKey))
            continue;
        if (!first)
            map += std::wstring(L",\r\n") + kMapIndent;
        map += L"'";
        pv::AppendScriptQuoted(map, field.name);
        // The alert shows text: a title with markup reads as the page shows it.
        map += L"' : '";
        pv::AppendScriptQuoted(map, PlainTextOfMarkup(field.title));
        map += L"'";
        first = false;
    }
    return map;
}

// A field check of the page's language as a script expression that follows "title: ": the text after its
// "{field}" and the colon, quoted, with {min} and {max} as the control's own range.
std::wstring ProblemExpression(const PageLanguage& language, const wchar_t* id)
{
    std::wstring text = TranslatedText(language, id);
    const std::wstring field = L"{field}";
    if (text.compare(0, field.size(), field) == 0)
        text.erase(0, text.find_first_not_of(L" :\uFF1A", field.size()));
    std::wstring out = L"'";
    size_t at = 0;
    for (size_t open = text.find(L'{'); open != std::wstring::npos; open = text.find(L'{', at))
    {
        const size_t close = text.find(L'}', open);
        const std::wstring name = close == std::wstring::npos ? L"" : text.substr(open + 1, close - open - 1);
        if (name != L"min" && name != L"max")
            break;
        AppendScriptQuoted(out, text.substr(at, open - at));
        out += L"' + elem." + name + L".replace('T', ' ') + '";
        at = close + 1;
    }
    AppendScriptQuoted(out, text.substr(at));
    return out + L"'";
}

} // namespace

std::wstring ScriptBlock(const PvSettings& s, const std::wstring& folder)
{
    // The field checks in the page's language; English gives the texts the script has always had.
    const PageLanguage& language = PageLanguageOf(s.m_strLanguage);
    std::wstring out;
    out += L"<script type=\"text/javascript\" src=\"" + (folder.empty() ? folder : folder + L"/") + L"alert.min.js\"></script>\r\n";
    out += L"<script type=\"text/javascript\">\r\n";

    // The search form hands itself over, so that each object on a page searches with its own fields; called
    // without it, the fields are found by their ids as they always were.
    out += L"function mysqlSearch(form)\r\n"
           L"{\r\n"
           L"   var elemName = form ? form.elements['name'] : document.getElementById('search_name');\r\n"
           L"   var elemValue = form ? form.elements['value'] : document.getElementById('search_value');\r\n"
           L"   var object = form && form.elements['tabulon'] ? '&tabulon=' + form.elements['tabulon'].value : '';\r\n"
           // The sort of the listing stays; a new search starts at its first page.
           L"   var sort = mysqlGetParameter('sort');\r\n"
           // Encoded, so that "&", "#" and "+" in a search stay part of it instead of changing the request.
           L"   window.location = window.location.pathname + '?q=' + encodeURIComponent(elemName.value) + ':' + encodeURIComponent(elemValue.value) + (sort != '' ? '&sort=' + sort : '') + object;\r\n"
           L"   return false;\r\n"
           L"}\r\n";

    out += L"function mysqlGetParameter(paramName)\r\n"
           L"{\r\n"
           L"   var searchString = window.location.search.substring(1);\r\n"
           L"   var params = searchString.split('&');\r\n"
           L"   for (var i=0;i<params.length;i++)\r\n"
           L"   {\r\n"
           L"      var value = params[i].split('=');\r\n"
           L"      if (value[0] == paramName)\r\n"
           L"      {\r\n"
           L"         return value[1];\r\n"
           L"      }\r\n"
           L"   }\r\n"
           L"   return '';\r\n"
           L"}\r\n";

    out += L"function mysqlConfirmDelete(id)\r\n"
           L"{\r\n";
    out += L"   if (confirm('" + pv::QuoteScriptLiteral(s.m_strLabelConfirmDelete) + L"'))\r\n";
    // The delete button posts its own form; the answer to the question lets it go or stops it.
    out += L"   {\r\n"
           L"      return true;\r\n"
           L"   }\r\n"
           L"   return false;\r\n"
           L"}\r\n";

    // A date or number control that cannot read what was typed (02/30/2024, "12e") gives an empty value, and the
    // post would clear the stored one: such a control is named instead, by its title, with what it needs. Limits
    // and steps are checked only on a value the visitor changed, so that a record keeps saving with a stored value
    // outside them.
    out += L"function mysqlCheckInputs(form)\r\n"
           L"{\r\n"
           L"   for (var i = 0; i < form.elements.length; i++)\r\n"
           L"   {\r\n"
           L"      var elem = form.elements[i];\r\n"
           L"      var state = elem.validity;\r\n"
           L"      if (!state || state.valid || elem.readOnly || elem.disabled || !/^(number|date|datetime-local)$/.test(elem.type))\r\n"
           L"      {\r\n"
           L"         continue;\r\n"
           L"      }\r\n"
           L"      var number = elem.type == 'number';\r\n"
           L"      var problem = '';\r\n"
           L"      if (state.badInput)\r\n"
           L"      {\r\n"
           L"         problem = number ? " + ProblemExpression(language, L"invalid_number") + L" : " + ProblemExpression(language, L"invalid_date") + L";\r\n"
           L"      }\r\n"
           L"      else if (elem.value == elem.defaultValue)\r\n"
           L"      {\r\n"
           L"         continue;\r\n"
           L"      }\r\n"
           L"      else if (state.rangeUnderflow || state.rangeOverflow)\r\n"
           L"      {\r\n"
           L"         problem = number ? " + ProblemExpression(language, L"out_of_range") + L" : " + ProblemExpression(language, L"date_range") + L";\r\n"
           L"      }\r\n"
           L"      else if (state.stepMismatch && number)\r\n"
           L"      {\r\n"
           L"         problem = elem.step == '1' ? " + ProblemExpression(language, L"whole_number") + L" : " + ProblemExpression(language, L"decimals") + L";\r\n"
           L"      }\r\n"
           L"      else\r\n"
           L"      {\r\n"
           L"         continue;\r\n"
           L"      }\r\n"
           L"      alert((elem.labels && elem.labels.length ? elem.labels[0].textContent : elem.name) + ': ' + problem);\r\n"
           L"      elem.focus();\r\n"
           L"      return false;\r\n"
           L"   }\r\n"
           L"   return true;\r\n"
           L"}\r\n";

    out += L"function mysqlValidateForm()\r\n"
           L"{\r\n";
    out += L"   var required_fields = {" + RequiredFieldsMap(s.m_arrFields, s.m_strPrimaryKey) + L"};\r\n";
    out += L"   for (var key in required_fields)\r\n"
           L"   {\r\n"
           L"      var isValidate = false;\r\n"
           L"      var elem = document.getElementById(key);\r\n"
           L"      if (elem.options) \r\n"
           L"      {\r\n"
           L"         if (elem.selectedIndex != -1)\r\n"
           L"         {\r\n"
           L"            isValidate = true;\r\n"
           L"         }\r\n"
           L"      }\r\n"
           L"      else\r\n"
           L"      if (elem.tagName == 'INPUT' && elem.type == 'checkbox')\r\n"
           L"      {\r\n"
           L"         isValidate = elem.checked;\r\n"
           L"      }\r\n"
           L"      else\r\n"
           L"      {\r\n"
           L"         if (elem.value != null && elem.value != '')\r\n"
           L"         {\r\n"
           L"            isValidate = true;\r\n"
           L"         }\r\n"
           L"      }\r\n"
           L"      if (!isValidate)\r\n"
           L"      {\r\n";
    out += L"         alert('" + pv::QuoteScriptLiteral(s.m_strLabelValidationError) + L"' + required_fields[key]);\r\n";
    out += L"         return false;\r\n"
           L"      }\r\n"
           L"   }\r\n"
           L"   return true;\r\n"
           L"}\r\n";

    out += L"</script>\r\n";
    return out;
}

} // namespace pv
