// The launchers of the layout dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
//
// The launchers of the built dialogs are exported by ZUNTAR_U, so that a caller holding a page of
// the real sheet (a test among them) opens them as the page does.
#pragma once

#include "winplat/windows.h"

// The N-up details (template 116).
DLLEXPORT INT_PTR PopupSetNupStyleDlg(HWND owner, LPARAM param);
// The binding shift (template 117).
DLLEXPORT INT_PTR PopupSetBindShiftDlg(HWND owner, LPARAM param);
// The image shift (template 182).
DLLEXPORT INT_PTR PopupSetImgShiftMFPDlg(HWND owner, LPARAM param);
// The booklet details (template 134).
DLLEXPORT INT_PTR PopupSetBookletStyleDlg(HWND owner, LPARAM param);
// The print position (template 163).
DLLEXPORT INT_PTR PopupPrintPositionDlg(HWND owner, LPARAM param);
