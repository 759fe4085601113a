// Writing the published files. (Not written yet: nothing is written and the result says so.)
#include "../extension/PagevaneExtension.h"

bool CPagevaneExtension::CopyFiles(const std::wstring&, const std::wstring&) { return false; }
std::wstring CPagevaneExtension::PrepareImagesFolder(const std::wstring&, const std::wstring&) { return std::wstring(); }
