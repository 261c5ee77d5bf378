#include "dproc/constraints/pps_slots.h"

#include <new>
#include <vector>

#include "common/system/heap_block.h"
#include "dproc/library/lazy_tables.h"

namespace {

// Every list has its 20 slots from the start, without blocks until AllocPpsCstSlots.
struct SlotLists {
    std::vector<PPSCSTSLOT> lists[kPpsLists];
    SlotLists()
    {
        for (auto& l : lists) {
            l.resize(kPpsRows, PPSCSTSLOT{});
        }
    }
    std::vector<PPSCSTSLOT>& operator[](int i) { return lists[i]; }
    std::vector<PPSCSTSLOT>* begin() { return lists; }
    std::vector<PPSCSTSLOT>* end() { return lists + kPpsLists; }
};
SlotLists g_slots;
LONG g_ruleCount = 0;

void FillSlot(PPSCSTSLOT& slot)
{
    const SIZE_T entries = static_cast<SIZE_T>(g_ruleCount > 0 ? g_ruleCount : 1);
    if (!slot.hRow) {
        slot.hRow = GlobalAlloc(GHND, kPpsRowBytes);  // the slot's until FreePpsCstSlots
    }
    if (!slot.pMsgNumbers) {
        slot.pMsgNumbers = static_cast<LONG*>(LocalAlloc(LPTR, entries * sizeof(LONG)));
    }
}

}  // namespace

PPSCSTSLOT* GetPpsCstSlot(int list, int row)
{
    EnsureTable(LazyTable::Slots);
    if (list < 0 || list >= kPpsLists || row < 0 || static_cast<size_t>(row) >= g_slots[list].size()) {
        return nullptr;
    }
    return &g_slots[list][static_cast<size_t>(row)];
}

LONG GetPpsCstRuleCount()
{
    EnsureTable(LazyTable::Slots);
    return g_ruleCount;
}

int GetPpsCstRows(int list)
{
    EnsureTable(LazyTable::Slots);
    return list < 0 || list >= kPpsLists ? 0 : static_cast<int>(g_slots[list].size());
}

BOOL EnsurePpsCstRows(int list, int rows)
{
    EnsureTable(LazyTable::Slots);
    if (list < 0 || list >= kPpsLists || rows < 0) {
        return FALSE;
    }
    std::vector<PPSCSTSLOT>& slots = g_slots[list];
    const size_t had = slots.size();
    if (static_cast<size_t>(rows) > had) {
        try {
            slots.resize(static_cast<size_t>(rows), PPSCSTSLOT{});
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        for (size_t r = had; r < slots.size(); ++r) {
            FillSlot(slots[r]);
        }
    }
    return TRUE;
}

void AllocPpsCstSlots(LONG ruleCount)
{
    NoteTableBuilt(LazyTable::Slots);
    g_ruleCount = ruleCount > 0 ? ruleCount : 0;
    for (int l = 0; l < kPpsLists; ++l) {
        EnsurePpsCstRows(l, kPpsRows);
        for (PPSCSTSLOT& slot : g_slots[l]) {
            slot.bCorrected = 0;
            slot.nMsgCount = 0;
            FillSlot(slot);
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
        list.resize(kPpsRows);
    }
    g_ruleCount = 0;
}
