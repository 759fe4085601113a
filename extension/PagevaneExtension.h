// The interface that the host and the extension share: the page-object class and the five exports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/Archive.h"
#include "../model/Settings.h"

// The Windows types of the interface, declared as <windows.h> declares them, so that code that only
// builds text (and the native build of it) needs no Windows header.
struct HDC__;
typedef HDC__* HDC;
struct HWND__;
typedef HWND__* HWND;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct tagRECT;
typedef tagRECT RECT;

#if defined(_WIN32) && defined(TABULON_BUILDING_DLL)
#define TABULON_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(TABULON_STATIC)
#define TABULON_API __declspec(dllimport)
#else
#define TABULON_API
#endif

// The rectangle last given to Move, in the host's coordinates.
struct PvRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One placed page object. The virtual operations are in the host's slot order; every text result belongs
// to the caller, and every array the host hands in is copied or appended to, never kept. The settings are the
// members of its one base, which holds no virtual function, so the destructor stays the first slot.
class TABULON_API CPagevaneExtension : public PvSettings
{
public:
    CPagevaneExtension();
    CPagevaneExtension(const CPagevaneExtension&) = delete;
    CPagevaneExtension& operator=(const CPagevaneExtension&) = delete;

    virtual ~CPagevaneExtension();                                             // 0
    virtual int32_t GetVersion();                                              // 1
    virtual void Draw(HDC hdc, const RECT* rect);                              // 2
    virtual void Properties(HWND parent);                                      // 3
    virtual std::wstring GetHtml(const std::wstring& unused);                  // 4
    virtual std::wstring GetHeaderHtml();                                      // 5
    virtual bool CopyFiles(const std::wstring& folder, const std::wstring& unused); // 6
    virtual void Move(const RECT* rect);                                       // 7
    virtual void Serialize(CArchive& ar);                                      // 8
    virtual int32_t UseDIV();                                                  // 9
    virtual void GetMinimumSize(int32_t& width, int32_t& height);              // 10
    virtual std::wstring GetBkColor();                                         // 11
    virtual std::wstring GetBeginOfBodyHTML();                                 // 12
    virtual std::wstring GetUniqueName();                                      // 13
    virtual void SetUniqueName(const std::wstring& name);                      // 14
    virtual void SetSiteStructure(const std::wstring& structure);              // 15
    virtual void SetID(int32_t id);                                            // 16
    virtual int32_t IncludePngFix();                                           // 17
    virtual int32_t GetURLCount();                                             // 18
    virtual std::wstring GetURL(int32_t index);                                // 19
    virtual void SetURL(int32_t index, const std::wstring& url);               // 20
    virtual std::wstring GetStartofPageHTML();                                 // 21
    virtual int32_t GetAssetCount();                                           // 22
    virtual std::wstring GetAssetFileName(int32_t index);                      // 23
    virtual void SetAssetFileName(int32_t index, const std::wstring& name);    // 24
    virtual std::wstring GetDocumentReadyScript();                             // 25
    virtual void IncludeResource(PvStringArray& list);                         // 26
    virtual std::wstring GetTheme();                                           // 27
    virtual void SetPublishFolders(const PvStringArray& list);                 // 28
    virtual void SetRootFolder(const std::wstring& folder);                    // 29
    virtual void SetSharedFolder(const std::wstring& folder);                  // 30
    virtual void SetStyleSheet(const std::wstring& sheet);                     // 31
    virtual std::wstring GetBkImage();                                         // 32
    virtual std::wstring GetEndOfBodyHTML();                                   // 33
    virtual std::wstring GetCSS();                                             // 34
    virtual void IncludeFonts(PvStringArray& list);                            // 35
    virtual int32_t GetDisplayMode();                                          // 36

    void SetDefaults();
    std::wstring PrepareImagesFolder(const std::wstring& folder, const std::wstring& fileName);
    std::wstring GetPublishSubFolder(const std::wstring& fileName);

    // Host state: not edited by the property sheet and not archived (m_nID, which is, is one of the settings).
    int32_t m_nDisplayMode = 1;
    PvRect m_rcPosition;
    bool m_bPositionSet = false;
    PvStringArray m_arrPublishFolders;
};

extern "C" {
TABULON_API HBITMAP GetToolbarBitmap();
TABULON_API int32_t GetToolbarText(wchar_t* buffer, uint32_t maxLength);
TABULON_API int32_t GetDescription(wchar_t* buffer, uint32_t maxLength);
TABULON_API CPagevaneExtension* CreateExtensionObject();
TABULON_API void DeleteExtensionObject(CPagevaneExtension* object);
}

// The exports' types, for a host that looks them up with GetProcAddress.
typedef HBITMAP (*PFN_GetToolbarBitmap)();
typedef int32_t (*PFN_GetToolbarText)(wchar_t*, uint32_t);
typedef int32_t (*PFN_GetDescription)(wchar_t*, uint32_t);
typedef CPagevaneExtension* (*PFN_CreateExtensionObject)();
typedef void (*PFN_DeleteExtensionObject)(CPagevaneExtension*);
