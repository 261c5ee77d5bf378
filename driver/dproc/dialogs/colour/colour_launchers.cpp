#include "dproc/dialogs/colour/colour_launchers.h"

INT_PTR PopupColorAdjustDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupICMDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupColorSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupManageProfileDlg(HWND, LPARAM) { return IDCANCEL; }
