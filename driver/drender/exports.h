// Entry points exported by ZUNTAR_X.DLL (PCL XL renderer).
#pragma once

#include "winplat/winddi.h"
#include "winplat/windows.h"

// Module entry point: process attach reads the model record, detach gives it back.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);
// The DDI table GDI binds: with no table the row count (32); with fewer rows than 32, 0 and
// ERROR_BAD_DRIVER_LEVEL; otherwise the 32 rows are copied and 32 returned.
DLLEXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count);
