// Writing the published files: the runtime script and the alert plug-in, copied from the DLL's resources.
#include <windows.h>

#include "../extension/PagevaneExtension.h"
#include "../platform/StringUtil.h"
#include "../platform/win32/Module.h"
#include "PublishRoutines.h"

namespace pv {

bool CopyResourceToFile(const std::wstring& name, const std::wstring& type, const std::wstring& folder)
{
    // FindResourceW matches names and types without regard to case.
    HRSRC info = FindResourceW(ModuleHandle(), name.c_str(), type.c_str());
    HGLOBAL handle = info ? LoadResource(ModuleHandle(), info) : nullptr;
    const void* bytes = handle ? LockResource(handle) : nullptr;
    if (bytes == nullptr)
        return true;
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

bool CPagevaneExtension::CopyFiles(const std::wstring& folder, const std::wstring&)
{
    // The folder is made first: otherwise a folder that does not exist yet would get the plug-in (its folder is
    // made below) but silently not the runtime script.
    pv::CreateFolderPath(pv::JoinFolder(folder, std::wstring()));
    // Errors of either copy are swallowed: the host's publishing goes on and the other file is still written.
    pv::CopyResourceToFile(L"pv.tabulon.php", L"PHP", folder);
    const std::wstring sub = PrepareImagesFolder(folder, L"x.js");
    pv::CopyResourceToFile(L"alert.min.js", L"JS", pv::JoinFolder(folder, sub));
    return true;
}

std::wstring CPagevaneExtension::PrepareImagesFolder(const std::wstring& folder, const std::wstring& fileName)
{
    std::wstring sub = GetPublishSubFolder(fileName);
    // The separator goes in only when the folder lacks one, so "site" and "js" make "site\js", not "sitejs".
    pv::CreateFolderPath(pv::JoinFolder(folder, sub));
    if (!sub.empty())
        sub += L"\\";
    return sub;
}
