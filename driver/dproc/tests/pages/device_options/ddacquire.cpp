// A stand-in device-dependent library for the acquisition tests: the device communication answers
// what the test set with DdAcq_Answer (option value keys) and DdAcq_TrayKey (the media keys of the
// first tray), byte for byte, so a test can hand the page unterminated or unknown keys.
#include <cstring>

#include "common/device/mib_records.h"
#include "ddproc/devcomm/qdc_records.h"
#include "winplat/windows.h"

namespace {

struct Answer {
    char key[32];
    char value[32];
};
Answer g_answers[16] = {};
int g_count = 0;
// The first tray's media keys: size, orientation, type, weight, colour, hole punch.
char g_tray[6][32] = {};
int g_optionCalls = 0;

}  // namespace

// Sets the device's value for option `key` (`value` copied as 32 raw bytes); a null key clears all.
DLLEXPORT void WINAPI DdAcq_Answer(const char* key, const char value[32])
{
    if (!key) {
        g_count = 0;
        std::memset(g_tray, 0, sizeof g_tray);
        g_optionCalls = 0;
        return;
    }
    if (g_count < 16) {
        std::strncpy(g_answers[g_count].key, key, 31);
        std::memcpy(g_answers[g_count].value, value, 32);
        ++g_count;
    }
}
// Sets media key `field` (0 size ... 5 hole punch) of the first tray, as 32 raw bytes.
DLLEXPORT void WINAPI DdAcq_TrayKey(int field, const char value[32])
{
    if (field >= 0 && field < 6) {
        std::memcpy(g_tray[field], value, 32);
    }
}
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
        char* const fields[6] = {items[0].szPaperSize, items[0].szOrientation, items[0].szMediaType,
                                 items[0].szWeight,    items[0].szColor,       items[0].szPunch};
        for (int f = 0; f < 6; ++f) {
            std::memcpy(fields[f], g_tray[f], 32);
        }
    }
    return TRUE;
}
