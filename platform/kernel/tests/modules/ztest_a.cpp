// ZTEST__A.DLL: loads its sibling ZTEST__B.DLL from its own attach and frees it at detach.
#include "kernel/tests/modules/event_log.h"

namespace {
HMODULE g_sibling = nullptr;
}

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        LogEvent("A attach");
        // The sibling rule: replace the last 12 characters of the own path.
        WCHAR path[MAX_PATH];
        DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
        if (n >= 12 && n < MAX_PATH) {
            lstrcpyW(path + n - 12, u"ZTEST__B.DLL");
            g_sibling = LoadLibraryW(path);
        }
        LogEvent(g_sibling ? "A loaded B" : "A could not load B");
    } else if (reason == DLL_PROCESS_DETACH) {
        LogEvent("A detach");
        if (g_sibling) {
            FreeLibrary(g_sibling);
            g_sibling = nullptr;
        }
    }
    return TRUE;
}

DLLEXPORT HMODULE TestA_Sibling() { return g_sibling; }
DLLEXPORT int TestA_Value() { return 42; }
