// The module record: the extension DLL's own module handle, set once when the DLL is loaded.
#pragma once

#include <windows.h>

namespace pv {

// Records the handle; false when there is none to record, which makes the DLL refuse to load.
bool InitModule(HINSTANCE module);
void TermModule();
// The DLL's module: resources are always loaded from it, and help finds the DLL's path through it.
HINSTANCE ModuleHandle();

} // namespace pv
