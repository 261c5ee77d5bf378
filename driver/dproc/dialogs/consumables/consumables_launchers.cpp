#include "dproc/dialogs/consumables/consumables_launchers.h"

INT_PTR PopupConsumablesDlg(HWND, LPARAM) { return IDCANCEL; }
