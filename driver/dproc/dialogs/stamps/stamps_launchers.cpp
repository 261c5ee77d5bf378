#include "dproc/dialogs/stamps/stamps_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupDateTimePageEditDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::DateTimePageEdit, owner, param);
}

INT_PTR PopupHeaderFooterEditDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::HeaderFooterEdit, owner, param);
}

INT_PTR PopupCopyProtectEditDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::CopyProtectEdit, owner, param);
}

INT_PTR PopupDateTimeFormatDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::DateTimeFormat, owner, param); }

INT_PTR PopupCPE_CP_ColorSettingDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::CPE_CP_ColorSetting, owner, param);
}

INT_PTR PopupCPE_SS_ColorSettingDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::CPE_SS_ColorSetting, owner, param);
}

INT_PTR PopupDistributionNumEditDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::DistributionNumEdit, owner, param);
}
