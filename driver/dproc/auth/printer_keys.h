// The printer's key material for the AES protection of stored passwords, made once per printer.
#pragma once

#include "winplat/windows.h"

// Writes new key material ("InitDataBackup") only when the printer has none: existing material is
// kept, so passwords stored under it stay readable. ERROR_SUCCESS when written or kept (or when
// the model names a key id); else the status of the read or the write.
DWORD EnsurePrinterKeyMaterial(HANDLE printer);
