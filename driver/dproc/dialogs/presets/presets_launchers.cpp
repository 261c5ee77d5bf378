/*
 * Passes the owner and parameter unchanged to LaunchSubDlg with the dialog's SubDlg value, and
 * returns its result as it comes.
 */
#include "dproc/dialogs/presets/presets_launchers.h"

#include "dproc/dialogs/sub_dialogs.h"

INT_PTR PopupSaveEasySetDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::SaveEasySet, owner, param); }

INT_PTR PopupEditEasySetDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::EditEasySet, owner, param); }

INT_PTR PopupEasySetOptDlg(HWND owner, LPARAM param) { return LaunchSubDlg(SubDlg::EasySetOpt, owner, param); }
