#include "dproc/texts/hint_list.h"

#include "common/system/heap_block.h"

namespace {

HINTLIST g_hints[] = {
    {100}, {101}, {110}, {113}, {104}, {105}, {161}, {156}, {157}, {132}, {2171},
    {163}, {137}, {139}, {153}, {127}, {158}, {160}, {159}, {115}, {168}, {187},
    {0},
};

}  // namespace

HINTLIST* GetHintList() { return g_hints; }

HINTLIST* FindHintRow(LONG dialogId)
{
    for (HINTLIST* row = g_hints; row->nDialogId != 0; ++row) {
        if (row->nDialogId == dialogId) {
            return row;
        }
    }
    return nullptr;
}

void AllocHintBlocks()
{
    for (HINTLIST* row = g_hints; row->nDialogId != 0; ++row) {
        if (!row->hNumbers) {
            row->hNumbers = GlobalAlloc(GHND, kHintNumberBytes);  // the row's until FreeHintBlocks
        }
        if (!row->hLayout) {
            row->hLayout = GlobalAlloc(GHND, kHintLayoutBytes);
        }
    }
}

void FreeHintBlocks()
{
    for (HINTLIST* row = g_hints; row->nDialogId != 0; ++row) {
        FreeGlobalBlock(row->hNumbers);
        FreeGlobalBlock(row->hLayout);
        row->hNumbers = nullptr;
        row->hLayout = nullptr;
        row->bHasHints = 0;
        row->nCount = 0;
    }
}
