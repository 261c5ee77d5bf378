/*
 * Opens the version dialog through LaunchSubDlg and returns its result.
 */
#include "dproc/dialogs/version/version_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupVersionDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::Version, owner, param); }
