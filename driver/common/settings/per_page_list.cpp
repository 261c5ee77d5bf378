/*
 * Copies, edits and repairs a per-page list held as a header block and a separate block of rows.
 * The header owns its rows, so a copy gets blocks of its own, and adding or deleting a row updates
 * the count along with the rows. Rows move as whole records by memcpy or memmove, which also suits
 * the unaligned offsets of the packed layout.
 */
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
    // The byte copy brought over the source's row pointer; clearing it keeps the two lists from
    // sharing rows.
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
        // GPTR zeroes the block, so a count without a row pointer gives that many blank rows.
        if (from) {
            std::memcpy(rows, from, static_cast<size_t>(count) * sizeof(ISPERPAGE));
        }
        std::memcpy(reinterpret_cast<BYTE*>(copy.Get()) + offsetof(INTERSHEETLIST, pPages), &rows, sizeof rows);
    }
    return copy.Release();
}

void FreeInterSheetList(INTERSHEETLIST* list)
{
    if (!list) {
        return;
    }
    FreeGlobalBlock(list->pPages);
    GlobalFree(list);
}

BOOL AddInterSheetPage(INTERSHEETLIST* list, const ISPERPAGE* row)
{
    if (!list || !row) {
        return FALSE;
    }
    const DWORD count = list->dwCount;
    GlobalBlock<ISPERPAGE> rows;
    // At 0xFFFFFFFF rows, count + 1 would wrap to 0 in the DWORD.
    if (count == 0xFFFFFFFFu || !rows.Allocate(static_cast<size_t>(count) + 1)) {
        return FALSE;
    }
    ISPERPAGE* old = list->pPages;
    if (old && count) {
        std::memcpy(rows.Get(), old, static_cast<size_t>(count) * sizeof(ISPERPAGE));
    }
    // Copied before the old block is freed, so `row` may point into this list's own rows.
    std::memcpy(&rows[count], row, sizeof(ISPERPAGE));
    FreeGlobalBlock(old);
    list->pPages = rows.Release();
    list->dwCount = count + 1;
    return TRUE;
}

void DeleteInterSheetPage(INTERSHEETLIST* list, DWORD index)
{
    if (!list || !list->pPages || index >= list->dwCount) {
        return;
    }
    ISPERPAGE* rows = list->pPages;
    // With 5 rows and index 1, 3 rows move up. The block keeps its size.
    const DWORD behind = list->dwCount - index - 1;
    if (behind) {
        std::memmove(&rows[index], &rows[index + 1], static_cast<size_t>(behind) * sizeof(ISPERPAGE));
    }
    list->dwCount -= 1;
}

void SwapInterSheetPages(INTERSHEETLIST* list, DWORD a, DWORD b)
{
    if (!list || !list->pPages || a == b || a >= list->dwCount || b >= list->dwCount) {
        return;
    }
    // Whole rows change places, so each nIndex travels with its row.
    ISPERPAGE* rows = list->pPages;
    ISPERPAGE t;
    std::memcpy(&t, &rows[a], sizeof t);
    std::memcpy(&rows[a], &rows[b], sizeof t);
    std::memcpy(&rows[b], &t, sizeof t);
}

BOOL BringPerPageRowsIntoRange(INTERSHEETLIST* list)
{
    if (!list || !list->pPages) {
        return FALSE;
    }
    const DWORD count = list->dwCount;
    ISPERPAGE* rows = list->pPages;
    BOOL changed = FALSE;
    bool renumber = false;
    // Judged over all rows before any is changed, since one bad number renumbers the list: 1, 7, 2
    // becomes 1, 2, 3. Duplicates within range, such as 2, 2, 1, stay.
    for (DWORD i = 0; i < count; ++i) {
        LONG index = 0;
        std::memcpy(&index, &rows[i].nIndex, sizeof index);
        renumber = renumber || index < 1 || static_cast<DWORD>(index) > count;
    }
    for (DWORD i = 0; i < count; ++i) {
        LONG index = 0, tab = 0;
        std::memcpy(&index, &rows[i].nIndex, sizeof index);
        std::memcpy(&tab, &rows[i].TabText.nRealTabPos, sizeof tab);
        if (renumber && index != static_cast<LONG>(i + 1)) {
            const LONG place = static_cast<LONG>(i + 1);
            std::memcpy(&rows[i].nIndex, &place, sizeof place);
            changed = TRUE;
        }
        if (tab != kRealTabPos) {
            std::memcpy(&rows[i].TabText.nRealTabPos, &kRealTabPos, sizeof kRealTabPos);
            changed = TRUE;
        }
    }
    return changed;
}
