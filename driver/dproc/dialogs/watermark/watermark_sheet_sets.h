// A sheet's watermark lists (SHEETWORK: the shared records, the personal records and the order):
// loaded from the stores of watermark_sets.h when the sheet's pages open, written back when its
// changes are applied, freed with the sheet's other lists (presets/sheet_lists.h calls these).
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Fills each empty list of the sheet: at most 30 shared, 20 personal and 50 order entries (the
// order reconciled with the records). A list that cannot be had stays empty, to be tried again at
// the next call.
void LoadSheetWMarks(SHEETWORK* work, HANDLE printer, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
// Writes each loaded list that differs from what its store holds now, so that a sheet that only
// opened writes nothing (a user without the administrator right keeps applying other settings, and
// a shared set longer than the sheet's 30 is not cut down). The shared set is never written from a
// document sheet of a printer connection. FALSE when a write that was needed failed; the sheet's
// lists stay as they are.
BOOL SaveSheetWMarks(SHEETWORK* work, HANDLE printer, BOOL connectionDocSheet, LPCWSTR vendor, LPCWSTR printerName,
                     LPCWSTR driverName);
// Frees the three lists and zeroes their counts.
void FreeSheetWMarks(SHEETWORK* work);
