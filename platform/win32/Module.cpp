// The module record of the extension DLL.
#include "Module.h"

namespace {
HINSTANCE g_module = nullptr;
}

namespace pv {

bool InitModule(HINSTANCE module)
{
    g_module = module;
    return module != nullptr;
}

void TermModule()
{
    g_module = nullptr;
}

HINSTANCE ModuleHandle()
{
    return g_module;
}

} // namespace pv
