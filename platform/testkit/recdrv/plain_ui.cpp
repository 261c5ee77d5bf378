// RECPLAIN.DLL: a printer configuration DLL without document events, for printers on the
// recording test driver that have none.
#include "winplat/windows.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
