// Start-of-page and body blocks of the published page. (Not written yet: both texts are empty.)
#include "../extension/PagevaneExtension.h"

std::wstring CPagevaneExtension::GetStartofPageHTML() { return std::wstring(); }
std::wstring CPagevaneExtension::GetHtml(const std::wstring&) { return std::wstring(); }
