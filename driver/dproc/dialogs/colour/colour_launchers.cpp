/*
 * Opens the four colour dialogs by passing the owner window and parameter to LaunchSubDlg with the
 * matching SubDlg value, and hands its result back unchanged.
 */
#include "dproc/dialogs/colour/colour_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupColorAdjustDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::ColorAdjust, owner, param); }

INT_PTR PopupICMDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::ICM, owner, param); }

INT_PTR PopupColorSettingDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::ColorSetting, owner, param); }

INT_PTR PopupManageProfileDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::ManageProfile, owner, param); }
