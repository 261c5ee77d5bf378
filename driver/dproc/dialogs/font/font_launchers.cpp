#include "dproc/dialogs/font/font_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupFontSettingDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::FontSetting, owner, param); }
