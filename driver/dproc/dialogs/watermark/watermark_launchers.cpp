#include "dproc/dialogs/watermark/watermark_launchers.h"

INT_PTR PopupWatermarkDlg(HWND, LPARAM) { return IDCANCEL; }
