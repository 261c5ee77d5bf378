// Entry point of ZUNTAR_F.DLL.
#include "exports.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
