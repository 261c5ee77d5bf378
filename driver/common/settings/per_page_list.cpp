#include "common/settings/per_page_list.h"

#include <cstring>

INTERSHEETLIST* CopyInterSheetList(const INTERSHEETLIST* list)
{
    if (!list) {
        return nullptr;
    }
    auto* copy = static_cast<INTERSHEETLIST*>(GlobalAlloc(GPTR, sizeof(INTERSHEETLIST)));
    if (!copy) {
        return nullptr;
    }
    std::memcpy(copy, list, sizeof *copy);
    copy->pPages = nullptr;
    ISPERPAGE* from = nullptr;
    std::memcpy(&from, reinterpret_cast<const BYTE*>(list) + offsetof(INTERSHEETLIST, pPages), sizeof from);
    const DWORD count = list->dwCount;
    if (count != 0) {
        auto* rows = static_cast<ISPERPAGE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(count) * sizeof(ISPERPAGE)));
        if (!rows) {
            GlobalFree(copy);
            return nullptr;
        }
        if (from) {
            std::memcpy(rows, from, static_cast<size_t>(count) * sizeof(ISPERPAGE));
        }
        std::memcpy(reinterpret_cast<BYTE*>(copy) + offsetof(INTERSHEETLIST, pPages), &rows, sizeof rows);
    }
    return copy;
}

void FreeInterSheetListCopy(INTERSHEETLIST* list)
{
    if (!list) {
        return;
    }
    ISPERPAGE* rows = nullptr;
    std::memcpy(&rows, reinterpret_cast<const BYTE*>(list) + offsetof(INTERSHEETLIST, pPages), sizeof rows);
    if (rows) {
        GlobalFree(rows);
    }
    GlobalFree(list);
}
