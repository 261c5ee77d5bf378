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
// The copy protection (template 2124) with its two tab pages, the print items (2126) and the
// composite method (2145), which follow the page protocol of copy_protect_common.h.
INT_PTR CALLBACK Prc_DlgCopyProtectEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgCPE_PrintItemProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgCPE_CompositeMethodProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The copy protection's pattern colour, density and contrast (template 2090) and its stamp colour
// and density (template 2103); Cancel restores the settings as they were at opening.
INT_PTR CALLBACK Prc_DlgCPE_CP_ColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgCPE_SS_ColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
