// The export that gives a printer its key material at the first-time initialization.
#include "dproc/auth/printer_keys.h"
#include "dproc/exports.h"

DWORD WINAPI SetUIAesKeyInfo(HANDLE printer) { return EnsurePrinterKeyMaterial(printer); }
