/*
 * Forwards each overlay launcher to LaunchSubDlg with its own SubDlg value, owner and param
 * unchanged.
 */
#include "dproc/dialogs/overlay/overlay_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupOverlayInfoDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::OverlayInfo, owner, param); }

INT_PTR PopupManageOvlFormDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::ManageOvlForm, owner, param); }
