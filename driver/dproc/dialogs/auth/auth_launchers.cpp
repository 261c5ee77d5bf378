/*
 * Opens the authentication dialogs by handing a separate SubDlg key for each, with the owner and
 * the caller's parameter untouched, to LaunchSubDlg and returning its result unchanged.
 */
#include "dproc/dialogs/auth/auth_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupUserSettingDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::UserSetting, owner, param); }

INT_PTR PopupPrintAuthenticDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::PrintAuthentic, owner, param); }

INT_PTR PopupPrintAuthenticSVDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::PrintAuthenticSV, owner, param);
}

// Shares template 2171 with PopupPrintAuthenticDlg; the separate key keeps the page variant apart
// from the print-time one, which expects another kind of parameter.
INT_PTR PopupAuthenticationSettingDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::AuthenticationSetting, owner, param);
}

INT_PTR PopupAuthenticationSVSettingDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::AuthenticationSVSetting, owner, param);
}

INT_PTR PopupInitSubDlg158(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::InitSub158, owner, param); }

INT_PTR PopupInitSubDlg160(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::InitSub160, owner, param); }

INT_PTR PopupInitSubDlg159(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::InitSub159, owner, param); }
