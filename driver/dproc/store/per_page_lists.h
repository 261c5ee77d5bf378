// The ten per-page setting lists as the sheet offers them: the model's table of their default
// names (PerPageSettingTable, OT_PerPageSetting: keys "PerPageList1".."PerPageList10", ids 1 to
// 10, texts from the model's "PerPageSetting" section), the default tab paper a new list gets, and
// the defaulting of a list that was never named.
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// The number of per-page lists a user has for a printer, and the most rows a list holds: the
// editor, the constraint engine's row slots and the tab numbering all count on it.
constexpr int kPerPageListCount = 10;
constexpr DWORD kMaxInterSheetRows = 20;

// The icon of the per-page list rows (the system information icon), drawn while a list holds rows
// the option rules changed.
constexpr DWORD kPerPageListIconId = 32516;

// The default tab paper a new list gets (DefTabPaper): the model's tab paper of the user's default
// paper (../devmode/settings_defaults.h, set when the model loads: Letter for the U.S. and
// Canada, else A4), or, when the model has no tab paper of that size, the built-in A4 tab paper
// (9, 2100 x 2970, tab offset 1860, 5 tabs, spaces 34 and 34, gap 10, text position 0).
TABPAPER GetDefTabPaper();

// A list that has a name is left as it is: 0. A list without a name takes the first 16 characters
// of the display text of the PerPageSettingTable row whose id is `number` (an empty name when no
// row has it: a number outside 1 to 10 is never used as an index) and the default tab paper: 1.
// Its rows are never touched. Null: 0.
BOOL SetDefInterSheetList(INTERSHEETLIST* list, int number);

// Cuts a list holding more than kMaxInterSheetRows rows to its first kMaxInterSheetRows (stored
// lists are outside input). TRUE when rows were cut.
BOOL CapInterSheetRows(INTERSHEETLIST* list);

// The name the sheet shows for list `number` (1 to 10): the list's own name when it has one, else
// the display text of its PerPageSettingTable row; empty for any other number. `out` holds `chars`.
void GetPerPageListName(const INTERSHEETLIST* list, int number, LPWSTR out, int chars);
