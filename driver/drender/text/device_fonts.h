// The device-font state of a PDEV: the printer's resident fonts that text output may use.
#pragma once

#include "common/settings/devmode_records.h"
#include "drender/ddi/pdev.h"

// Phase 1 (EnablePDEV) and 2 (DisablePDEV) clear the device-font state; the other phases (3 EndDoc,
// 4 StartPage, 5 EnableSurface, 6 DisableSurface) do nothing. The device-font table itself is not
// built: text output does not use resident fonts yet, so DEVINFO reports none. Returns 1.
int XLFont_ResetDeviceFonts(PDEV* pdev, const SELFDMODE* settings, int phase);
// Zeroes the three words at `words`: the device-font count reported in DEVINFO, the device-font
// flags and the block size.
void ClearPdevFontCount(PDEV* pdev, DWORD* words, const SELFDMODE* settings);
