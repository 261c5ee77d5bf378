/*
 * Opens the watermark dialog by handing its sub-dialog id to the common launcher.
 */
#include "dproc/dialogs/watermark/watermark_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupWatermarkDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::Watermark, owner, param); }
