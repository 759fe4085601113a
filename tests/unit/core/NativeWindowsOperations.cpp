// The page object's operations that need Windows (drawing, the property sheet, writing files) are not part of
// the native build. These definitions only complete the class for linking; the native tests never call them.
#include <cstdlib>

#include "extension/PagevaneExtension.h"

void CPagevaneExtension::Draw(HDC, const RECT*) { std::abort(); }
void CPagevaneExtension::Properties(HWND) { std::abort(); }
void CPagevaneExtension::Move(const RECT*) { std::abort(); }
bool CPagevaneExtension::CopyFiles(const std::wstring&, const std::wstring&) { std::abort(); }
std::wstring CPagevaneExtension::PrepareImagesFolder(const std::wstring&, const std::wstring&) { std::abort(); }
