// Entry point of ZUNTAR_C.DLL.
#include "duicore/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
