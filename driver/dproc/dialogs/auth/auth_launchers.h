// The launchers of the authentication dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

// The secure print and box details (by SHEETWORK dwDlgMode) (template 132).
DLLEXPORT INT_PTR PopupUserSettingDlg(HWND owner, LPARAM param);
// The print-time user authentication (template 2171).
DLLEXPORT INT_PTR PopupPrintAuthenticDlg(HWND owner, LPARAM param);
// Its server choice (template 2178).
DLLEXPORT INT_PTR PopupPrintAuthenticSVDlg(HWND owner, LPARAM param);
// The user authentication settings of the Basic page (template 2171).
DLLEXPORT INT_PTR PopupAuthenticationSettingDlg(HWND owner, LPARAM param);
// Their server choice (template 2178).
DLLEXPORT INT_PTR PopupAuthenticationSVSettingDlg(HWND owner, LPARAM param);
// The user authentication settings of the Initialize page (template 158).
INT_PTR PopupInitSubDlg158(HWND owner, LPARAM param);
// The account track settings of the Initialize page (template 160).
INT_PTR PopupInitSubDlg160(HWND owner, LPARAM param);
// The e-mail address settings of the Initialize page (template 159).
INT_PTR PopupInitSubDlg159(HWND owner, LPARAM param);
// The middle-server login (the page's settings and device options, the sheet's printer): 1 when
// the user pressed OK, else 2.
INT_PTR PopupMiddleServerAuthDlg(HWND owner, OEMDEV* oem, DEVOPTION* devOption, HANDLE printer);
