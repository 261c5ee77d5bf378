// The property sheets of ZUNTAR_C as the entry points without a sheet of their own open them.
#pragma once

#include "winplat/windows.h"

// The document sheet for DocumentPropertiesW's DM_PROMPT, through the common property-sheet host
// (found by its full path in the system folder): IDOK or IDCANCEL as the user ended it; -1 (with
// ERROR_NOT_SUPPORTED when the host is missing) when no sheet could be shown.
LONG ShowDocumentSheet(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput, PDEVMODEW pdmInput,
                       DWORD fMode);
