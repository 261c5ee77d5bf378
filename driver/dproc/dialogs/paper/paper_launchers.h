// The launchers of the paper dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "winplat/windows.h"

// The user paper size (document or output paper by SHEETWORK dwDlgMode) (template 151).
INT_PTR PopupUserPaperDlg(HWND owner, LPARAM param);
// The paper source by tray (template 130).
INT_PTR PopupMediaTypeDlg(HWND owner, LPARAM param);
// The media of the automatic tray (template 164).
INT_PTR PopupMediaTypeAutoDlg(HWND owner, LPARAM param);
// The custom papers and server forms (template 115).
INT_PTR PopupCustomPaperDlg(HWND owner, LPARAM param);
// The device information acquisition settings (template 154).
INT_PTR PopupAcquisitionSettingDlg(HWND owner, LPARAM param);
