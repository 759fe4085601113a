// The design-time picture. (Not written yet: nothing is drawn.)
#include "../extension/PagevaneExtension.h"

void CPagevaneExtension::Draw(HDC, const RECT*) {}
