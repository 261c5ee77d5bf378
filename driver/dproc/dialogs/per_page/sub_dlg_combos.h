// What the tab paper and tab text dialogs share: the working list they edit, and their combos of
// option rows (each item's data is its row, which begins with an OPTIONHEAD).
#pragma once

#include "common/model/option_rows.h"
#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// The working list of the list the editor shows (null when none is published).
INTERSHEETLIST* GetEditedPerPageList();
// Selects the item of `combo` whose row has option id `id` (none selected when no row has it).
// TRUE when one was found.
BOOL SelectOptionById(HWND dialog, int combo, LONG id);
// The row of the selected item of `combo`; null when none is selected.
const OPTIONHEAD* GetSelectedOption(HWND dialog, int combo);
// WM_DRAWITEM of an owner-drawn combo of option rows: the background, the row's icon (when its
// flag is set) and `text`, and the focus rectangle.
void DrawOptionComboItem(const DRAWITEMSTRUCT* item, LPCWSTR text);
