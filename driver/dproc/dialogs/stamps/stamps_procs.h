// The dialog procedures of the stamp dialogs, bound in the launcher table (dialogs/sub_dialogs.h);
// each is opened through its launcher (stamps_launchers.h) with the sheet's page context.
#pragma once

#include "winplat/windows.h"

// The distribution number (template 183): the start number and digit mode of the target the opener
// wrote into SHEETWORK::nStartNumberTarget. Cancel restores the settings as they were at opening.
INT_PTR CALLBACK Prc_DlgDistributionNumEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The date and time format (template 2083) of the target in SHEETWORK::nDateTimeFormatTarget.
INT_PTR CALLBACK Prc_DlgDateTimeFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The date, time and page number stamp (template 2055).
INT_PTR CALLBACK Prc_DlgDateTimePageEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The header and footer with the device's presets (template 185).
INT_PTR CALLBACK Prc_DlgHeaderFooterEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
