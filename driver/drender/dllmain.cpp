// Entry point of ZUNTAR_X.DLL.
#include "exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
