#include "dproc/dialogs/paper/paper_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupUserPaperDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::UserPaper, owner, param); }

INT_PTR PopupMediaTypeDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::MediaType, owner, param); }

INT_PTR PopupMediaTypeAutoDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::MediaTypeAuto, owner, param); }

INT_PTR PopupCustomPaperDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::CustomPaper, owner, param); }

INT_PTR PopupAcquisitionSettingDlg(HWND owner, LPARAM param)
{
    return LaunchSubDlg(SubDlg::AcquisitionSetting, owner, param);
}
