// Loading the extension DLL and reaching its exports.
#include "ExtensionLibrary.h"

#include "FileIO.h"
#include "HostError.h"

namespace {

// The environment variable wins over the file beside the executable. A value too long for the
// buffer is passed over as if it were unset, because the call then returns the needed size, which
// is not below the buffer's.
std::wstring DefaultExtensionPath()
{
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetEnvironmentVariableW(L"PAGEVANE_EXTENSION", buffer, static_cast<DWORD>(std::size(buffer)));
    if (n > 0 && n < std::size(buffer))
        return buffer;
    n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    std::wstring path(buffer, n);
    const size_t slash = path.find_last_of(L"\\/");
    // Keeping the slash makes "C:\app\host.exe" give "C:\app\Tabulon.upvx".
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"Tabulon.upvx";
}

// T must match the export's real signature, since nothing checks it. The step through void* avoids
// compiler warnings about casting between function types.
template <typename T>
T Export(HMODULE module, const char* name, const std::wstring& path)
{
    FARPROC proc = GetProcAddress(module, name);
    if (!proc)
        throw HostError(path + L" has no export " + std::wstring(name, name + strlen(name)));
    return reinterpret_cast<T>(reinterpret_cast<void*>(proc));
}

std::wstring TextFrom(int32_t (*fn)(wchar_t*, uint32_t))
{
    wchar_t buffer[512];
    // The size is passed in characters, 512, not in bytes.
    fn(buffer, static_cast<uint32_t>(std::size(buffer)));
    return buffer;
}

} // namespace

ExtensionLibrary::ExtensionLibrary() : m_path(DefaultExtensionPath())
{
    m_module = LoadLibraryW(m_path.c_str());
    if (!m_module)
        throw HostError(L"cannot load the extension " + m_path + L": " + host::LastErrorText());
    // A constructor that throws gets no destructor call, so the module has to be released here.
    try
    {
        m_getToolbarBitmap = Export<PFN_GetToolbarBitmap>(m_module, "GetToolbarBitmap", m_path);
        m_getToolbarText = Export<PFN_GetToolbarText>(m_module, "GetToolbarText", m_path);
        m_getDescription = Export<PFN_GetDescription>(m_module, "GetDescription", m_path);
        m_createObject = Export<PFN_CreateExtensionObject>(m_module, "CreateExtensionObject", m_path);
        m_deleteObject = Export<PFN_DeleteExtensionObject>(m_module, "DeleteExtensionObject", m_path);
    }
    catch (...)
    {
        FreeLibrary(m_module);
        throw;
    }
}

// Every object must be gone before this runs, because its code and its delete function live in the
// DLL. Callers declare the library before the document, so the document is destroyed first.
ExtensionLibrary::~ExtensionLibrary()
{
    FreeLibrary(m_module);
}

ExtensionLibrary::ObjectPtr ExtensionLibrary::CreateObject() const
{
    CPagevaneExtension* object = m_createObject();
    if (!object)
        throw HostError(L"the extension could not create an object");
    // The deleter carries the DLL's own delete export, so the module that allocated the object
    // also frees it.
    return ObjectPtr(object, ObjectDeleter{m_deleteObject});
}

std::wstring ExtensionLibrary::ToolbarText() const
{
    return TextFrom(m_getToolbarText);
}

std::wstring ExtensionLibrary::Description() const
{
    return TextFrom(m_getDescription);
}
