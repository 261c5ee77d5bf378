// The downloaded-font cache of the text output.
//
// The text output does not download fonts yet, so the cache holds no font and removing the
// downloaded fonts sends no RemoveFont: it only resets the character attributes that the state
// cache remembers.
#include "drender/text/font_cache.h"

void XL_RemoveDownloadedFonts(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    XLSTATE& xl = pdev->xl;
    xl.rCharScaleX = 0.0f;
    xl.rCharScaleY = 0.0f;
    xl.nCharAngle = 0;
}

bool XL_EnsureFontCacheBlock(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return false;
    }
    if (!pdev->xl.pFontCacheBlock) {
        pdev->xl.pFontCacheBlock = static_cast<BYTE*>(GlobalAlloc(GPTR, kXlFontCacheBlockSize));
    }
    return pdev->xl.pFontCacheBlock != nullptr;
}

void XL_FreeFontCacheBlock(PDEV* pdev)
{
    if (IsValidPdev(pdev) && pdev->xl.pFontCacheBlock) {
        GlobalFree(pdev->xl.pFontCacheBlock);
        pdev->xl.pFontCacheBlock = nullptr;
    }
}
