// The per-page-list constraint slots: for each row of each per-page settings list, the row as the
// rules would correct it and the ChgMessageStr numbers that explain the corrections. Allocated at
// attach for the constraint file's rule count, freed at detach.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr int kPpsLists = 10;
constexpr int kPpsRows = 20;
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

// Allocates each slot's row block and its array of `ruleCount` numbers (at least one, so that an
// empty rule file still gives every slot its array); what cannot be had stays null.
void AllocPpsCstSlots(LONG ruleCount);
// Frees every block and array that exists, clearing the handles, pointers, flags and counts.
void FreePpsCstSlots();
