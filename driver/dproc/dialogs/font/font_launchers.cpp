#include "dproc/dialogs/font/font_launchers.h"

INT_PTR PopupFontSettingDlg(HWND, LPARAM) { return IDCANCEL; }
