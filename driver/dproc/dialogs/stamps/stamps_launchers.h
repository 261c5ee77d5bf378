// The launchers of the stamp dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "winplat/windows.h"

// The date, time and page number (template 2055).
INT_PTR PopupDateTimePageEditDlg(HWND owner, LPARAM param);
// The header and footer (template 185).
INT_PTR PopupHeaderFooterEditDlg(HWND owner, LPARAM param);
// The copy protection (template 2124).
INT_PTR PopupCopyProtectEditDlg(HWND owner, LPARAM param);
// The date and time format (template 2083).
INT_PTR PopupDateTimeFormatDlg(HWND owner, LPARAM param);
// The copy protection colour (template 2090).
INT_PTR PopupCPE_CP_ColorSettingDlg(HWND owner, LPARAM param);
// The copy protection stamp colour (template 2103).
INT_PTR PopupCPE_SS_ColorSettingDlg(HWND owner, LPARAM param);
// The distribution number (template 183).
INT_PTR PopupDistributionNumEditDlg(HWND owner, LPARAM param);
