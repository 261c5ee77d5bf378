#include "dproc/dialogs/per_page/per_page_launchers.h"

INT_PTR PopupPerPageSettingDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupPerPageEditListNameDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupPerPagePunchDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupPerPageStapleDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupTabPaperSettingsDlg(HWND, LPARAM) { return IDCANCEL; }

INT_PTR PopupTabTextDetailsDlg(HWND, LPARAM) { return IDCANCEL; }
