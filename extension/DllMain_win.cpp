// The DLL's entry point: sets up and ends the module record.
#include <windows.h>

#include "../platform/win32/Module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        return pv::InitModule(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        pv::TermModule();
        return TRUE;
    default:
        return TRUE;
    }
}
