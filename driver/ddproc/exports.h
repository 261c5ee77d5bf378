// Entry points exported by ZUNTAR_D.DLL (device services).
#pragma once

#include "winplat/windows.h"

// Module entry point: process attach and detach.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);
