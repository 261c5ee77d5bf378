#include "drender/text/device_fonts.h"

#include <cstring>

namespace {

void ClearDeviceFontState(PDEV* pdev)
{
    pdev->wDevFontState = 0;
    std::memset(pdev->devFontBook, 0, sizeof pdev->devFontBook);
}

void FreeDeviceFontTable(PDEV* pdev)
{
    if (pdev->pDevFonts) {
        GlobalFree(pdev->pDevFonts);
    }
    pdev->pDevFonts = nullptr;
    pdev->nDevFonts = 0;
}

}  // namespace

int XLFont_ResetDeviceFonts(PDEV* pdev, const SELFDMODE* settings, int phase)
{
    if (!IsValidPdev(pdev)) {
        return 1;
    }
    if (phase == 1) {
        ClearDeviceFontState(pdev);
        FreeDeviceFontTable(pdev);
        const BYTE count = (settings ? settings : &pdev->selfDMode)->docDMode.oemDev.byDevFontCount;
        if (count > 0) {
            pdev->pDevFonts = static_cast<DEVFONTENTRY*>(GlobalAlloc(GPTR, count * sizeof(DEVFONTENTRY)));
            pdev->nDevFonts = pdev->pDevFonts ? count : 0;
        }
    } else if (phase == 2) {
        ClearDeviceFontState(pdev);
        FreeDeviceFontTable(pdev);
    }
    return 1;
}

void ClearPdevFontCount(PDEV*, DWORD* words, const SELFDMODE*)
{
    if (words) {
        words[0] = 0;
        words[1] = 0;
        words[2] = 0;
    }
}
