// A stand-in for the device-query exports of ZUNTAR_D and the passphrase query of ZUNTAR_U, with
// fixed answers: the device at 192.0.2.1 has machine type "OpMachine2" (QLM550), names a
// large-capacity tray value the model does not know, loads every tray landscape and keeps the
// user-defined passphrase "ABCDEFGHIJKLMNOPQRSTUVWXY" (25 characters). Its SNMP queries answer its
// access check unless a test turned that off (FakeDev_SetSnmpAccess), and name a value for every
// option they are asked about: tray 3 not installed, and values that would undo the
// device-communication answers. A test may make its tray query fail, or report no tray
// (FakeDev_SetTrayAnswer).
#include <cstring>

#include "common/auth/vlnt_records.h"
#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

namespace {
void Put(char* dst, const char* text) { std::strncpy(dst, text, 31); }
BOOL g_snmpAccess = TRUE;
int g_trayAnswer = 0;  // 0 landscape trays, 1 the query fails, 2 no tray reported
}  // namespace

DLLEXPORT void WINAPI FakeDev_SetSnmpAccess(BOOL on) { g_snmpAccess = on; }
DLLEXPORT void WINAPI FakeDev_SetTrayAnswer(int answer) { g_trayAnswer = answer; }

DLLEXPORT BOOL WINAPI MIB_IsAccessOK(LPCSTR) { return g_snmpAccess; }

DLLEXPORT BOOL WINAPI MIB_OptionRequest(LPCSTR, DWORD count, char (*items)[64])
{
    for (DWORD i = 0; i < count; ++i) {
        if (std::strcmp(items[i], "OpInTray3") == 0) {
            Put(items[i] + 32, "disopintray3");
        } else if (std::strcmp(items[i], "OpMachine") == 0) {
            Put(items[i] + 32, "OpMachine1");
        } else if (std::strcmp(items[i], "OpInTrayLCT") == 0) {
            Put(items[i] + 32, "EnaOpInTrayLCT");
        }
    }
    return TRUE;
}

DLLEXPORT BOOL WINAPI DDProc_GetPrinterIPAddress(LPCWSTR, const void*, LPSTR out, DWORD size, DWORD* needed)
{
    std::strncpy(out, "192.0.2.1", size - 1);
    *needed = 10;
    return TRUE;
}

DLLEXPORT BOOL WINAPI DDProc_OptionRequest(LPCSTR, DWORD count, char (*items)[64])
{
    for (DWORD i = 0; i < count; ++i) {
        if (std::strcmp(items[i], "OpMachine") == 0) {
            Put(items[i] + 32, "opmachine2");
        } else if (std::strcmp(items[i], "OpInTrayLCT") == 0) {
            Put(items[i] + 32, "NoSuchValue");
        }
    }
    return TRUE;
}

DLLEXPORT BOOL WINAPI DDProc_InputTrayStatus(LPCSTR, DWORD count, char (*items)[228])
{
    static const char* const kUnreported[6] = {
        "MediaTypeList_Size_Unknown",   "MediaTypeList_Orient_Unknown", "MediaTypeList_Type_Unknown",
        "MediaTypeList_Weight_Unknown", "MediaTypeList_Color_Unknown",  "MediaTypeList_Hole_Unknown",
    };
    if (g_trayAnswer == 1) {
        return FALSE;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (g_trayAnswer == 2) {
            for (int f = 0; f < 6; ++f) {
                Put(items[i] + 32 * (f + 1), kUnreported[f]);
            }
        } else {
            Put(items[i] + 64, "MediaTypeList_Landscape");
        }
    }
    return TRUE;
}

DLLEXPORT int WINAPI VLNT_GetEncryption(HWND, HANDLE, LPCSTR, DEVOPTION*, const OEMDEV*, int* ok,
                                        VLNTENCSETTING* record)
{
    Put(record->szKeyState, "UserDefined");
    Put(record->szPassphrase, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    *ok = 1;
    return 1;
}
