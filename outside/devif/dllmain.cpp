// Entry point of ZUNTAR_O.DLL.
#include "devif/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
