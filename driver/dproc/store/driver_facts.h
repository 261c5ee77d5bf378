// Facts about the operating system, the driver and the model that the pages show or act on. The
// version class of the operating system is GetOSVersionClass (common/system/host_info.h).
#pragma once

#include "winplat/windows.h"

// The language tag of the model's user-interface language ("EN-US", "JA", ...): the first row of the
// driver's table with that language id, else the id as four hexadecimal digits; upper-case. A
// static buffer of 64 characters, rewritten by each call.
LPCWSTR GetUILangTag();
// The driver's print environment, "Windows NT x64".
LPCWSTR GetDriverEnvironment();
// The printer's driver name (DRIVER_INFO_1, at most 259 characters) in a static buffer of 260
// characters, rewritten by each call; empty when it cannot be had.
LPCWSTR GetPrinterDriverName(HANDLE printer);
// 1 when the printer can be opened with PRINTER_ACCESS_ADMINISTER (the handle is closed at once).
BOOL CanAdministerPrinter(LPCWSTR printerName);
// The option id of the model's overlay-location row whose key equals `name` (with regard to case)
// and 1; otherwise the default overlay location of the settings template and 0.
BOOL GetOvlLocationIdByName(LPCSTR name, LONG* id);
