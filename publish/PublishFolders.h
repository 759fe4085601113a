// The publish-folder lookup and the path and list helpers of publishing; portable, no file is touched.
#pragma once

#include <string>
#include <vector>

namespace pv {

// Appends `text` unless an element equals it exactly (case-sensitive).
void AddUniqueString(std::vector<std::wstring>& list, const std::wstring& text);
// `folder` followed by `sub`, with a "\" between them when `folder` does not end in a separator already
// (an empty `sub` leaves `folder` as it is).
std::wstring JoinFolder(const std::wstring& folder, const std::wstring& sub);
// The extension of the file-name part of `path` ("." included), or the empty text when it has none.
std::wstring FileExtension(const std::wstring& path);
// The subfolder that the host's list ("extension|subfolder" entries) gives for the extension of `fileName`, or
// the empty text; the extensions are compared in lower case and the last matching entry wins. The extension
// part of every entry is lowered in place as the list is searched; the subfolder keeps the capitals the host
// gave it, so that the files and the addresses of the page name the same folder on a server that tells case apart.
std::wstring PublishSubFolder(std::vector<std::wstring>& folders, const std::wstring& fileName);

} // namespace pv
