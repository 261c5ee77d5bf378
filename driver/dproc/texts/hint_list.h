// The per-dialog hint table: for each dialog that shows a hint line, the HintStr numbers the
// constraint rules chose for it. The blocks are allocated at attach and live until detach.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr int kHintNumbers = 100;
constexpr SIZE_T kHintNumberBytes = kHintNumbers * sizeof(DWORD);  // 400
constexpr SIZE_T kHintLayoutBytes = 36;

struct HINTLIST {
    LONG nDialogId;  // 0 ends the table
    LONG bHasHints;
    HGLOBAL hNumbers;  // up to 100 DWORD HintStr numbers, 0 ends them early
    LONG nCount;
    HGLOBAL hLayout;  // where the hint controls go in the dialog (36 bytes)
};
static_assert(sizeof(HINTLIST) == 32 && offsetof(HINTLIST, hNumbers) == 8 && offsetof(HINTLIST, hLayout) == 24);

// The table: one row per dialog, ended by a row whose dialog id is 0.
HINTLIST* GetHintList();
// The row of a dialog, or null.
HINTLIST* FindHintRow(LONG dialogId);

// Allocates the two zero-filled movable blocks of every row that lacks them; a block that cannot
// be had stays null.
void AllocHintBlocks();
// Frees every block that exists and clears the row's handles, flag and count.
void FreeHintBlocks();
