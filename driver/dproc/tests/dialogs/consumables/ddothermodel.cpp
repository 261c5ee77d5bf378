// A stand-in device-dependent library whose device is another model: the model check answers
// FALSE, and the supply query, which must not follow it, counts its calls.
#include "common/device/mib_records.h"
#include "winplat/windows.h"

namespace {

int g_supplyCalls = 0;

}  // namespace

DLLEXPORT BOOL WINAPI MIB_IsModelOK(LPCSTR) { return FALSE; }
DLLEXPORT BOOL WINAPI MIB_MrkSupRequest(LPCSTR, DWORD, MRKSUPITEM*)
{
    ++g_supplyCalls;
    return FALSE;
}
DLLEXPORT int WINAPI DdOther_SupplyCalls() { return g_supplyCalls; }
