#include "dproc/dialogs/auth/auth_launchers.h"

INT_PTR PopupUserSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupPrintAuthenticDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupPrintAuthenticSVDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupAuthenticationSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupAuthenticationSVSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupInitSubDlg158(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupInitSubDlg160(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupInitSubDlg159(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupMiddleServerAuthDlg(HWND, OEMDEV*, DEVOPTION*, HANDLE) { return IDCANCEL; }
