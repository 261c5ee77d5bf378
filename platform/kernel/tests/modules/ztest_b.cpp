// ZTEST__B.DLL: records its attach and detach; carries the resources of the resource tests.
#include "kernel/tests/modules/event_log.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        LogEvent("B attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        LogEvent("B detach");
    }
    return TRUE;
}

DLLEXPORT int TestB_Value() { return 7; }
