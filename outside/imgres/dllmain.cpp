// Entry point of ZUNTAR_R.DLL.
#include "imgres/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
