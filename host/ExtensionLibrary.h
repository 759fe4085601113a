// The extension DLL as the host loads it: LoadLibrary, the five exports, and objects made and freed by it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "../extension/PagevaneExtension.h"

class ExtensionLibrary
{
public:
    struct ObjectDeleter
    {
        PFN_DeleteExtensionObject deleteObject;
        void operator()(CPagevaneExtension* object) const { deleteObject(object); }
    };
    typedef std::unique_ptr<CPagevaneExtension, ObjectDeleter> ObjectPtr;

    // Loads "Tabulon.upvx" from beside the host's executable, or the file that PAGEVANE_EXTENSION names.
    // Throws HostError when the DLL or one of its exports cannot be found.
    ExtensionLibrary();
    ~ExtensionLibrary();
    ExtensionLibrary(const ExtensionLibrary&) = delete;
    ExtensionLibrary& operator=(const ExtensionLibrary&) = delete;

    ObjectPtr CreateObject() const;
    std::wstring ToolbarText() const;
    std::wstring Description() const;
    HBITMAP ToolbarBitmap() const { return m_getToolbarBitmap(); }
    const std::wstring& Path() const { return m_path; }

    PFN_GetToolbarText GetToolbarTextExport() const { return m_getToolbarText; }
    PFN_GetDescription GetDescriptionExport() const { return m_getDescription; }

private:
    std::wstring m_path;
    HMODULE m_module = nullptr;
    PFN_GetToolbarBitmap m_getToolbarBitmap = nullptr;
    PFN_GetToolbarText m_getToolbarText = nullptr;
    PFN_GetDescription m_getDescription = nullptr;
    PFN_CreateExtensionObject m_createObject = nullptr;
    PFN_DeleteExtensionObject m_deleteObject = nullptr;
};
