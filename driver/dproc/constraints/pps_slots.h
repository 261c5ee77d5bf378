// The per-page-list constraint slots: for each row of each per-page settings list, the row as the
// rules would correct it and the ChgMessageStr numbers that explain the corrections. Each list has
// room for 20 rows from attach (sized for the constraint file's rule count) and grows to the length
// of a longer list when one is checked; everything is freed at detach.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr int kPpsLists = 10;
constexpr int kPpsRows = 20;          // rows each list has a slot for from attach
constexpr SIZE_T kPpsRowBytes = 572;  // one ISPERPAGE row

struct PPSCSTSLOT {
    LONG bCorrected;
    HGLOBAL hRow;       // the corrected row (572 bytes)
    LONG* pMsgNumbers;  // one entry per constraint rule
    LONG nMsgCount;
};

// Slot (list, row), or null out of range.
PPSCSTSLOT* GetPpsCstSlot(int list, int row);
// The rule count the slots were allocated for.
LONG GetPpsCstRuleCount();
// The rows list `list` has slots for.
int GetPpsCstRows(int list);

// Allocates each slot's row block and its array of `ruleCount` numbers (at least one, so that an
// empty rule file still gives every slot its array); what cannot be had stays null.
void AllocPpsCstSlots(LONG ruleCount);
// Gives list `list` slots for at least `rows` rows, allocated as above. FALSE when the slots cannot
// be had (the list keeps the slots it had).
BOOL EnsurePpsCstRows(int list, int rows);
// Frees every block and array that exists, clearing the handles, pointers, flags and counts; each
// list is back to room for 20 rows.
void FreePpsCstSlots();
