// The host's side of publishing: folder list, paths and the text of the page file.
#include "PublishedPage.h"

#include <windows.h>

#include <algorithm>

#include "../model/PageTexts.h"
#include "../model/SettingsTable.h"
#include "../platform/StringUtil.h"
#include "FileIO.h"
#include "HostError.h"

namespace host {

namespace {

// Texts that every object gives alike (the start-of-page block, the script block) go into the page once.
void AddOnce(std::vector<std::wstring>& texts, const std::wstring& text)
{
    // A linear search keeps the texts in order of first appearance, which a sorted set would lose.
    for (const std::wstring& t : texts)
        if (t == text)
            return;
    texts.push_back(text);
}

// One pass over the input, so the "&" of an inserted entity is not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c". Single quotes stay as they are, so attributes built with this need double
// quotes.
std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The language of one object, read from its record as the settings command reads it.
std::wstring ObjectLanguageCode(const PlacedObject& placed)
{
    CArchive record;
    placed.object->Serialize(record);
    CArchive reader(record.Buffer());
    PvSettings values;
    pv::SerializeSettings(reader, values);
    return pv::PageLanguageOf(values.m_strLanguage).code;
}

// The page's language is the one its objects share. Objects of different languages make an English page: each
// object of another language says its own on its element, and an English object, which says none, is then
// read in its own. English for a page without objects.
std::wstring PageLanguageCode(const Document& doc)
{
    std::wstring shared;
    for (const PlacedObject& placed : doc.objects)
    {
        const std::wstring code = ObjectLanguageCode(placed);
        if (!shared.empty() && code != shared)
            return pv::kDefaultLanguage;
        shared = code;
    }
    return shared.empty() ? std::wstring(pv::kDefaultLanguage) : shared;
}

} // namespace

// Empty entries are dropped, so doubled or trailing semicolons do no harm; spaces around an entry
// are kept.
PvStringArray ParsePublishFolders(const std::wstring& list)
{
    PvStringArray entries;
    for (const std::wstring& entry : pv::Split(list, L';'))
        if (!entry.empty())
            entries.push_back(entry);
    return entries;
}

// Returns an absolute path with "." and ".." resolved against the current folder; the path need
// not exist.
std::wstring WindowsPath(const std::wstring& path)
{
    std::wstring windowsPath = path;
    if (!path.empty() && path[0] == L'/')
    {
        // Wine's own converter knows which drive maps which Unix folder; on Windows it does not exist and a
        // leading "/" means the root of the current drive.
        typedef WCHAR*(CDECL * ToDosName)(const char*);
        // Looked up at run time, because a static import would keep the program from starting on
        // Windows.
        FARPROC proc = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
        if (proc)
        {
            WCHAR* dos = reinterpret_cast<ToDosName>(reinterpret_cast<void*>(proc))(pv::ToUtf8(path).c_str());
            if (dos)
            {
                windowsPath = dos;
                // The converter allocates its result on the process heap, and the caller has to
                // free it there.
                HeapFree(GetProcessHeap(), 0, dos);
            }
        }
    }
    wchar_t buffer[32768];
    const DWORD n = GetFullPathNameW(windowsPath.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    // Zero is a failure; a value at or above the buffer's size is the length needed, with no
    // usable path in the buffer.
    if (n == 0 || n >= std::size(buffer))
        throw HostError(L"cannot use the path " + path + L": " + LastErrorText());
    return std::wstring(buffer, n);
}

// Creates the parents first: "C:\out\site" tries "C:", then "C:\out", then the whole path. Only
// backslashes separate the levels, so pass a path from WindowsPath.
void MakeFolders(const std::wstring& folder)
{
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == L'\\')
            CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);  // an existing folder is fine; checked below
    // Individual failures are ignored above, so this check alone decides. A plain file of the same
    // name fails it too.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw HostError(L"cannot create the folder " + folder);
}

// Returned without a closing separator; callers add their own.
std::wstring ExecutableFolder()
{
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    std::wstring path(buffer, n);
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring BuildPage(const Document& doc, const std::wstring& title, const PvStringArray& hostScripts,
                       const std::wstring& scriptFolder)
{
    std::vector<std::wstring> starts, heads, readyScripts;
    std::wstring styles, bodies;
    for (const PlacedObject& placed : doc.objects)
    {
        CPagevaneExtension& object = *placed.object;
        const std::wstring id = placed.ElementId();
        AddOnce(starts, pv::ReplaceAll(object.GetStartofPageHTML(), L"$ID$", id));
        AddOnce(heads, pv::ReplaceAll(object.GetHeaderHtml(), L"$ID$", id));
        styles += pv::ReplaceAll(object.GetCSS(), L"$ID$", id);
        bodies += pv::ReplaceAll(object.GetHtml(title), L"$ID$", id) + L"\r\n";
        const std::wstring ready = object.GetDocumentReadyScript();
        if (!ready.empty())
            AddOnce(readyScripts, pv::ReplaceAll(ready, L"$ID$", id));
    }

    std::wstring page;
    for (const std::wstring& start : starts)
        page += start;
    // The page speaks its objects' language, and a phone lays the page out at its own width.
    const pv::PageLanguage& language = pv::PageLanguageOf(PageLanguageCode(doc));
    page += std::wstring(L"<!DOCTYPE html>\r\n<html lang=\"") + language.code + L"\"" +
            (language.rightToLeft ? L" dir=\"rtl\"" : L"") + L">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n";
    page += L"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n";
    page += L"<title>" + EscapeHtml(title) + L"</title>\r\n";
    const std::wstring prefix = scriptFolder.empty() ? std::wstring() : scriptFolder + L"/";
    for (const std::wstring& script : hostScripts)
        page += L"<script type=\"text/javascript\" src=\"" + EscapeHtml(prefix + script) + L"\"></script>\r\n";
    for (const std::wstring& head : heads)
        page += head;
    if (!readyScripts.empty())
    {
        page += L"<script type=\"text/javascript\">\r\n$(document).ready(function()\r\n{\r\n";
        for (const std::wstring& ready : readyScripts)
            page += ready + L"\r\n";
        page += L"});\r\n</script>\r\n";
    }
    page += L"<style>\r\n" + styles + L"</style>\r\n";
    // The page's objects are its main content: a landmark a screen reader can go to.
    page += L"</head>\r\n<body>\r\n<main>\r\n" + bodies + L"</main>\r\n</body>\r\n</html>\r\n";
    return page;
}

// Finds the files by searching the page's text, not by parsing it: src="js/a.js" is looked up as
// js\a.js under the folder. A file that is referenced twice and absent is listed twice.
std::vector<std::wstring> MissingPageFiles(const std::wstring& page, const std::wstring& folder)
{
    struct Reference
    {
        size_t at;
        std::wstring address;
    };
    std::vector<Reference> references;
    // The match is literal, including the double quote. The space before src keeps attributes such
    // as data-src out.
    for (const std::wstring opening : {L"require_once(\"", L" src=\""})
        for (size_t at = page.find(opening); at != std::wstring::npos; at = page.find(opening, at + 1))
        {
            const size_t start = at + opening.size();
            const size_t end = page.find(L'"', start);
            if (end != std::wstring::npos)
                references.push_back({at, page.substr(start, end - start)});
        }
    // The search runs once per opening, which groups the hits by kind; sorting by position
    // restores page order.
    std::sort(references.begin(), references.end(), [](const Reference& a, const Reference& b) { return a.at < b.at; });

    std::vector<std::wstring> missing;
    for (const Reference& r : references)
    {
        // Only addresses within the site: no scheme, no root, no parent folder.
        if (r.address.empty() || r.address.find(L':') != std::wstring::npos || r.address[0] == L'/' ||
            r.address.find(L"..") != std::wstring::npos)
            continue;
        const std::wstring path = folder + L"\\" + pv::ReplaceAll(r.address, L"/", L"\\");
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // A folder with the referenced name does not count as the file.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            missing.push_back(r.address);
    }
    return missing;
}

} // namespace host
