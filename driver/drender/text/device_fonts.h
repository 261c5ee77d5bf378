// The device-font table of a PDEV: the printer's resident PCL XL faces, read from the resources of
// the font library ZUNTAR_F (type 259: header, IFIMETRICS, width table, PCL XL descriptor).
#pragma once

#include "common/settings/devmode_records.h"
#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// One resident face. Entry i comes from resource id i + 1; an entry whose resource is missing or
// unreadable stays zeroed (no metrics). The table lives in the process only, never crosses it.
struct DEVFONTENTRY {
    IFIMETRICS* pIfi;        // private copy of the face's metrics, with the fix-ups of the build
    FD_GLYPHSET* pGlyphSet;  // the face's glyph set, or none
    WORD cbWidths;           // bytes of pWidths: (chLastChar - chFirstChar + 2) x 2, 0 for fixed pitch
    WORD* pWidths;           // advance widths in font units from chFirstChar, or none
    char szXLName[17];       // the 16-character PCL XL font name, NUL-terminated
    WORD wSymbolSet;         // PCL symbol set value for SetFont
    BYTE bSimBold;           // 1: bold is emulated on the device
    BYTE bSimItalic;         // 1: italic is emulated on the device
    BYTE bOwnGlyphSet;       // 1: pGlyphSet is a private copy (GlobalFree), 0: the engine's (EngFreeMem)
};

// Font resource types of ZUNTAR_F.
constexpr int kXlFontMetricsType = 259;
constexpr int kXlFontGlyphSetType = 260;

// Phase 1 (EnablePDEV) clears the device-font state and builds the device-font table: as many
// entries as the settings' byDevFontCount (the PDEV's own settings when `settings` is null), read
// from the font library mapped for the PDEV; when the table cannot be allocated it stays null.
// Phase 2 (DisablePDEV) frees the table and clears the state. The other phases (3 EndDoc,
// 4 StartPage, 5 EnableSurface, 6 DisableSurface) do nothing. Returns 1.
int XLFont_ResetDeviceFonts(PDEV* pdev, const SELFDMODE* settings, int phase);
// Zeroes the three words at `words`: the device-font count reported in DEVINFO (none: the engine
// realises no device fonts; the table serves substitution), the device-font flags and the block size.
void ClearPdevFontCount(PDEV* pdev, DWORD* words, const SELFDMODE* settings);

// The data of a resource of the PDEV's font library and its size; null (size 0) when the library is
// not mapped or has no such resource.
const BYTE* XLFont_FindResource(PDEV* pdev, int id, int type, ULONG* size);
// The advance width in font units of `code` in face `face` (counted from 1); 0 for a face outside
// the table or without metrics.
int XLFont_GetDeviceCharWidth(PDEV* pdev, ULONG face, ULONG code);
// The em height of a font in whole points at the PDEV's vertical resolution, rounded up; 0 when the
// font has no metrics or transform.
int XLFont_GetFontPointSize(PDEV* pdev, FONTOBJ* pfo);

// A private copy of a type-260 glyph-set resource (FD_GLYPHSET with 16-byte runs, then the glyph
// handles in run order) with each run pointing at its handles and flAccel 1; null when the data
// does not hold the runs and handles it names. Free it with GlobalFree.
FD_GLYPHSET* CopyGlyphSetResource(const BYTE* data, ULONG size);
// The length of a vector, rounded up to a whole number (the smallest n with n^2 >= a^2 + b^2).
LONG IntHypot(LONG a, LONG b);
