#include "dproc/dialogs/stamps/stamps_launchers.h"

INT_PTR PopupDateTimePageEditDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupHeaderFooterEditDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupCopyProtectEditDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupDateTimeFormatDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupCPE_CP_ColorSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupCPE_SS_ColorSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupDistributionNumEditDlg(HWND, LPARAM) { return IDCANCEL; }
