// Small services around the spooler: the printer facts by kind, printer data.
#pragma once

#include "winplat/windows.h"

// Spooler facts by kind: 0 and 11 driver name, 4 print processor, 10 the printer's DEVMODE, 12 port
// name, 13 attributes (level 2), 14 printer name, 20 attributes (level 4), 30 attributes (level 5),
// 2 driver directory, 1, 3 and 100 the driver directory followed by "\3", 110 help file, 111 data
// file. The buffer is zeroed first; texts are cut so that they always end. FALSE for an unknown
// kind, a failed query, a missing field or a result that does not fit.
BOOL GetSpoolerInfo(HANDLE printer, void* out, DWORD size, int kind);
// GetPrinterDataW: TRUE on success; *needed receives the size the spooler reports.
BOOL GetPrinterDataValue(HANDLE printer, LPCWSTR valueName, void* data, DWORD size, DWORD* needed);
// SetPrinterDataW: TRUE on success.
BOOL SetPrinterDataValue(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size);
