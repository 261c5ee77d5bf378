// The per-page setting lists of a user in the registry: list n of a printer lives under the user's
// key "Software\<vendor>\<driver name>\<printer name>\InterSheetList<n>" (the printer name without
// its leading backslashes, so a connection's server and queue are two key levels), with the values
//   "InterSheetListName"  REG_SZ     the list's name (at most 16 characters)
//   "ISPageListNum"       REG_DWORD  the number of rows
//   "ISPageListData<i>"   REG_BINARY row i, 1 to the number of rows (572 bytes, ISPERPAGE)
//   "TabSettingData"      REG_BINARY the tab paper (36 bytes, TABPAPER)
//
// The user is the calling thread's (user_registry.h), or a named account of a machine (the "Ex"
// forms, with a user and a machine name).
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// The key of list `number`, created when it is missing: with both `user` and `machine` the
// account's (looked up by the user name alone, then as "machine\user"), otherwise the calling
// user's. Null when it cannot be opened or created.
HKEY OpenInterSheetListKey(LPCWSTR user, LPCWSTR machine, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName,
                           int number);
// The key of list `number` under the printer's own key of the user (OpenUserPrinterKey,
// user_registry.h), created when it is missing: the same key as above for a caller that stores
// several lists of one printer and opens the printer's key once. Null when it cannot be opened or
// created (also for a null printer key).
HKEY OpenInterSheetListKeyUnder(HKEY printerKey, int number);

// A new list (free it with FreeInterSheetList) read from the store: its name, its rows and its tab
// paper. A list whose key cannot be opened, or that was never written, reads as an empty list.
// Null only when memory runs out.
//
// The stored row count is outside input: no more rows are allocated than the store holds, whatever
// "ISPageListNum" says. Rows are read from 1 up to that count and up to the first row that is not
// stored. A plain read (`compact` FALSE) stops at the first row that is not exactly one REG_BINARY
// row of 572 bytes; a compacting read leaves such rows out and goes on, so the rows it keeps close
// up. Both keep the rows in their stored order, whatever their per-page-rule marks (ISPERPAGE
// nCorrected, nDeclined) say. The texts of every row and the name are terminated within their
// fields; a "TabSettingData" that is not exactly 36 bytes leaves the tab paper zero.
INTERSHEETLIST* ReadInterSheetListEx(LPCWSTR user, LPCWSTR machine, LPCWSTR vendor, LPCWSTR printerName,
                                     LPCWSTR driverName, int number, BOOL compact);
INTERSHEETLIST* ReadInterSheetList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, int number, BOOL compact);
// The same from an open list key; a null key reads as an empty list.
INTERSHEETLIST* ReadInterSheetListFromKey(HKEY key, BOOL compact);

// Writes the list: its name, rows 1 to its count, the count and the tab paper, in this order; the
// first failure ends the write with 0. Row values behind the new count that a longer list left
// stay in the store; readers never look past the count. 1 written; 0 for a null list, a key that
// cannot be opened or a failed write.
BOOL WriteInterSheetListEx(LPCWSTR user, LPCWSTR machine, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName,
                           int number, const INTERSHEETLIST* list);
BOOL WriteInterSheetList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, int number,
                         const INTERSHEETLIST* list);
// The same into an open list key; 0 also for a null key.
BOOL WriteInterSheetListToKey(HKEY key, const INTERSHEETLIST* list);
