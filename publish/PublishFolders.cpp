// The publish-folder lookup and the path and list helpers of publishing.
#include "PublishFolders.h"

#include "../platform/StringUtil.h"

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

std::wstring PublishSubFolder(std::vector<std::wstring>& folders, const std::wstring& fileName)
{
    const std::wstring dotted = FileExtension(fileName);
    if (dotted.empty())
        return std::wstring();
    const std::wstring extension = ReplaceAll(ToLower(dotted), L".", L"");
    std::wstring result;
    for (std::wstring& entry : folders)
    {
        // The extension part is lowered in place, as the host has always seen the list after a lookup; the
        // subfolder keeps the host's capitals, so that every later lookup finds the same folder name.
        const size_t bar = entry.find(L'|');
        entry = ToLower(entry.substr(0, bar)) + (bar == std::wstring::npos ? std::wstring() : entry.substr(bar));
        const std::vector<std::wstring> parts = Split(entry, L'|');
        if (parts[0] == extension)
            result = parts.size() > 1 ? parts[1] : std::wstring();
    }
    return result;
}

} // namespace pv
