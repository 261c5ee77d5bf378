#include "dproc/dialogs/version/version_launchers.h"

INT_PTR PopupVersionDlg(HWND, LPARAM) { return IDCANCEL; }
