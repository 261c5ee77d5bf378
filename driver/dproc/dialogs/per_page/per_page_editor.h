// The per-page setting editor (template 137, opened from the Cover Page page): the ten per-page
// lists of the sheet, edited row by row on working copies that OK writes back and Cancel drops.
//
// What the editor publishes for the per-page sub-dialogs (list name, staple, punch, tab paper,
// tab text), which it opens with its own UICONTEXT: the editor state of the constraint engine
// (GetPerPageEditState, constraints/pps_lists.h) holds the index of the list being edited
// (curList, 0 to 9), the ten working lists (workLists, which the sub-dialogs edit in place), the
// row being edited (curRow, counted from 1; 1 when no row is selected) and its copy (buffer). Before
// a sub-dialog opens, every row's nIndex is its position and the sheet's slot of the list being
// edited holds a copy of its working list.
#pragma once

#include "common/settings/per_page_list.h"
#include "dproc/store/per_page_attrs.h"
#include "winplat/windows.h"

// The launcher's dialog procedure (template 137).
INT_PTR CALLBACK Prc_DlgPerPageSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
