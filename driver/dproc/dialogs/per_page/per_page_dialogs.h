// The per-page editor's sub-dialogs: the list name (template 138), the document's staple mode
// (153) and punch kind (139), the list's tab paper (140) and a row's tab text (141). Each is
// opened through its launcher (per_page_launchers.h) after the editor published its working state
// (per_page_editor.h) and edits it in place.
//
// The list name dialog refuses an empty name and a name another working list has (compared exactly,
// case-sensitive); Default gives the model's name of the list, else "List <number>"; Cancel restores
// the list's whole record as it was at opening. The staple and punch dialogs correct the kind for
// the paper feed before they take their settings backup, so Cancel keeps that correction; a choice
// the option rules refuse or the user declines is put back. The punch's Default takes the kind of
// the sheet's default settings when the model's list offers it, else the list's first kind.
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// The default name of list `number` (1 to 10): the model's name of that list, else "List <number>";
// cut to chars - 1 characters and terminated.
void GetPerPageDefaultListName(int number, LPWSTR out, int chars);

INT_PTR CALLBACK Prc_DlgPerPageEditListNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgPerPageStapleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgPerPagePunchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The tab paper settings dialog (template 140): the working list's TABPAPER, its Cancel putting
// back the block as it was once the dialog had opened (a size the model does not list is replaced
// by the default tab paper's at opening, and that stays).
INT_PTR CALLBACK Prc_DlgTabPaperSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The tab text details dialog (template 141): the tab text block of the row the editor is on, its
// Cancel putting back the block as it was once the dialog had opened (a tab position beyond the
// list's bank is reset to "continue" at opening, and that stays).
INT_PTR CALLBACK Prc_DlgTabTextDetailsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The tab labels of the tab paper dialog's picture ("i/N", five places): every tab up to five
// tabs; for more, the first two and the last two with the third place left empty.
void GetTabPaperViewLabels(LONG n, WCHAR (&labels)[5][32]);
