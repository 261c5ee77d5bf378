#include "common/settings/per_page_list.h"

#include <cstring>

#include "common/system/heap_block.h"

INTERSHEETLIST* CopyInterSheetList(const INTERSHEETLIST* list)
{
    if (!list) {
        return nullptr;
    }
    GlobalBlock<INTERSHEETLIST> copy;
    if (!copy.Allocate(1)) {
        return nullptr;
    }
    std::memcpy(copy.Get(), list, sizeof(INTERSHEETLIST));
    copy->pPages = nullptr;
    ISPERPAGE* from = nullptr;
    std::memcpy(&from, reinterpret_cast<const BYTE*>(list) + offsetof(INTERSHEETLIST, pPages), sizeof from);
    const DWORD count = list->dwCount;
    if (count != 0) {
        // The copy owns its rows.
        auto* rows = static_cast<ISPERPAGE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(count) * sizeof(ISPERPAGE)));
        if (!rows) {
            return nullptr;
        }
        if (from) {
            std::memcpy(rows, from, static_cast<size_t>(count) * sizeof(ISPERPAGE));
        }
        std::memcpy(reinterpret_cast<BYTE*>(copy.Get()) + offsetof(INTERSHEETLIST, pPages), &rows, sizeof rows);
    }
    return copy.Release();
}

void FreeInterSheetListCopy(INTERSHEETLIST* list)
{
    if (!list) {
        return;
    }
    ISPERPAGE* rows = nullptr;
    std::memcpy(&rows, reinterpret_cast<const BYTE*>(list) + offsetof(INTERSHEETLIST, pPages), sizeof rows);
    FreeGlobalBlock(rows);
    GlobalFree(list);
}
