// Folders on disk for the tests that publish into them.
#include "FolderTree.h"

#include <windows.h>

#include <algorithm>

namespace foldertree {

namespace {

// Calls `visit` with the name and attributes of every entry of `folder` but "." and "..".
template <class Visit>
void ForEachEntry(const std::wstring& folder, Visit visit)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            visit(name, found.dwFileAttributes);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

} // namespace

void RemoveTree(const std::wstring& path)
{
    ForEachEntry(path, [&](const std::wstring& name, DWORD attributes) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(path + L"\\" + name);
        else
            DeleteFileW((path + L"\\" + name).c_str());
    });
    RemoveDirectoryW(path.c_str());
}

std::vector<std::wstring> Names(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    ForEachEntry(folder, [&](const std::wstring& name, DWORD) { names.push_back(name); });
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace foldertree
