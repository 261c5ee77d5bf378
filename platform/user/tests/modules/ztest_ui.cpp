// A module that only carries resources for the window-manager tests.
#include "winplat/windows.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
