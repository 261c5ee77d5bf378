#include "dproc/presets/easyset_page.h"

#include <cstring>

void EasySetPageHook(HWND, UINT, WPARAM, LPARAM) {}

void SetEasySetUntitled(HWND, OEMDEV* oem)
{
    if (!oem) {
        return;
    }
    oem->byEasySetKind = kEasySetUntitled;
    std::memset(oem->szEasySetName, 0, sizeof oem->szEasySetName);
}
