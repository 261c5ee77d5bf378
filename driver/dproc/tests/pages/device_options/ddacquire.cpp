// A stand-in device-dependent library for the acquisition tests: the device communication answers
// what the test set with DdAcq_Answer (option value keys, the first tray's paper size), byte for
// byte, so a test can hand the page unterminated or unknown keys.
#include <cstring>

#include "ddproc/devcomm/qdc_records.h"
#include "ddproc/snmp/mib_records.h"
#include "winplat/windows.h"

namespace {

struct Answer {
    char key[32];
    char value[32];
};
Answer g_answers[16] = {};
int g_count = 0;
char g_traySize[32] = {};
int g_optionCalls = 0;

}  // namespace

// Sets the device's value for option `key` (`value` copied as 32 raw bytes); a null key clears all.
DLLEXPORT void WINAPI DdAcq_Answer(const char* key, const char value[32])
{
    if (!key) {
        g_count = 0;
        std::memset(g_traySize, 0, sizeof g_traySize);
        g_optionCalls = 0;
        return;
    }
    if (g_count < 16) {
        std::strncpy(g_answers[g_count].key, key, 31);
        std::memcpy(g_answers[g_count].value, value, 32);
        ++g_count;
    }
}
DLLEXPORT void WINAPI DdAcq_TraySize(const char size[32]) { std::memcpy(g_traySize, size, 32); }
DLLEXPORT int WINAPI DdAcq_OptionCalls() { return g_optionCalls; }

DLLEXPORT BOOL WINAPI DDProc_IsEnableQdcLib() { return TRUE; }
DLLEXPORT BOOL WINAPI DDProc_IsCommunicateDevice(LPCSTR, BOOL* supported)
{
    *supported = TRUE;
    return TRUE;
}
DLLEXPORT BOOL WINAPI DDProc_OptionRequest(LPCSTR, DWORD count, OPTIONREQITEM* items)
{
    ++g_optionCalls;
    for (DWORD i = 0; i < count; ++i) {
        for (int a = 0; a < g_count; ++a) {
            if (std::strncmp(items[i].key, g_answers[a].key, 32) == 0) {
                std::memcpy(items[i].value, g_answers[a].value, 32);
            }
        }
    }
    return TRUE;
}
DLLEXPORT BOOL WINAPI DDProc_InputTrayStatus(LPCSTR, DWORD count, TRAYSTATUSITEM* items)
{
    if (count > 0) {
        std::memcpy(items[0].szPaperSize, g_traySize, 32);
    }
    return TRUE;
}
