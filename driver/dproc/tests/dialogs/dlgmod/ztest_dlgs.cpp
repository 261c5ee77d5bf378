// A module that only carries dialog templates for the sub-dialog tests.
#include "winplat/windows.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
