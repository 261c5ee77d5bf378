/*
 * Ties the per-page dialog launchers to the shared launcher table. A call passes the owner window
 * and the caller's parameter to LaunchSubDlg under a fixed SubDlg id and hands its result back
 * unchanged, so no state is kept between calls.
 */
#include "dproc/dialogs/per_page/per_page_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupPerPageSettingDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::PerPageSetting, owner, param); }

INT_PTR PopupPerPageEditListNameDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::PerPageEditListName, owner, param);
}

INT_PTR PopupPerPagePunchDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::PerPagePunch, owner, param); }

INT_PTR PopupPerPageStapleDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::PerPageStaple, owner, param); }

INT_PTR PopupTabPaperSettingsDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::TabPaperSettings, owner, param);
}

INT_PTR PopupTabTextDetailsDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::TabTextDetails, owner, param); }
