// The routines behind the published files and the host lists.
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

// Writes the DLL's resource `name` of type `type` into `folder`, under `name` in lower case. A missing
// resource counts as written; false only when the file cannot be created or written.
bool CopyResourceToFile(const std::wstring& name, const std::wstring& type, const std::wstring& folder);
// Creates every folder along `path`; true only when the last one was created by this call.
bool CreateFolderPath(const std::wstring& path);

} // namespace pv
