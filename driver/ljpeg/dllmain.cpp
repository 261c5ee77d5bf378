// Entry point of ZUNTAR_J.DLL.
#include "ljpeg/exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
