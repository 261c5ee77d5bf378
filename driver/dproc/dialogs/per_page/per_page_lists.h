// Defaults of the per-page setting lists: the name and tab paper a list that was never named gets.
//
// Not built yet: lists are left as they are.
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// Gives an unnamed list `list` (number `number`, 1 to 10) its default name and the default tab
// paper: 1 when it set them, 0 when the list was left alone.
BOOL SetDefInterSheetList(INTERSHEETLIST* list, int number);
