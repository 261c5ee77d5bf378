#include "dproc/constraints/pps_slots.h"

#include "common/system/heap_block.h"

namespace {

PPSCSTSLOT g_slots[kPpsLists][kPpsRows] = {};
LONG g_ruleCount = 0;

}  // namespace

PPSCSTSLOT* GetPpsCstSlot(int list, int row)
{
    if (list < 0 || list >= kPpsLists || row < 0 || row >= kPpsRows) {
        return nullptr;
    }
    return &g_slots[list][row];
}

LONG GetPpsCstRuleCount() { return g_ruleCount; }

void AllocPpsCstSlots(LONG ruleCount)
{
    g_ruleCount = ruleCount > 0 ? ruleCount : 0;
    const SIZE_T entries = static_cast<SIZE_T>(g_ruleCount > 0 ? g_ruleCount : 1);
    for (auto& list : g_slots) {
        for (PPSCSTSLOT& slot : list) {
            slot.bCorrected = 0;
            slot.nMsgCount = 0;
            if (!slot.hRow) {
                slot.hRow = GlobalAlloc(GHND, kPpsRowBytes);  // the slot's until FreePpsCstSlots
            }
            if (!slot.pMsgNumbers) {
                slot.pMsgNumbers = static_cast<LONG*>(LocalAlloc(LPTR, entries * sizeof(LONG)));
            }
        }
    }
}

void FreePpsCstSlots()
{
    for (auto& list : g_slots) {
        for (PPSCSTSLOT& slot : list) {
            FreeGlobalBlock(slot.hRow);
            FreeLocalBlock(slot.pMsgNumbers);
            slot = PPSCSTSLOT{};
        }
    }
    g_ruleCount = 0;
}
