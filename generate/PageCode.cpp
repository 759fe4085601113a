// The start-of-page and body blocks of the published page: the PHP that loads the runtime and configures it.
#include "PageCode.h"

#include <cwchar>

#include "../model/FieldDefinition.h"
#include "../model/PageTexts.h"
#include "../platform/StringUtil.h"
#include "TextLiteral.h"

namespace pv {

namespace {

const wchar_t kEol[] = L"\r\n";
const wchar_t kFieldsOpen[] = L"$tabledit->mysql_fields = [";
// Each further field entry starts under the first one, the width of kFieldsOpen further in.
const wchar_t kFieldIndent[] = L"                           ";

const wchar_t* Bool(bool value)
{
    return value ? L"true" : L"false";
}

// One entry of the fields array, up to and including its closing "],".
void AppendFieldEntry(std::wstring& out, const FieldDefinition& field)
{
    out += L"'";
    pv::AppendPhpQuoted(out, field.name);
    out += L"' => ['title' => '";
    pv::AppendPhpQuoted(out, field.title);
    out += L"', 'placeholder' => '";
    pv::AppendPhpQuoted(out, field.description);
    out += L"', 'type' => '";
    pv::AppendPhpQuoted(out, field.type);
    out += L"', 'required' => ";
    out += Bool(field.required);
    out += L", 'listview' => ";
    out += Bool(field.listview);
    if (field.type == L"editbox" || field.type == L"textarea")
    {
        out += L", 'maxlength' => '";
        pv::AppendPhpQuoted(out, field.MaxLength());
        out += L"'";
    }
    else if (field.type == L"combobox")
    {
        out += L", 'options' => [";
        bool first = true;
        for (const std::wstring& option : field.Options())
        {
            if (!first)
                out += L",";
            out += L"'";
            pv::AppendPhpQuoted(out, option);
            out += L"'";
            first = false;
        }
        out += L"]";
    }
    out += L"],";
}

void AppendFields(std::wstring& out, const PvStringArray& records)
{
    // One allocation for a long field list: an entry is its record plus about 160 characters of keys.
    size_t estimate = out.size() + 1024;
    for (const std::wstring& record : records)
        estimate += record.size() + 192;
    out.reserve(estimate);
    out += kFieldsOpen;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (i > 0)
            out += kFieldIndent;
        AppendFieldEntry(out, FieldDefinition::Parse(records[i]));
        out += kEol;
    }
    // Takes the "," and the line end off the last entry, which then closes with "]]" right before ";".
    while (!out.empty() && (out.back() == L',' || out.back() == L'\r' || out.back() == L'\n'))
        out.pop_back();
    out += L"];";
    out += kEol;
}

// `target = 'value';` with the value quoted for a PHP literal, and a line end.
void AppendQuotedAssignment(std::wstring& out, const std::wstring& target, const std::wstring& value)
{
    out += target;
    out += L" = '";
    pv::AppendPhpQuoted(out, value);
    out += L"';";
    out += kEol;
}

void AppendProperty(std::wstring& out, const wchar_t* name, const std::wstring& value)
{
    AppendQuotedAssignment(out, std::wstring(L"$tabledit->") + name, value);
}

void AppendLabel(std::wstring& out, const wchar_t* key, const std::wstring& label)
{
    AppendQuotedAssignment(out, std::wstring(L"$tabledit->labels['") + key + L"']", label);
}

// Who may change what: a line for each setting that differs from today's page, so that such pages stay as they were.
void AppendAccess(std::wstring& out, const PvSettings& s)
{
    const struct
    {
        const wchar_t* name;
        int32_t value;
    } allowed[] = {{L"allow_add", s.m_bAllowAdd}, {L"allow_edit", s.m_bAllowEdit}, {L"allow_delete", s.m_bAllowDelete}};
    for (const auto& action : allowed)
        if (!action.value)
            out += std::wstring(L"$tabledit->") + action.name + L" = false;" + kEol;
    if (!s.m_arrReadOnlyFields.empty())
    {
        out += L"$tabledit->read_only_fields = [";
        for (size_t i = 0; i < s.m_arrReadOnlyFields.size(); ++i)
        {
            out += i ? L", '" : L"'";
            pv::AppendPhpQuoted(out, s.m_arrReadOnlyFields[i]);
            out += L"'";
        }
        out += std::wstring(L"];") + kEol;
    }
    // The conditions are PHP expressions as typed, like the filter; as functions the runtime calls them inside
    // its own error handling, so one that throws leaves the page unchanged and closed.
    const struct
    {
        const wchar_t* name;
        const std::wstring& expression;
    } conditions[] = {{L"change_condition", s.m_strChangeCondition}, {L"row_condition", s.m_strRowCondition}};
    for (const auto& condition : conditions)
        if (!condition.expression.empty())
            out += std::wstring(L"$tabledit->") + condition.name + L" = function () { return " + condition.expression +
                   L"; };" + kEol;
}

// The page's texts beyond the fifteen labels, in its language and the designer's wording: a line for each that is
// not the English one the runtime has by itself, so that English pages stay as they were.
void AppendTexts(std::wstring& out, const PvSettings& s)
{
    const auto english = TextCatalogue();
    const std::vector<std::wstring> texts = PageTextsOf(s.m_strLanguage, s.m_arrTexts);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] != english[kLabelTextCount + i].text && PageShowsText(english[kLabelTextCount + i].id, s))
            AppendQuotedAssignment(out, std::wstring(L"$tabledit->texts['") + english[kLabelTextCount + i].id + L"']",
                                   texts[i]);
}

// The grid's features: a line for each that is on, so that pages without them stay as they were.
void AppendGrid(std::wstring& out, const PvSettings& s)
{
    if (!s.m_arrLookups.empty())
    {
        // Each element is "field<TAB>table<TAB>key column<TAB>shown column"; a part left out is empty, and the
        // runtime names such a lookup as the designer's mistake.
        out += L"$tabledit->lookups = [";
        for (size_t i = 0; i < s.m_arrLookups.size(); ++i)
        {
            std::vector<std::wstring> parts = Split(s.m_arrLookups[i], L'\t');
            parts.resize(4);
            out += i ? L", '" : L"'";
            pv::AppendPhpQuoted(out, parts[0]);
            out += L"' => [";
            for (size_t n = 1; n < 4; ++n)
            {
                out += n > 1 ? L", '" : L"'";
                pv::AppendPhpQuoted(out, parts[n]);
                out += L"'";
            }
            out += L"]";
        }
        out += std::wstring(L"];") + kEol;
    }
    const struct
    {
        const wchar_t* name;
        int32_t value;
        int32_t usual;
    } switches[] = {{L"foreign_key_lookups", s.m_bForeignKeyLookups, 0}, {L"allow_export", s.m_bAllowExport, 0},
                    {L"export_bom", s.m_bExportBom, 1},                  {L"search_all_columns", s.m_bSearchAllColumns, 0},
                    {L"search_choices", s.m_bSearchChoices, 0},          {L"search_ranges", s.m_bSearchRanges, 0},
                    {L"page_size_choice", s.m_bPageSizeChoice, 0},       {L"bulk_delete", s.m_bBulkDelete, 0},
                    {L"phone_cards", s.m_bPhoneCards, 0}};
    for (const auto& feature : switches)
        if ((feature.value != 0) != (feature.usual != 0))
            out += std::wstring(L"$tabledit->") + feature.name + (feature.value ? L" = true;" : L" = false;") + kEol;
    if (s.m_nUndoSeconds > 0)
        out += L"$tabledit->undo_seconds = " + std::to_wstring(s.m_nUndoSeconds) + L";" + kEol;
}

bool MayChange(const PvSettings& s)
{
    return s.m_bAllowAdd || s.m_bAllowEdit || s.m_bAllowDelete;
}

} // namespace

bool PageShowsText(const std::wstring& id, const PvSettings& s)
{
    const struct
    {
        const wchar_t* start;
        bool shown;
    } features[] = {
        {L"lookup_", !s.m_arrLookups.empty() || s.m_bForeignKeyLookups != 0},
        {L"export", s.m_bAllowExport != 0},
        {L"not_allowed_export", s.m_bAllowExport != 0},
        {L"any_column", s.m_bSearchAllColumns != 0},
        {L"search_any_value", s.m_bSearchChoices != 0},
        {L"search_from", s.m_bSearchRanges != 0},
        {L"search_to", s.m_bSearchRanges != 0},
        {L"search_bad_", s.m_bSearchRanges != 0},
        {L"page_size", s.m_bPageSizeChoice != 0},
        {L"select_", s.m_bBulkDelete != 0},
        {L"delete_selected", s.m_bBulkDelete != 0},
        {L"confirm_delete_selected", s.m_bBulkDelete != 0},
        {L"bulk_", s.m_bBulkDelete != 0},
        {L"undo", s.m_nUndoSeconds > 0},
        {L"page_of", s.m_bPhoneCards != 0},
        {L"records", s.m_bPhoneCards != 0},
    };
    for (const auto& feature : features)
        if (id.compare(0, wcslen(feature.start), feature.start) == 0)
            return feature.shown;
    return true;
}

std::wstring StartOfPageCode(const PvSettings& s)
{
    // A page that changes nothing needs no session; one that asks the site's condition starts the session the
    // site's login began (the visitor brings its cookie), so an anonymous visitor gets no cookie of ours. The
    // page's output is held back, so that no header has gone out while the runtime works and it can close the
    // session before its database work and open it again for the alert after; and so that the export can answer
    // with a file in place of the page, dropping what the page printed before the object.
    const std::wstring open = MayChange(s) || s.m_bAllowExport ? L"<?php\r\nob_start();\r\n" : L"<?php\r\n";
    if (!MayChange(s))
        return open + L"require_once(\"pv.tabulon.php\");\r\n"
                      L"?>\r\n";
    return open +
           (s.m_strChangeCondition.empty() ? L"if (session_id() == \"\")\r\n"
                                           : L"if (session_id() == \"\" && isset($_COOKIE[session_name()]))\r\n") +
           L"{\r\n"
           L"   session_start();\r\n"
           L"}\r\n"
           L"require_once(\"pv.tabulon.php\");\r\n"
           L"?>\r\n";
}

std::wstring BodyCode(const PvSettings& s)
{
    std::wstring out;
    out += L"<div id=\"$ID$\"" + LanguageAttributes(s.m_strLanguage) + L">\r\n";
    out += L"<?php\r\n";
    out += L"$tabledit = new Tabulon();\r\n";
    AppendProperty(out, L"mysql_database", s.m_strDatabase);
    AppendProperty(out, L"mysql_host", s.m_strServer);
    AppendProperty(out, L"mysql_user", s.m_strUsername);
    AppendProperty(out, L"mysql_pass", s.m_strPassword);
    AppendProperty(out, L"mysql_table", s.m_strTable);
    // The filter is a PHP expression and goes in as typed.
    out += L"$tabledit->mysql_filter = " + (s.m_strFilter.empty() ? std::wstring(L"''") : s.m_strFilter) + L";" + kEol;
    AppendProperty(out, L"mysql_primary_key", s.m_strPrimaryKey);
    AppendFields(out, s.m_arrFields);
    // A document from before options could be written "value=Text" keeps such an option a value of its own.
    if (!s.m_bOptionTexts && AnyOptionHoldsEquals(s.m_arrFields))
        out += std::wstring(L"$tabledit->option_texts = false;") + kEol;
    out += L"$tabledit->items_per_page = " + std::to_wstring(s.m_nRowsPerPage) + L";" + kEol;
    AppendAccess(out, s);
    AppendLabel(out, L"add_record", s.m_strLabelAddRecord);
    AppendLabel(out, L"reset_search", s.m_strLabelResetSearch);
    AppendLabel(out, L"search", s.m_strLabelSearch);
    AppendLabel(out, L"cancel", s.m_strLabelCancel);
    AppendLabel(out, L"save", s.m_strLabelSave);
    AppendLabel(out, L"saved", s.m_strLabelSaved);
    AppendLabel(out, L"delete", s.m_strLabelDelete);
    AppendLabel(out, L"edit", s.m_strLabelEdit);
    AppendLabel(out, L"deleted", s.m_strLabelDeleted);
    AppendLabel(out, L"previous", s.m_strLabelPrevious);
    AppendLabel(out, L"next", s.m_strLabelNext);
    AppendLabel(out, L"ok", s.m_strLabelOk);
    AppendLabel(out, L"no_results", s.m_strLabelNoResults);
    AppendLabel(out, L"error_validate", s.m_strLabelValidationError);
    AppendTexts(out, s);
    AppendGrid(out, s);
    out += L"$tabledit->Render();\r\n";
    out += L"?>\r\n";
    out += L"</div>";
    return out;
}

} // namespace pv
