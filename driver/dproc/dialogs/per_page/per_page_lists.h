// The ten per-page setting lists as the sheet offers them: the model's table of their default
// names (PerPageSettingTable, OT_PerPageSetting: keys "PerPageList1".."PerPageList10", ids 1 to
// 10, texts from the model's "PerPageSetting" section), the default tab paper a new list gets, and
// the defaulting of a list that was never named.
#pragma once

#include "common/model/model_info.h"
#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// The number of per-page lists a user has for a printer, and the most rows a list holds: the
// editor, the constraint engine's row slots and the tab numbering all count on it.
constexpr int kPerPageListCount = 10;
constexpr DWORD kMaxInterSheetRows = 20;

// The icon of the per-page list rows (the system information icon), drawn while a list holds rows
// the option rules changed.
constexpr DWORD kPerPageListIconId = 32516;

// The default tab paper for a user of country `country` (LOCALE_ICOUNTRY) and the model `mi`: paper
// 1 (Letter) for countries 1 and 2, else 9 (A4). When the model's "TabPaperPaperSize" list has
// that paper, its size and tab offset come from the row, 5 tabs, text position 0 and the spaces 15,
// 15, 5 (Letter) or 34, 34, 10 (other papers); otherwise the built-in A4 tab paper (9, 2100 x 2970,
// offset 1860, 5 tabs, 34, 34, 10, 0). Null `mi`: the built-in values.
TABPAPER MakeDefTabPaper(const MODELINFO* mi, LONG country);
// The default tab paper of the loaded model and the user's locale (DefTabPaper).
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
