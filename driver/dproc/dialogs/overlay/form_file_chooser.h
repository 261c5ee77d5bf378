// The overlay form file chooser (GetFormFileName, exports.h): the system's save dialog (a new form)
// or open dialog (an existing form) for ".VFO" files, with a form-name row from ZUNTAR_S's template
// 108, starting in the folder last chosen for the vendor, driver and printer of the request.
#pragma once

#include "winplat/windows.h"

// The folder the chooser starts in: the user's "FormInitialDir" under "Software\<vendor>\<driver
// name>\<printer name>" (printer name without leading backslashes), or the drive root of the
// Windows directory when there is none. Always terminated in `out` (room for `cch` characters).
void LoadFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPWSTR out, DWORD cch);
// Stores the folder as "FormInitialDir" (REG_SZ, terminator counted); a key that cannot be made
// leaves the store as it was.
void SaveFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR folder);
