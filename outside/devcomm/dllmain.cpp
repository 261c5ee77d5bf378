// Entry point of ZUNTAR_B.DLL.
#include "devcomm/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
