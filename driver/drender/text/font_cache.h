// The downloaded-font cache of the text output: which fonts the device holds because this PDEV
// downloaded them.
#pragma once

#include "drender/ddi/pdev.h"

// nFontDownLoad: TrueType text downloaded as bitmap glyphs, whose fonts are removed from the device
// at every page reset.
constexpr BYTE kFontDownloadBitmap = 2;

// Removes every downloaded font from the device (RemoveFont for each) and empties the cache; the
// cached character scale (0, 0) and angle (0) are reset, so the next text sends them again.
void XL_RemoveDownloadedFonts(PDEV* pdev);

// The downloaded-font cache block (zero-filled) when the PDEV has none yet; false when it cannot
// be allocated.
bool XL_EnsureFontCacheBlock(PDEV* pdev);
void XL_FreeFontCacheBlock(PDEV* pdev);
