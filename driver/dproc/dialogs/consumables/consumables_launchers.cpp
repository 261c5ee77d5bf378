#include "dproc/dialogs/consumables/consumables_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupConsumablesDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::Consumables, owner, param); }
