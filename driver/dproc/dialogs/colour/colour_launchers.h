// The launchers of the colour dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "winplat/windows.h"

// The colour adjustment (template 146).
INT_PTR PopupColorAdjustDlg(HWND owner, LPARAM param);
// The ICM settings (template 129).
INT_PTR PopupICMDlg(HWND owner, LPARAM param);
// The colour-profile settings (template 122, 123, 124, 125 or 128 by the sheet and the model's colour class).
INT_PTR PopupColorSettingDlg(HWND owner, LPARAM param);
// The printer-resident profile manager (template 126).
INT_PTR PopupManageProfileDlg(HWND owner, LPARAM param);
