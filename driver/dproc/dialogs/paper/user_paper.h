// The user paper size dialog (template 151, opened by PopupUserPaperDlg); the figures it works in
// are store/user_paper_figures.h.
#pragma once

#include "winplat/windows.h"

// The dialog procedure. The dialog mode of the sheet chooses the edited group: bits 0x2 and 0x4
// clear, the document paper's user size; else the output paper's. OK stores only sizes within the
// model's limits (a size out of range is reported and keeps the dialog); Cancel puts back every byte
// of the settings as they were when the dialog opened.
INT_PTR CALLBACK Prc_DlgUserPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
