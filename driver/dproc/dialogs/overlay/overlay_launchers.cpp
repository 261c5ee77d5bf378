#include "dproc/dialogs/overlay/overlay_launchers.h"

INT_PTR PopupOverlayInfoDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupManageOvlFormDlg(HWND, LPARAM) { return IDCANCEL; }
