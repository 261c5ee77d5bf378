// The device-font state of a PDEV: the printer's resident fonts that text output may use.
#pragma once

#include "common/settings/devmode_records.h"
#include "drender/ddi/pdev.h"

// One entry of the device-font table (74 bytes). Text output fills and reads the entries; the
// table is only made and freed here.
#pragma pack(push, 1)
struct DEVFONTENTRY {
    BYTE bytes[74];
};
#pragma pack(pop)
static_assert(sizeof(DEVFONTENTRY) == 74);

// Phase 1 (EnablePDEV) clears the device-font state and makes the device-font table: as many
// zeroed entries as the settings' byDevFontCount (the PDEV's own settings when `settings` is null);
// when it cannot be allocated the table stays null. Phase 2 (DisablePDEV) frees the table and clears
// the state. The other phases (3 EndDoc, 4 StartPage, 5 EnableSurface, 6 DisableSurface) do
// nothing. Text output does not use resident fonts yet, so DEVINFO reports none. Returns 1.
int XLFont_ResetDeviceFonts(PDEV* pdev, const SELFDMODE* settings, int phase);
// Zeroes the three words at `words`: the device-font count reported in DEVINFO, the device-font
// flags and the block size.
void ClearPdevFontCount(PDEV* pdev, DWORD* words, const SELFDMODE* settings);
