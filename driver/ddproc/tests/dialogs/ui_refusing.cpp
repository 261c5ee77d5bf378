// A stand-in for ZUNTAR_U whose constraint check refuses every change of the common destination
// (control 1525) and lets every other stand, and which reports the profile download manager
// installed, and which names a resident entry by its download name alone. The colour-setting
// dialog's tests load it from a folder of its own.
#include <iterator>

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

namespace {
constexpr UINT kCommonDestination = 1525;
constexpr LONG kRefused = 101;
}  // namespace

DLLEXPORT LONG WINAPI DoConstraints(BOOL, HWND, HWND, UINT ctrlId, LONG)
{
    return ctrlId == kCommonDestination ? kRefused : 0;
}

DLLEXPORT BOOL WINAPI IsInstalledDLManager() { return TRUE; }

DLLEXPORT BOOL WINAPI FormatProfileEntryText(const PROFREF* entry, LPWSTR out, DWORD cchOut)
{
    if (!entry || !out || cchOut == 0) {
        return FALSE;
    }
    DWORD n = 0;
    for (; n + 1 < cchOut && n < std::size(entry->szDownloadName) && entry->szDownloadName[n]; ++n) {
        out[n] = entry->szDownloadName[n];
    }
    out[n] = 0;
    return TRUE;
}
