// Entry point of ZUNTAR_S.DLL.
#include "dlgres/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
