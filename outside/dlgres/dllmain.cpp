// Entry point of ZUNTAR_S.DLL.
#include "exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
