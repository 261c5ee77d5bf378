/*
 * Moves the three watermark lists between a sheet and their stores. Loading copies each store's
 * buffer into a list of fixed capacity and mends the font faces; saving reads the shared and
 * personal stores again, mends those copies the same way and compares them with the sheet's
 * records. A list pointer that is not null means loaded, even with a count of 0, and load, save
 * and free all go by that.
 */
#include "dproc/dialogs/watermark/watermark_sheet_sets.h"

#include <cstring>

#include "common/system/heap_block.h"
#include "dproc/settings_file/setting_rec.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/store/watermark_sets.h"

namespace {

template <class T>
bool SameRecords(const T* a, DWORD countA, const T* b, DWORD countB)
{
    // The comparison is bytewise, so a difference anywhere in a record counts. Two empty lists are
    // equal without memcmp, whose pointers could then be null.
    return countA == countB && (countA == 0 || std::memcmp(a, b, countA * sizeof(T)) == 0);
}

// Moves the first `cap` of `n` read entries (freeing `read`) into a new list with room for `cap`, put
// in *list. The count kept; 0 and a null list when the room cannot be had.
template <class T>
DWORD Keep(T* read, DWORD n, DWORD cap, T** out)
{
    LocalBlock<T> owned;
    // Ownership is taken before the allocation, so the read buffer is released on the failure path
    // too.
    owned.Adopt(read);
    LocalBlock<T> list;
    // Room is made for the full capacity even when nothing was read, so an empty store still gives
    // a list that is not null, with count 0.
    if (list.Allocate(cap)) {
        // With a capacity of 30, 35 read entries keep the first 30, while 12 stay 12.
        n = n < cap ? n : cap;
        if (n && read) {
            std::memcpy(static_cast<void*>(list.Get()), read, n * sizeof(T));
        }
        *out = list.Release();
        return read ? n : 0;
    }
    *out = nullptr;
    return 0;
}

// A face that the display does not know is replaced by the default face, so that the picture and
// the job draw the same font.
void FixFaces(WMINFO* records, DWORD n)
{
    // The null test lets callers pass a failed read or allocation straight in.
    for (DWORD i = 0; records && i < n; ++i) {
        FixWMarkFontFace(&records[i]);
    }
}

}  // namespace

void LoadSheetWMarks(SHEETWORK* work, HANDLE printer, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    if (!work) {
        return;
    }
    // A list already present is left alone, so a repeated call does not overwrite edits made in
    // the sheet.
    if (!work->pPublicWMarks) {
        WMINFO* records = nullptr;
        WMINFO* list = nullptr;
        const DWORD n = GetPublicWMarkList(printer, &records);
        work->dwPublicWMarkCount = Keep(records, n, kMaxPublicWMarks, &list);
        FixFaces(list, work->dwPublicWMarkCount);
        work->pPublicWMarks = list;
    }
    if (!work->pPrivateWMarks) {
        WMINFO* records = nullptr;
        WMINFO* list = nullptr;
        const DWORD n = GetPrivateWMarkList(vendor, printerName, driverName, &records);
        work->dwPrivateWMarkCount = Keep(records, n, kMaxPrivateWMarks, &list);
        FixFaces(list, work->dwPrivateWMarkCount);
        work->pPrivateWMarks = list;
    }
    // The order comes last because its read is given the records and counts just kept above.
    if (!work->pWMarkOrder) {
        WMORDER* order = nullptr;
        WMORDER* list = nullptr;
        const DWORD n = GetWMarkOrder(vendor, printerName, driverName, work->dwPublicWMarkCount, work->pPublicWMarks,
                                      work->dwPrivateWMarkCount, work->pPrivateWMarks, &order);
        work->dwWMarkOrderCount = Keep(order, n, kMaxWMarkOrder, &list);
        work->pWMarkOrder = list;
    }
}

BOOL SaveSheetWMarks(SHEETWORK* work, HANDLE printer, BOOL connectionDocSheet, LPCWSTR vendor, LPCWSTR printerName,
                     LPCWSTR driverName)
{
    if (!work) {
        return FALSE;
    }
    BOOL ok = TRUE;
    // A skipped shared list leaves the result TRUE, since no write was needed.
    if (const WMINFO* mine = work->pPublicWMarks; mine && !connectionDocSheet) {
        WMINFO* stored = nullptr;
        const DWORD n = GetPublicWMarkList(printer, &stored);
        FixFaces(stored, n);  // as loaded: a replaced face alone is no change to write
        // With nothing stored, the sheet's list matches only if it is empty too: two records
        // against none call for a write.
        const bool same =
            stored ? SameRecords(mine, work->dwPublicWMarkCount, stored, n) : work->dwPublicWMarkCount == 0;
        FreeLocalBlock(stored);
        // A failure is only noted, so the remaining lists still get their turn.
        if (!same && !SetPublicWMarkList(printerName, mine, work->dwPublicWMarkCount)) {
            ok = FALSE;
        }
    }
    if (const WMINFO* mine = work->pPrivateWMarks) {
        WMINFO* stored = nullptr;
        const DWORD n = GetPrivateWMarkList(vendor, printerName, driverName, &stored);
        FixFaces(stored, n);
        const bool same =
            stored ? SameRecords(mine, work->dwPrivateWMarkCount, stored, n) : work->dwPrivateWMarkCount == 0;
        FreeLocalBlock(stored);
        if (!same && !SetPrivateWMarkList(vendor, printerName, driverName, mine, work->dwPrivateWMarkCount)) {
            ok = FALSE;
        }
    }
    if (const WMORDER* mine = work->pWMarkOrder) {
        if (!SetWMarkOrder(vendor, printerName, driverName, mine, work->dwWMarkOrderCount)) {
            ok = FALSE;
        }
    }
    return ok;
}

void FreeSheetWMarks(SHEETWORK* work)
{
    if (!work) {
        return;
    }
    FreeLocalBlock(work->pPublicWMarks);
    // The cleared pointer makes the next load read the store again and keeps a second call from
    // freeing the same block.
    work->pPublicWMarks = nullptr;
    work->dwPublicWMarkCount = 0;
    FreeLocalBlock(work->pPrivateWMarks);
    work->pPrivateWMarks = nullptr;
    work->dwPrivateWMarkCount = 0;
    FreeLocalBlock(work->pWMarkOrder);
    work->pWMarkOrder = nullptr;
    work->dwWMarkOrderCount = 0;
}
