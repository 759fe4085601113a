// Script block of the published page. (Not written yet: the text is empty.)
#include "../extension/PagevaneExtension.h"

std::wstring CPagevaneExtension::GetHeaderHtml() { return std::wstring(); }
