// The property sheet. (Not written yet: no sheet is shown and nothing changes.)
#include "../extension/PagevaneExtension.h"

void CPagevaneExtension::Properties(HWND) {}
