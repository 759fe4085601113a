// Construction, the small virtual operations of the page object, and those that forward to the settings
// table, the generators and the publish-folder lookup.
#include "PagevaneExtension.h"

#include "../generate/PageCode.h"
#include "../generate/ScriptBlock.h"
#include "../generate/StyleSheet.h"
#include "../publish/PublishFolders.h"
#include "../model/PageTexts.h"
#include "../model/SettingsTable.h"

// Connects the page object to the code that does its work. Defaults and archiving go to the
// settings table, and the page, script and style texts come from generators, most of which are
// handed the object as their settings. The publish folders are the one piece of host state that
// shapes the output: SetPublishFolders has to come before GetHeaderHtml for the script block to
// use the right subfolder. The remaining operations mostly give fixed answers.
CPagevaneExtension::CPagevaneExtension()
{
    // Strings and arrays start empty, m_nID at 0 and m_nDisplayMode at 1 (the member initialisers).
    SetDefaults();
}

CPagevaneExtension::~CPagevaneExtension() = default;

void CPagevaneExtension::SetDefaults()
{
    pv::ApplyDefaults(*this);
}

// The archive itself knows whether it is storing or loading, so this one operation serves both
// directions.
void CPagevaneExtension::Serialize(CArchive& ar)
{
    pv::SerializeSettings(ar, *this);
}

std::wstring CPagevaneExtension::GetStartofPageHTML() { return pv::StartOfPageCode(*this); }
std::wstring CPagevaneExtension::GetHtml(const std::wstring&) { return pv::BodyCode(*this); }
std::wstring CPagevaneExtension::GetHeaderHtml() { return pv::ScriptBlock(*this, GetPublishSubFolder(L"x.js")); }
std::wstring CPagevaneExtension::GetCSS()
{
    return pv::StyleSheet(*this, pv::PageLanguageOf(m_strLanguage).rightToLeft, m_bPhoneCards != 0);
}

void CPagevaneExtension::SetPublishFolders(const PvStringArray& list)
{
    // Replaces the whole earlier list with a copy, so later lookups do not depend on the host's
    // array.
    m_arrPublishFolders = list;
}

// Works on an empty list until SetPublishFolders is called. The result carries no added separator;
// PrepareImagesFolder appends the backslash when the name is not empty.
std::wstring CPagevaneExtension::GetPublishSubFolder(const std::wstring& fileName)
{
    return pv::PublishSubFolder(m_arrPublishFolders, fileName);
}

// Adds to what the host's list already holds, and a name goes in once even if several objects ask
// for it.
void CPagevaneExtension::IncludeResource(PvStringArray& list)
{
    pv::AddUniqueString(list, L"jquery-1.11.1.min.js");
    pv::AddUniqueString(list, L"util.min.js");
}

void CPagevaneExtension::IncludeFonts(PvStringArray& list)
{
    // Passes the stored name, which can differ from the one the Style page shows: a stored "Ari"
    // may be displayed as Arial, yet "Ari" is added here.
    pv::AddUniqueString(list, m_strFontName);
}

std::wstring CPagevaneExtension::GetDocumentReadyScript() { return std::wstring(); }

int32_t CPagevaneExtension::GetVersion() { return 9; }
int32_t CPagevaneExtension::UseDIV() { return 1; }

void CPagevaneExtension::GetMinimumSize(int32_t& width, int32_t& height)
{
    width = 25;
    height = 25;
}

std::wstring CPagevaneExtension::GetBkColor() { return std::wstring(); }
std::wstring CPagevaneExtension::GetBeginOfBodyHTML() { return std::wstring(); }
std::wstring CPagevaneExtension::GetUniqueName() { return std::wstring(); }
void CPagevaneExtension::SetUniqueName(const std::wstring&) {}
void CPagevaneExtension::SetSiteStructure(const std::wstring&) {}
void CPagevaneExtension::SetID(int32_t id) { m_nID = id; }
int32_t CPagevaneExtension::IncludePngFix() { return 0; }
int32_t CPagevaneExtension::GetURLCount() { return 0; }
std::wstring CPagevaneExtension::GetURL(int32_t) { return std::wstring(); }
void CPagevaneExtension::SetURL(int32_t, const std::wstring&) {}
int32_t CPagevaneExtension::GetAssetCount() { return 0; }
std::wstring CPagevaneExtension::GetAssetFileName(int32_t) { return std::wstring(); }
void CPagevaneExtension::SetAssetFileName(int32_t, const std::wstring&) {}
std::wstring CPagevaneExtension::GetTheme() { return std::wstring(); }
void CPagevaneExtension::SetRootFolder(const std::wstring&) {}
void CPagevaneExtension::SetSharedFolder(const std::wstring&) {}
void CPagevaneExtension::SetStyleSheet(const std::wstring&) {}
std::wstring CPagevaneExtension::GetBkImage() { return std::wstring(); }
std::wstring CPagevaneExtension::GetEndOfBodyHTML() { return std::wstring(); }
int32_t CPagevaneExtension::GetDisplayMode() { return m_nDisplayMode; }
