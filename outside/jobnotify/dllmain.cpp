// Entry point of ZUNTAR_N.DLL.
#include "jobnotify/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
