// Where presets are kept: the shared presets of a printer in its printer data, the personal presets
// and the preset order of a user under the per-user printer key
// "Software\<vendor>\<driver name>\<printer name>" (HKEY_CURRENT_USER, created when missing).
//
// A store holds the preset records (EASYSETHDR and its dwTextLen bytes of text) back to back, cut
// into REG_BINARY chunks "EasySetData0001", "EasySetData0002", ... of at most 16,384 bytes, and
// their number as the REG_DWORD "EasySetDataCnt". The order is "EasySetOrderCnt" (REG_DWORD) and
// "EasySetOrder01", "EasySetOrder02", ... (REG_SZ "<personal flag>,<name>").
//
// What a store holds is outside input (a user can write the per-user key): reading takes at most
// kMaxEasySetChunks chunks, checks every record against the bytes read, terminates every header
// text within its field, and ends at the first damaged record, keeping the good ones before it.
#pragma once

#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

constexpr DWORD kEasySetChunkBytes = 16384;
// The most chunks a store is read or written with (16 MiB).
constexpr DWORD kMaxEasySetChunks = 1024;

// Writes `bytes` bytes of records as the store's chunks, then the count, then deletes the chunks
// behind the new count. 1 when all of it was written. On a failed write the chunks and count the
// store held before are written back (the new chunks behind the old count removed), and 0 is
// returned with the error of the failed write: a failed save loses no preset that was stored.
// The shared form needs a handle opened with PRINTER_ACCESS_ADMINISTER (ERROR_ACCESS_DENIED
// otherwise, nothing written); more than kMaxEasySetChunks chunks are refused
// (ERROR_INVALID_DATA).
LONG WritePublicEasySetData(HANDLE printer, const BYTE* bytes, DWORD length);
LONG WritePrivateEasySetData(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const BYTE* bytes, DWORD length);

// Writes the shared presets of the list (neither built-in nor personal), in list order. 1 when
// written; 0 with the error otherwise (ERROR_ACCESS_DENIED for a handle without administer access).
LONG SavePublicEasySets(const EASYSETLIST* list, HANDLE printer);
// The same through a handle of `printerName` opened with PRINTER_ACCESS_ADMINISTER: a user who may
// not administer the printer gets 0 and ERROR_ACCESS_DENIED, and the store is not touched.
LONG SavePublicEasySetsByName(const EASYSETLIST* list, LPCWSTR printerName);
// Writes the personal presets of the list, in list order, as the user's.
LONG SavePrivateEasySets(const EASYSETLIST* list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);

// Appends the records of `length` bytes of store data to the list as kind `personal`: each record
// checked against the bytes left, the walk ending at the first damaged one and at the list's
// limits (below). The number appended.
LONG AppendEasySetRecords(EASYSETLIST* list, const BYTE* bytes, size_t length, LONG personal);
// Appends the stored presets in stored order, shared (bPersonal 0) or personal (1), while the list
// holds fewer than 30 shared, 20 personal and 50 presets in all. The number appended.
LONG ReadPublicEasySets(HANDLE printer, EASYSETLIST* list);
LONG ReadPrivateEasySets(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EASYSETLIST* list);

// The user's order: at most 50 entries, each value read within a 96-character buffer (a longer or
// unreadable value is skipped), split at its first comma into the flag (decimal; nonzero is
// personal) and the name (31 characters); a value without a comma gives an empty name. `order` is
// emptied first. 1 when the count was read.
LONG ReadEasySetOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EASYSETORDER* order);
// Writes the entries (at most 50), deletes the values behind them, then the count: 1 when all was
// written.
LONG WriteEasySetOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const EASYSETORDER* order);
// The order of the list's nodes (the built-in Default included), written.
LONG SaveEasySetOrder(const EASYSETLIST* list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
// Reorders the list: each entry in turn takes the first node left with its name and kind; the nodes
// no entry took follow in their previous order. The selection stays.
void ApplyEasySetOrder(const EASYSETORDER* order, EASYSETLIST* list);
