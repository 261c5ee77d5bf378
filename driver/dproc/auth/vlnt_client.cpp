#include "dproc/auth/vlnt_client.h"

VlntConnection VLNT_StartupAndGetAuth(HANDLE, LPCSTR) { return nullptr; }

VlntConnection VLNT_StartupAndConnect(HWND, HANDLE, OEMDEV*, LPCSTR, BOOL) { return nullptr; }

int VLNT_GetAuthType(VlntConnection) { return 0; }

BOOL VLNT_GetDevSettingKind4(VlntConnection, BYTE*) { return FALSE; }

void VLNT_Cleanup(VlntConnection) {}

int VLNT_GetAuthDevOption(HANDLE, LPCSTR, DEVOPTION*, LONG* changed)
{
    if (changed) {
        *changed = 0;
    }
    return 0;
}

int VLNT_GetEncryption(HWND, HANDLE, LPCSTR, DEVOPTION*, OEMDEV*, int* got, BYTE*)
{
    if (got) {
        *got = 0;
    }
    return 0;
}
