// A stand-in for ZUNTAR_U whose constraint check refuses every change of the common destination
// (control 1525) and lets every other stand, and which reports the profile download manager
// installed. The colour-setting dialog's tests load it from a folder of its own.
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
