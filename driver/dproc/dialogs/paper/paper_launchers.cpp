#include "dproc/dialogs/paper/paper_launchers.h"

INT_PTR PopupUserPaperDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupMediaTypeDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupMediaTypeAutoDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupCustomPaperDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupAcquisitionSettingDlg(HWND, LPARAM) { return IDCANCEL; }
