/*
 * Probes for the printer's stored value and creates key material only when the probe finds none.
 */
#include "common/crypto/password_protect.h"
#include "dproc/auth/printer_keys.h"

DWORD EnsurePrinterKeyMaterial(HANDLE printer)
{
    if (!printer) {
        return ERROR_INVALID_HANDLE;
    }
    DWORD type = 0;
    DWORD needed = 0;
    BYTE probe[1];
    const DWORD status =
        GetPrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue), &type, probe, sizeof probe, &needed);
    // The value exists even when the one-byte probe is too small for it, so ERROR_MORE_DATA counts
    // as found.
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        return ERROR_SUCCESS;
    }
    if (status != ERROR_FILE_NOT_FOUND) {
        return status;
    }
    return WriteNewKeyMaterial(printer);
}
