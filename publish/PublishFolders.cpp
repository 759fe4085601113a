// The publish-folder lookup and the lists of host scripts and fonts that the page needs.
#include "../extension/PagevaneExtension.h"
#include "../platform/StringUtil.h"
#include "PublishRoutines.h"

namespace pv {

void AddUniqueString(std::vector<std::wstring>& list, const std::wstring& text)
{
    for (const std::wstring& element : list)
        if (element == text)
            return;
    list.push_back(text);
}

std::wstring JoinFolder(const std::wstring& folder, const std::wstring& sub)
{
    if (sub.empty() || folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
        return folder + sub;
    return folder + L"\\" + sub;
}

std::wstring FileExtension(const std::wstring& path)
{
    // The file-name part begins after the last separator of a folder or drive, as the platform splits paths.
    const size_t nameStart = path.find_last_of(L"\\/:");
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart))
        return std::wstring();
    return path.substr(dot);
}

} // namespace pv

void CPagevaneExtension::SetPublishFolders(const PvStringArray& list)
{
    m_arrPublishFolders = list;
}

void CPagevaneExtension::IncludeResource(PvStringArray& list)
{
    pv::AddUniqueString(list, L"jquery-1.11.1.min.js");
    pv::AddUniqueString(list, L"util.min.js");
}

void CPagevaneExtension::IncludeFonts(PvStringArray& list)
{
    pv::AddUniqueString(list, m_strFontName);
}

std::wstring CPagevaneExtension::GetDocumentReadyScript()
{
    return std::wstring();
}

std::wstring CPagevaneExtension::GetPublishSubFolder(const std::wstring& fileName)
{
    const std::wstring dotted = pv::FileExtension(fileName);
    if (dotted.empty())
        return std::wstring();
    const std::wstring extension = pv::ReplaceAll(pv::ToLower(dotted), L".", L"");
    std::wstring result;
    for (std::wstring& entry : m_arrPublishFolders)
    {
        // The list is lowered in place as it is searched, as the host has always seen it after a lookup.
        entry = pv::ToLower(entry);
        const std::vector<std::wstring> parts = pv::Split(entry, L'|');
        if (parts[0] == extension)
            result = parts.size() > 1 ? parts[1] : std::wstring();
    }
    return result;
}
