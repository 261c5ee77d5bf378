// Entry point of ZUNTAR_U.DLL.
#include "exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
