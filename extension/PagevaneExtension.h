// The interface that the host and the extension share: the page-object class and the five exports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/Archive.h"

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

// A colour as the host stores it: red in the low byte, then green, then blue (0x00BBGGRR).
typedef uint32_t PvColor;

// The rectangle last given to Move, in the host's coordinates.
struct PvRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

typedef std::vector<std::wstring> PvStringArray;

// One placed page object. The virtual operations are in the host's slot order; every text result belongs
// to the caller, and every array the host hands in is copied or appended to, never kept.
class TABULON_API CPagevaneExtension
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

    // Settings, in declaration order, with the defaults that SetDefaults gives.
    std::wstring m_strServer;
    std::wstring m_strUsername;
    std::wstring m_strPassword;
    std::wstring m_strDatabase;
    std::wstring m_strTable;
    std::wstring m_strPrimaryKey;
    PvStringArray m_arrFields;
    std::wstring m_strFontName;
    int32_t m_nFontSize = 0;
    PvColor m_crHeader = 0;
    PvColor m_crHeaderText = 0;
    PvColor m_crRow = 0;
    PvColor m_crRowAlternate = 0;
    PvColor m_crBorder = 0;
    PvColor m_crText = 0;
    PvColor m_crRequired = 0;
    PvColor m_crFocus = 0;
    PvColor m_crButtonBackground = 0;
    PvColor m_crButtonText = 0;
    PvColor m_crButtonBorder = 0;
    int32_t m_nButtonBorderWidth = 0;
    int32_t m_nButtonBorderRadius = 0;
    int32_t m_nButtonPaddingH = 0;
    int32_t m_nButtonPaddingV = 0;
    PvColor m_crButtonUpdateBackground = 0;
    PvColor m_crButtonUpdateBorder = 0;
    PvColor m_crButtonDeleteBackground = 0;
    PvColor m_crButtonDeleteBorder = 0;
    PvColor m_crEditorBackground = 0;
    PvColor m_crEditorText = 0;
    PvColor m_crEditorBorder = 0;
    int32_t m_nEditorBorderWidth = 0;
    int32_t m_nEditorBorderRadius = 0;
    int32_t m_nEditorPaddingH = 0;
    int32_t m_nEditorPaddingV = 0;
    int32_t m_nCellPadding = 0;
    int32_t m_nSpare1 = 0;
    int32_t m_nRowsPerPage = 0;
    int32_t m_nTextareaHeight = 0;
    int32_t m_nSpare2 = 0;
    int32_t m_bBorderedTable = 0;
    std::wstring m_strLabelAddRecord;
    std::wstring m_strLabelResetSearch;
    std::wstring m_strLabelSearch;
    std::wstring m_strLabelCancel;
    std::wstring m_strLabelSave;
    std::wstring m_strLabelSaved;
    std::wstring m_strLabelDelete;
    std::wstring m_strLabelEdit;
    std::wstring m_strLabelPrevious;
    std::wstring m_strLabelNext;
    std::wstring m_strLabelNoResults;
    std::wstring m_strLabelValidationError;
    std::wstring m_strLabelConfirmDelete;
    std::wstring m_strFilter;
    std::wstring m_strLabelDeleted;
    std::wstring m_strLabelOk;

    // Host state: not edited by the property sheet; of these only m_nID is archived.
    int32_t m_nDisplayMode = 1;
    PvRect m_rcPosition;
    bool m_bPositionSet = false;
    int32_t m_nID = 0;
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
