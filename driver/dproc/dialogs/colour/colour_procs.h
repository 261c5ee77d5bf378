// The procedures of the colour dialogs that the launcher table opens (besides the ICM dialog's).
#pragma once

#include "winplat/windows.h"

// The printer-resident profile manager (template 126).
INT_PTR CALLBACK Prc_DlgManageProfileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The colour profile settings dialog (templates 122, 123, 124, 125, 128). Its fields, OK, Cancel
// and Default belong to ZUNTAR_D's hook (dialog id 123 for colour class 1 or 3, else 125); this
// procedure handles help, the download manager (1393) and the profile manager (1528). When the
// hook does not end the dialog (ZUNTAR_D missing or not handling it), OK and Cancel end it as
// Cancel, with the settings put back as they were at opening.
INT_PTR CALLBACK Prc_DlgColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The hook's dialog id for a colour class.
UINT ColorSettingHookId(int colourClass);
