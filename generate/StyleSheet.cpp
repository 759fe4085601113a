// Stylesheet of the published page. (Not written yet: the text is empty.)
#include "../extension/PagevaneExtension.h"

std::wstring CPagevaneExtension::GetCSS() { return std::wstring(); }
