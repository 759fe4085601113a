// The operations of the page object that take Windows types or write files: the picture, the sheet, the
// position and the published files.
#include <windows.h>

#include "../editor/SettingsSheet.h"
#include "../publish/DesignPicture.h"
#include "../publish/PublishFiles.h"
#include "../publish/PublishFolders.h"
#include "PagevaneExtension.h"

void CPagevaneExtension::Draw(HDC hdc, const RECT* rect)
{
    pv::DrawDesignPicture(hdc, rect);
}

void CPagevaneExtension::Properties(HWND parent)
{
    pv::EditSettings(*this, parent);
}

void CPagevaneExtension::Move(const RECT* rect)
{
    if (rect == nullptr)
        return;
    m_rcPosition.left = rect->left;
    m_rcPosition.top = rect->top;
    m_rcPosition.right = rect->right;
    m_rcPosition.bottom = rect->bottom;
    m_bPositionSet = true;
}

bool CPagevaneExtension::CopyFiles(const std::wstring& folder, const std::wstring&)
{
    // The folder is made first: otherwise a folder that does not exist yet would get the plug-in (its folder is
    // made below) but not the runtime script.
    pv::CreateFolderPath(pv::JoinFolder(folder, std::wstring()));
    // Both copies are tried, so that one file that cannot be written still leaves the other; the result says
    // whether the page got everything it needs.
    const bool runtimeWritten = pv::CopyResourceToFile(L"pv.tabulon.php", L"PHP", folder);
    const std::wstring sub = PrepareImagesFolder(folder, L"x.js");
    const bool pluginWritten = pv::CopyResourceToFile(L"alert.min.js", L"JS", pv::JoinFolder(folder, sub));
    return runtimeWritten && pluginWritten;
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
