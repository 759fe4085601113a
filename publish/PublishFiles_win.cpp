// Writing the published files: the runtime script and the alert plug-in, copied from the DLL's resources.
#include <windows.h>

#include "PublishFiles.h"

#include "../platform/StringUtil.h"
#include "../platform/win32/Module.h"

namespace pv {

bool CopyResourceToFile(const std::wstring& name, const std::wstring& type, const std::wstring& folder)
{
    // FindResourceW matches names and types without regard to case.
    HRSRC info = FindResourceW(ModuleHandle(), name.c_str(), type.c_str());
    HGLOBAL handle = info ? LoadResource(ModuleHandle(), info) : nullptr;
    const void* bytes = handle ? LockResource(handle) : nullptr;
    if (bytes == nullptr)
        return false;
    const DWORD size = SizeofResource(ModuleHandle(), info);

    std::wstring path = folder;
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    // Only the file name is lowered: on a file system that ignores case that is all the lowering changes, and
    // on one that tells case apart the folders the host named must keep their capitals to be found.
    path += L"\\" + ToLower(name);

    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    return ok;
}

bool CreateFolderPath(const std::wstring& path)
{
    // Each folder along the path; failures (a folder that exists, a drive) are ignored here, and a write into a
    // folder that could not be made fails later on its own.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

} // namespace pv
