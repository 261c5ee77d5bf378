// The watermark sets a sheet offers: the printer's shared set, the user's personal set and the
// user's order of both.
//
//   shared set    printer data of the printer: "WMInfoCnt" (REG_DWORD, the count) and "WaterMark1"
//                 .. "WaterMarkN" (REG_BINARY, one 449-byte WMINFO each)
//   personal set  the same values under the user's key "Software\<vendor>\<driver>\<printer>" (the
//                 printer name without its leading backslashes)
//   order         "WMOrder00", "WMOrder01", .. (REG_BINARY, one 68-byte WMORDER each, no count) under
//                 that key's subkey "WMOrder"
//
// Stored records are outside input: every record read is terminated within its text fields and has
// unknown style, colour marker and frame codes replaced by those of the new-watermark template
// (SanitizeWMark); a set reads at most 30 shared, 20 personal and 50 order entries.
//
// Writers never leave a set emptier than it was on failure: the new records go first, then the
// count, then the values past the new count are emptied (shared) or deleted (personal, order). A
// failed write puts the records it overwrote back as they were, so the previous count still reads
// the previous set, and reports FALSE.
#pragma once

#include "common/settings/wminfo.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The limits the watermark dialog and the settings core put on a watermark's numbers: size in
// points, angle and position either way; styles and frames are numbered from 1 (wminfo.h).
constexpr LONG kWmkSizeMin = 7;
constexpr LONG kWmkSizeMax = 600;
constexpr LONG kWmkAngleLimit = 180;
constexpr LONG kWmkPosLimit = 100;
constexpr LONG kWmkStyles = 4;
constexpr LONG kWmkFrames = 3;

// The most records a set holds: shared, personal and order entries (a settings file's lists too).
constexpr DWORD kMaxPublicWMarks = 30;
constexpr DWORD kMaxPrivateWMarks = 20;
constexpr DWORD kMaxWMarkOrder = 50;

// The printer's shared watermarks: their number, with a new buffer of (number + 1) records in *out
// (zero-filled; the caller frees it with LocalFree). 0 and *out null without a count, when a record
// cannot be read or is not exactly 449 bytes (the whole set is dropped), or without `out`. A stored
// count of 0 hands out the empty buffer and returns 0.
DWORD GetPublicWMarkList(HANDLE printer, WMINFO** out);
// Writes the shared set through a new handle of `printerName` opened with PRINTER_ACCESS_ADMINISTER:
// TRUE when the records and the count were written. A user without that right gets FALSE and the
// store is unchanged (the spooler refuses the handle or the write).
BOOL SetPublicWMarkList(LPCWSTR printerName, const WMINFO* records, DWORD count);
// The same through a handle the caller opened (it needs PRINTER_ACCESS_ADMINISTER to write).
BOOL WritePublicWMarks(HANDLE printer, const WMINFO* records, DWORD count);

// The user's personal watermarks of the printer, as the shared ones; a stored value shorter than
// 449 bytes is accepted (the rest of its record stays zero), a longer one drops the set. The key is
// opened, never created: none gives 0 without a buffer.
DWORD GetPrivateWMarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMINFO** out);
// Writes the personal set (the key is created when missing): TRUE when the records and the count
// were written.
BOOL SetPrivateWMarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMINFO* records, DWORD count);

// The user's order of the watermarks of both sets: the stored entries that name a record of their
// own set (titles compared exactly), each record once, then every record no kept entry names
// (shared ones first, in record order). Their number, with a new buffer of (publicCount +
// privateCount) entries in *out; 0 and *out null when nothing results.
DWORD GetWMarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD publicCount,
                    const WMINFO* publicMarks, DWORD privateCount, const WMINFO* privateMarks, WMORDER** out);
// Writes the order: TRUE when every entry was written.
BOOL SetWMarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMORDER* entries, DWORD count);

// Makes a record read from outside safe to use: its key, title, text and face terminated within
// their fields; a style outside 1-4, a frame outside 1-3 or colour bits 24-31 other than 0 and 0xFF
// replaced by the new-watermark template's.
void SanitizeWMark(WMINFO& record);
