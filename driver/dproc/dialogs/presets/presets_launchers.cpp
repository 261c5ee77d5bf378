#include "dproc/dialogs/presets/presets_launchers.h"

INT_PTR PopupSaveEasySetDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupEditEasySetDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupEasySetOptDlg(HWND, LPARAM) { return IDCANCEL; }
