// ZTEST__C.DLL: refuses its attach.
#include "kernel/tests/modules/event_log.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        LogEvent("C attach");
        return FALSE;
    }
    if (reason == DLL_PROCESS_DETACH) {
        LogEvent("C detach");
    }
    return TRUE;
}
