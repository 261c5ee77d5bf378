/*
 * Each launcher passes the owner window and the caller's parameter on unchanged to LaunchSubDlg,
 * adding only the key of its own dialog, and returns that call's result as it stands.
 */
#include "dproc/dialogs/layout/layout_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupSetNupStyleDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::SetNupStyle, owner, param); }

INT_PTR PopupSetBindShiftDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::SetBindShift, owner, param); }

INT_PTR PopupSetImgShiftMFPDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::SetImgShiftMFP, owner, param); }

INT_PTR PopupSetBookletStyleDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::SetBookletStyle, owner, param);
}

INT_PTR PopupPrintPositionDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::PrintPosition, owner, param); }
