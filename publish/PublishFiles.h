// Writing the published files and making their folders (Windows).
#pragma once

#include <string>

namespace pv {

// Writes the DLL's resource `name` of type `type` into `folder`, under `name` in lower case. False when the
// resource is missing or the file cannot be created or written.
bool CopyResourceToFile(const std::wstring& name, const std::wstring& type, const std::wstring& folder);
// Creates every folder along `path`; true only when the last one was created by this call.
bool CreateFolderPath(const std::wstring& path);

} // namespace pv
