// Folders on disk for the tests that publish into them: removing one with its content, listing its names.
#pragma once

#include <string>
#include <vector>

namespace foldertree {

// Removes a folder with everything in it; a missing folder is fine.
void RemoveTree(const std::wstring& path);
// The names in a folder as the file system stores them (capitals included), sorted; none for a missing folder.
std::vector<std::wstring> Names(const std::wstring& folder);

} // namespace foldertree
