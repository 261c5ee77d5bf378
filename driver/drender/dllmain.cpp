// Entry point of ZUNTAR_X.DLL.
#include "drender/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
