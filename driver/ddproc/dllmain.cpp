// Entry point of ZUNTAR_D.DLL.
#include "ddproc/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
