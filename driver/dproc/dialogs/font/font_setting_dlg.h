// The font settings dialog (template 121): how TrueType fonts reach the printer (download method,
// replacement by resident fonts) and, in the driver's own sheet, which TrueType face is printed
// with which resident font.
#pragma once

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgFontSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The resident font families as the dialog lists them: filled from ZUNTAR_F each time the dialog
// opens, at most 50, ended by the first empty name.
constexpr int kXLFontNameRows = 50;
struct XLFONTNAME {
    WCHAR name[33];  // the 64 bytes ZUNTAR_F gives, always terminated
    BYTE family;     // 1-based family number
};
XLFONTNAME* GetXLFontNameTbl();
// Fills the table from the ZUNTAR_F beside this library (loaded by full path and freed again);
// without it, or without one of its four exports, the table is left empty. The rows filled.
int LoadXLFontNameTbl();

// One face of the list and the resident font chosen for it (-1: none).
struct FontSubChoice {
    LPCWSTR face;
    int entry;
};
// Rebuilds the substitution table of `oem` from the faces in list order: each face whose entry
// names a resident font (non-empty) fills the next row, at most 27: both names (ANSI, 32 bytes,
// cleared first), the byte sum of the TrueType name field and the family number of the first
// resident entry of that name; a face already written is not written again. SubFontEntryNum
// becomes the rows written.
void RebuildFontSubTable(OEMDEV& oem, const FontSubChoice* faces, int count);
