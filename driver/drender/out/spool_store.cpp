#include "drender/out/spool_store.h"

#include <cstring>

#include "common/system/heap_block.h"

namespace {

// Characters of the file name "vp%06x.tmp" and its terminator.
constexpr DWORD kTempNameChars = 14;
// How many numbers a collision may skip before creation gives up.
constexpr DWORD kTempNameTries = 4096;
constexpr DWORD kMaxBlocks = 0xFFFF;

// Pointers the block table of a store of `blocks` blocks has room for: the next power of two (at
// least 16), so that the table is copied once per doubling, not once per block.
DWORD TableSlots(DWORD blocks)
{
    DWORD slots = 16;
    while (slots < blocks) {
        slots *= 2;
    }
    return slots;
}

// The first byte past offset + length, or FALSE when it lies beyond 32-bit offsets.
bool EndOf(DWORD offset, DWORD length, DWORD* end)
{
    const unsigned long long e = static_cast<unsigned long long>(offset) + length;
    if (e > 0xFFFFFFFFull) {
        return false;
    }
    *end = static_cast<DWORD>(e);
    return true;
}

// Puts a file store's position at offset, unless it stands there already.
bool SeekFile(SPOOLSTORE* store, DWORD offset)
{
    if (store->llFilePos == offset) {
        return true;
    }
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (!SetFilePointerEx(store->hFile, to, nullptr, FILE_BEGIN)) {
        store->llFilePos = -1;
        return false;
    }
    store->llFilePos = offset;
    return true;
}

void FreeBlocks(SPOOLSTORE* store)
{
    if (store->ppBlocks) {
        for (DWORD i = 0; i < store->wBlockCount; ++i) {
            FreeGlobalBlock(store->ppBlocks[i]);
        }
        FreeGlobalBlock(store->ppBlocks);
    }
    store->ppBlocks = nullptr;
    store->wBlockCount = 0;
    store->dwCapacity = 0;
}

void CloseAndDeleteFile(SPOOLSTORE* store)
{
    if (store->hFile && store->hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(store->hFile);
    }
    store->hFile = nullptr;
    store->llFilePos = -1;
    if (store->szPath[0]) {
        // The handle was opened delete-on-close; this covers a file that outlived it.
        DeleteFileW(store->szPath);
    }
    store->szPath[0] = 0;
}

// Creates the job's temporary file: only a file that did not exist before is taken, and when the
// job's name is in use the next number is tried, so two jobs never share or truncate one file.
bool CreateTempFile(SPOOLSTORE* store, DWORD jobNumber)
{
    for (DWORD i = 0; i < kTempNameTries; ++i) {
        if (!Spool_MakeTempName((jobNumber + i) & 0xFFFFFF, store->szPath, MAX_PATH)) {
            break;
        }
        HANDLE h = CreateFileW(store->szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            store->hFile = h;
            store->llFilePos = 0;
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    store->szPath[0] = 0;
    return false;
}

// The bytes of a memory store at [offset, offset + length), block by block.
template <typename Step>
void ForEachBlockPart(SPOOLSTORE* store, DWORD offset, DWORD length, Step step)
{
    DWORD done = 0;
    while (done < length) {
        const DWORD at = offset + done;
        const DWORD within = at % kSpoolBlockSize;
        DWORD part = kSpoolBlockSize - within;
        if (part > length - done) {
            part = length - done;
        }
        step(store->ppBlocks[at / kSpoolBlockSize] + within, done, part);
        done += part;
    }
}

}  // namespace

BOOL Spool_MakeTempName(DWORD jobNumber, LPWSTR path, DWORD capacity)
{
    if (!path || capacity == 0) {
        return FALSE;
    }
    path[0] = 0;
    WCHAR dir[MAX_PATH] = {};
    const DWORD len = GetTempPathW(MAX_PATH, dir);
    if (len == 0 || len >= MAX_PATH || capacity < kTempNameChars || len > capacity - kTempNameChars) {
        return FALSE;
    }
    WCHAR name[kTempNameChars] = {};
    wnsprintfW(name, kTempNameChars, u"vp%06x.tmp", jobNumber & 0xFFFFFF);
    lstrcpynW(path, dir, static_cast<int>(capacity));
    lstrcpynW(path + len, name, static_cast<int>(capacity - len));
    return TRUE;
}

SPOOLSTORE* Spool_Create(DWORD jobNumber, SHORT kind)
{
    GlobalBlock<SPOOLSTORE> store;
    if (!store.Allocate(1)) {
        return nullptr;
    }
    if (kind == kSpoolFile) {
        store->nKind = kSpoolFile;
        if (!CreateTempFile(store.Get(), jobNumber)) {
            return nullptr;
        }
        return store.Release();
    }
    store->nKind = kSpoolMemory;
    if (!Spool_Grow(store.Get(), 1)) {
        FreeBlocks(store.Get());
        return nullptr;
    }
    return store.Release();
}

void Spool_Reset(SPOOLSTORE* store, BOOL keep)
{
    if (!store) {
        return;
    }
    store->dwDataSize = 0;
    if (store->nKind == kSpoolFile) {
        if (keep) {
            if (store->hFile && SeekFile(store, 0)) {
                SetEndOfFile(store->hFile);
            }
        } else {
            CloseAndDeleteFile(store);
        }
    } else if (!keep) {
        FreeBlocks(store);
    }
}

void Spool_Delete(SPOOLSTORE* store)
{
    if (!store) {
        return;
    }
    Spool_Reset(store, FALSE);
    GlobalFree(store);
}

BOOL Spool_Grow(SPOOLSTORE* store, DWORD size)
{
    if (!store || store->nKind != kSpoolMemory) {
        return FALSE;
    }
    if (size <= store->dwCapacity) {
        return TRUE;
    }
    const DWORD need =
        static_cast<DWORD>((static_cast<unsigned long long>(size) + kSpoolBlockSize - 1) / kSpoolBlockSize);
    if (need > kMaxBlocks) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // The store owns its block table and its blocks. The table has room for TableSlots(count)
    // pointers, so a store that grows block by block copies it a few times only.
    if (!store->ppBlocks || need > TableSlots(store->wBlockCount)) {
        const DWORD slots = TableSlots(need);
        auto** table = static_cast<BYTE**>(GlobalAlloc(GPTR, slots * sizeof(BYTE*)));
        if (!table) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        if (store->ppBlocks) {
            std::memcpy(table, store->ppBlocks, store->wBlockCount * sizeof(BYTE*));
            FreeGlobalBlock(store->ppBlocks);
        }
        store->ppBlocks = table;
    }
    // Blocks are counted as they come, so a failure part-way keeps every block it got. They are not
    // zero-filled: a byte of a block is written before anything reads it (reads stop at the data
    // size, and a write past the data size first zeroes the gap), and the memory a new block gets
    // from the system costs less when it is touched once, by the write that fills it.
    while (store->wBlockCount < need) {
        BYTE* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kSpoolBlockSize));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        store->ppBlocks[store->wBlockCount++] = block;
        store->dwCapacity = store->wBlockCount * kSpoolBlockSize;
    }
    return TRUE;
}

BOOL Spool_WriteAt(SPOOLSTORE* store, DWORD offset, const void* bytes, DWORD length)
{
    if (!store || !bytes || length == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD end = 0;
    if (!EndOf(offset, length, &end)) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    const auto* from = static_cast<const BYTE*>(bytes);
    if (store->nKind == kSpoolFile) {
        if (!store->hFile || !SeekFile(store, offset)) {
            return FALSE;
        }
        DWORD done = 0;
        while (done < length) {
            DWORD written = 0;
            if (!WriteFile(store->hFile, from + done, length - done, &written, nullptr) || written == 0) {
                store->llFilePos = -1;
                if (GetLastError() == ERROR_SUCCESS) {
                    SetLastError(ERROR_WRITE_FAULT);
                }
                return FALSE;
            }
            done += written;
            store->llFilePos += written;
        }
    } else {
        if (end > store->dwCapacity && !Spool_Grow(store, end)) {
            return FALSE;
        }
        // Bytes skipped over read as zeros, as a file's do: a kept or new block holds whatever it
        // held before.
        if (offset > store->dwDataSize) {
            ForEachBlockPart(store, store->dwDataSize, offset - store->dwDataSize,
                             [](BYTE* at, DWORD, DWORD part) { std::memset(at, 0, part); });
        }
        ForEachBlockPart(store, offset, length,
                         [from](BYTE* at, DWORD copied, DWORD part) { std::memcpy(at, from + copied, part); });
    }
    if (end > store->dwDataSize) {
        store->dwDataSize = end;
    }
    return TRUE;
}

BOOL Spool_Append(SPOOLSTORE* store, const void* bytes, DWORD length)
{
    if (!store) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Spool_WriteAt(store, store->dwDataSize, bytes, length);
}

BOOL Spool_ReadAt(SPOOLSTORE* store, DWORD offset, void* buffer, DWORD length, DWORD* count)
{
    if (count) {
        *count = 0;
    }
    if (!store || !buffer || length == 0 || offset >= store->dwDataSize) {
        SetLastError(store && offset >= store->dwDataSize ? ERROR_HANDLE_EOF : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only what was written counts, also for a file that holds more after a failed write.
    if (length > store->dwDataSize - offset) {
        length = store->dwDataSize - offset;
    }
    auto* to = static_cast<BYTE*>(buffer);
    DWORD done = 0;
    if (store->nKind == kSpoolFile) {
        if (!store->hFile || !SeekFile(store, offset)) {
            return FALSE;
        }
        while (done < length) {
            DWORD got = 0;
            if (!ReadFile(store->hFile, to + done, length - done, &got, nullptr)) {
                store->llFilePos = -1;
                return FALSE;
            }
            if (got == 0) {
                break;
            }
            done += got;
            store->llFilePos += got;
        }
    } else {
        ForEachBlockPart(store, offset, length,
                         [to](BYTE* at, DWORD copied, DWORD part) { std::memcpy(to + copied, at, part); });
        done = length;
    }
    if (count) {
        *count = done;
    }
    return TRUE;
}

BOOL Spool_Copy(SPOOLSTORE* source, DWORD sourceOffset, SPOOLSTORE* target, DWORD targetOffset, DWORD length)
{
    if (!source || !target || sourceOffset >= source->dwDataSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD sourceEnd = 0;
    DWORD targetEnd = 0;
    if (!EndOf(sourceOffset, length, &sourceEnd) || sourceEnd > source->dwDataSize) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    if (!EndOf(targetOffset, length, &targetEnd)) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (source->nKind == kSpoolMemory) {
        // Straight from the source's blocks, a block's part at a time.
        BOOL ok = TRUE;
        ForEachBlockPart(source, sourceOffset, length, [&](BYTE* at, DWORD copied, DWORD part) {
            ok = ok && Spool_WriteAt(target, targetOffset + copied, at, part);
        });
        return ok;
    }
    GlobalBlock<BYTE> buffer;
    if (!buffer.Allocate(kSpoolBlockSize)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BOOL ok = TRUE;
    DWORD done = 0;
    while (ok && done < length) {
        DWORD step = length - done < kSpoolBlockSize ? length - done : kSpoolBlockSize;
        DWORD got = 0;
        ok = Spool_ReadAt(source, sourceOffset + done, buffer.Get(), step, &got) && got == step &&
             Spool_WriteAt(target, targetOffset + done, buffer.Get(), step);
        done += step;
    }
    return ok;
}

void PageRec_Init(PAGEREC* record, LONG id, SPOOLSTORE* store, DWORD offset, DWORD length, const PAGEATTR* attr)
{
    if (!record) {
        return;
    }
    record->nId = id;
    record->pStore = store;
    record->dwOffset = offset;
    record->dwLength = length;
    if (attr) {
        record->attr = *attr;
    } else {
        std::memset(&record->attr, 0, sizeof record->attr);
    }
}

void PageRec_FromStore(PAGEREC* record, LONG id, SPOOLSTORE* store, const PAGEATTR* attr)
{
    PageRec_Init(record, id, store, 0, store ? store->dwDataSize : 0, attr);
}

namespace {

// Records an array of page records has room for when it must hold `count`: the next power of two
// (at least 16), up to kMaxRecordSlots.
constexpr DWORD kMaxRecordSlots = 1u << 24;

DWORD RecordSlots(DWORD count)
{
    DWORD slots = 16;
    while (slots < count && slots < kMaxRecordSlots) {
        slots *= 2;
    }
    return slots;
}

// The record as it will be kept: with copyInto, its bytes appended there first.
bool PlaceRecord(const PAGEREC* record, SPOOLSTORE* copyInto, PAGEREC* placed)
{
    *placed = *record;
    if (!copyInto) {
        return true;
    }
    const DWORD at = copyInto->dwDataSize;
    if (record->dwLength > 0 && !Spool_Copy(record->pStore, record->dwOffset, copyInto, at, record->dwLength)) {
        // A failed copy may have written part of the bytes: they are not counted.
        copyInto->dwDataSize = at;
        return false;
    }
    placed->pStore = copyInto;
    placed->dwOffset = at;
    return true;
}

}  // namespace

PAGEREC* PageRec_Clone(const PAGEREC* record, SPOOLSTORE* copyInto)
{
    if (!record) {
        return nullptr;
    }
    GlobalBlock<PAGEREC> clone;
    if (!clone.Allocate(1) || !PlaceRecord(record, copyInto, clone.Get())) {
        return nullptr;
    }
    return clone.Release();
}

PAGEREC* PageRec_Append(PAGEREC* records, DWORD count, const PAGEREC* record, SPOOLSTORE* copyInto)
{
    if (!record) {
        return nullptr;
    }
    if (!records || count == 0) {
        PAGEREC* clone = PageRec_Clone(record, copyInto);
        if (clone) {
            FreeGlobalBlock(records);
        }
        return clone;
    }
    PAGEREC placed;
    if (!PlaceRecord(record, copyInto, &placed)) {
        return nullptr;
    }
    // The array's room is what its block holds. A full one grows (in place where the heap can) to room
    // for a power of two records, so that most appends take the next free place: n appends cost O(n),
    // not O(n^2). The places past the records are never read, so they are not zeroed.
    if (count >= GlobalSize(records) / sizeof(PAGEREC)) {
        auto* grown = count < kMaxRecordSlots
                          ? static_cast<PAGEREC*>(GlobalReAlloc(
                                records, static_cast<SIZE_T>(RecordSlots(count + 1)) * sizeof(PAGEREC), GMEM_MOVEABLE))
                          : nullptr;
        if (!grown) {
            if (copyInto) {
                copyInto->dwDataSize = placed.dwOffset;  // the bytes just copied are not counted
            }
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        records = grown;
    }
    records[count] = placed;
    return records;
}

BOOL Spool_CommitJobRecord(PDEV* pdev, LONG id)
{
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!pdev->pPageStore || !pdev->pJobStore) {
        pdev->dwJobFlags |= kJobWriteFailed;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PAGEREC record;
    PageRec_FromStore(&record, id, pdev->pPageStore, nullptr);
    PAGEREC* grown = PageRec_Append(pdev->pJobRecs, pdev->nJobRecs, &record, pdev->pJobStore);
    if (!grown) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return FALSE;
    }
    pdev->pJobRecs = grown;
    ++pdev->nJobRecs;
    if (id == kJobHeaderRecord) {
        pdev->bHasHeaderRecord = 1;
    }
    Spool_Reset(pdev->pPageStore, TRUE);
    return TRUE;
}

BOOL Spool_CommitPageData(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SPOOLSTORE* page = pdev->pPageStore;
    SPOOLSTORE* job = pdev->pJobStore;
    if (!page || page->dwDataSize == 0 || !pdev->pPageRecs || pdev->nPageRecs == 0) {
        return TRUE;
    }
    PAGEREC& last = pdev->pPageRecs[pdev->nPageRecs - 1];
    DWORD lastEnd = 0;
    DWORD newLength = 0;
    const DWORD at = job ? job->dwDataSize : 0;
    if (!job || last.pStore != job || !EndOf(last.dwOffset, last.dwLength, &lastEnd) || lastEnd != at ||
        !EndOf(last.dwLength, page->dwDataSize, &newLength) || !Spool_Copy(page, 0, job, at, page->dwDataSize)) {
        if (job) {
            job->dwDataSize = at;
        }
        pdev->dwJobFlags |= kJobWriteFailed;
        return FALSE;
    }
    last.dwLength = newLength;
    Spool_Reset(page, TRUE);
    return TRUE;
}
