#include "drender/text/device_fonts.h"

#include <cstring>

int XLFont_ResetDeviceFonts(PDEV* pdev, const SELFDMODE*, int phase)
{
    if (IsValidPdev(pdev) && (phase == 1 || phase == 2)) {
        std::memset(pdev->devFontTable, 0, sizeof pdev->devFontTable);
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
