// The launchers of the preset dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "winplat/windows.h"

// The add-preset dialog (template 167).
INT_PTR PopupSaveEasySetDlg(HWND owner, LPARAM param);
// The preset edit dialog (template 168).
INT_PTR PopupEditEasySetDlg(HWND owner, LPARAM param);
// The preset option dialog (template 170).
INT_PTR PopupEasySetOptDlg(HWND owner, LPARAM param);
