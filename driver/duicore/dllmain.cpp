// Entry point of ZUNTAR_C.DLL.
#include "exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
