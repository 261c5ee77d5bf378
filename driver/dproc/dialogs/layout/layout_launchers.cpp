#include "dproc/dialogs/layout/layout_launchers.h"

INT_PTR PopupSetNupStyleDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupSetBindShiftDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupSetImgShiftMFPDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupSetBookletStyleDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupPrintPositionDlg(HWND, LPARAM) { return IDCANCEL; }
