// The launchers of the overlay dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "winplat/windows.h"

// The overlay list (template 119).
DLLEXPORT INT_PTR PopupOverlayInfoDlg(HWND owner, LPARAM param);
// The forms stored on the device (template 127).
DLLEXPORT INT_PTR PopupManageOvlFormDlg(HWND owner, LPARAM param);
