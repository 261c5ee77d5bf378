// The spool store: growable byte stores that hold a spooled job's pages (in memory) and the whole
// job (in a private temporary file), and the records that say where each page's bytes lie.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/job/page_attr.h"
#include "winplat/windows.h"

constexpr SHORT kSpoolMemory = 1;
constexpr SHORT kSpoolFile = 2;
constexpr DWORD kSpoolBlockSize = 65536;

// One growable byte store, the record allocated zero-filled from the global heap. Offsets and sizes are 32-bit:
// a store holds less than 4 GB, and a write beyond that fails.
struct SPOOLSTORE {
    SHORT nKind;             // kSpoolMemory or kSpoolFile
    WCHAR szPath[MAX_PATH];  // the temporary file's full path
    HANDLE hFile;
    BYTE** ppBlocks;  // kSpoolBlockSize-byte blocks (memory kind)
    WORD wBlockCount;
    DWORD dwCapacity;  // wBlockCount * kSpoolBlockSize
    DWORD dwDataSize;  // one past the highest byte written since the last reset
    // File kind: where the file's position stands, so that a transfer that goes on from the last one
    // (each page appended after the last, records read back in order) asks for no seek; -1 when it is
    // not known.
    LONGLONG llFilePos;
};

// Record ids of the job header and trailer records.
constexpr LONG kJobHeaderRecord = 1;
constexpr LONG kJobTrailerRecord = 2;

// One spooled page (id = page number from 1) or job record: where its bytes lie. A record does not
// own its store.
struct PAGEREC {
    LONG nId;
    SPOOLSTORE* pStore;
    DWORD dwOffset;
    DWORD dwLength;
    PAGEATTR attr;
};

// The temporary file name of a job: the user's private temporary folder and "vp%06x.tmp" with the
// job number's low 24 bits. FALSE when there is no temporary folder or the name does not fit in
// capacity characters; the result is always terminated.
BOOL Spool_MakeTempName(DWORD jobNumber, LPWSTR path, DWORD capacity);
// A new store: kSpoolFile makes a temporary file that only this store uses (created new, never an
// existing one: on a name in use the next free number is taken; deleted with the store); any other
// kind a memory store of one block. nullptr on failure, with nothing left behind.
SPOOLSTORE* Spool_Create(DWORD jobNumber, SHORT kind);
// Empties a store. With keep, a file stays open and is truncated, memory blocks stay for reuse;
// without, the file is closed and deleted, the blocks freed. nullptr is ignored.
void Spool_Reset(SPOOLSTORE* store, BOOL keep);
// Spool_Reset without keep, then frees the store.
void Spool_Delete(SPOOLSTORE* store);
// Memory stores: at least size bytes of capacity. New blocks are not zero-filled; bytes a write
// skips over (past the data size) read as zeros.
BOOL Spool_Grow(SPOOLSTORE* store, DWORD size);
// Writes length bytes at offset (all or nothing from the caller's view: FALSE leaves the data size
// as it was). Fails for nullptr, zero length and a write that would end past 4 GB.
BOOL Spool_WriteAt(SPOOLSTORE* store, DWORD offset, const void* bytes, DWORD length);
BOOL Spool_Append(SPOOLSTORE* store, const void* bytes, DWORD length);
// Reads up to length bytes at offset; *count receives what was read. Fails for nullptr, zero
// length and an offset at or past the data size.
BOOL Spool_ReadAt(SPOOLSTORE* store, DWORD offset, void* buffer, DWORD length, DWORD* count);
// Copies length bytes between stores in steps of at most one block (from a memory store straight
// out of its blocks, from a file through one block-sized buffer). Fails when the source holds
// fewer than length bytes from sourceOffset, or when a read or a write fails.
BOOL Spool_Copy(SPOOLSTORE* source, DWORD sourceOffset, SPOOLSTORE* target, DWORD targetOffset, DWORD length);

// Page records. A nullptr attr gives a zeroed one.
void PageRec_Init(PAGEREC* record, LONG id, SPOOLSTORE* store, DWORD offset, DWORD length, const PAGEATTR* attr);
void PageRec_FromStore(PAGEREC* record, LONG id, SPOOLSTORE* store, const PAGEATTR* attr);
// A new one-record array (free it with GlobalFree). With copyInto, the record's bytes are first
// appended to that store and the copy points there. nullptr on failure.
PAGEREC* PageRec_Clone(const PAGEREC* record, SPOOLSTORE* copyInto);
// The array of count + 1 records ending with the given one (its bytes appended to copyInto when
// given): the same array when its block has room for it, else the array grown (and maybe moved) to
// room for twice as many. nullptr on failure, with the old array still valid.
PAGEREC* PageRec_Append(PAGEREC* records, DWORD count, const PAGEREC* record, SPOOLSTORE* copyInto);

// Moves the page store's content into the job store as a job record (kJobHeaderRecord sets the
// PDEV's has-header-record flag) and empties the page store. FALSE when a store is missing or the
// bytes could not be kept; the job is then marked failed (kJobWriteFailed) and the page store keeps
// its bytes.
BOOL Spool_CommitJobRecord(PDEV* pdev, LONG id);
// Extends the last page record with the page store's content and empties the page store. TRUE when
// there is nothing to do (no data, or no page record yet: the bytes stay in the page store); FALSE,
// with the job marked failed, when the bytes could not be appended or the last page record does not
// end the job store.
BOOL Spool_CommitPageData(PDEV* pdev);
