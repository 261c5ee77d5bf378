// The launchers of the per-page setting dialogs: each opens its dialog from the template library (MyDialogBox)
// with the caller's parameter (nearly always its page context) and returns the dialog's result;
// 1 (IDOK) means the dialog changed the settings.
//
// Each goes through the launcher table (dialogs/sub_dialogs.h): a dialog not built yet has no
// procedure there, and its launcher returns IDCANCEL (2) and changes nothing.
#pragma once

#include "winplat/windows.h"

// The per-page setting lists (template 137).
INT_PTR PopupPerPageSettingDlg(HWND owner, LPARAM param);
// A list's name (template 138).
INT_PTR PopupPerPageEditListNameDlg(HWND owner, LPARAM param);
// A page's hole punch (template 139).
INT_PTR PopupPerPagePunchDlg(HWND owner, LPARAM param);
// A page's staple (template 153).
INT_PTR PopupPerPageStapleDlg(HWND owner, LPARAM param);
// The tab paper (template 140).
INT_PTR PopupTabPaperSettingsDlg(HWND owner, LPARAM param);
// The tab text (template 141).
INT_PTR PopupTabTextDetailsDlg(HWND owner, LPARAM param);
