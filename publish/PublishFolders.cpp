// Publish-folder lookup and the host lists. (Not written yet.)
#include "../extension/PagevaneExtension.h"

void CPagevaneExtension::SetPublishFolders(const PvStringArray& list) { m_arrPublishFolders = list; }
void CPagevaneExtension::IncludeResource(PvStringArray&) {}
void CPagevaneExtension::IncludeFonts(PvStringArray&) {}
std::wstring CPagevaneExtension::GetDocumentReadyScript() { return std::wstring(); }
std::wstring CPagevaneExtension::GetPublishSubFolder(const std::wstring&) { return std::wstring(); }
