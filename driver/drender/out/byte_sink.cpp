#include "drender/out/byte_sink.h"

#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"

BOOL XL_Write(PDEV* pdev, const void* bytes, DWORD length)
{
    if (!IsValidPdev(pdev) || (!bytes && length)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!pdev->bSpooling || !pdev->pPageStore) {
        return PrnOut_Write(pdev, bytes, length);
    }
    if (pdev->dwJobFlags & kJobWriteFailed) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (length == 0) {
        return TRUE;
    }
    if (!Spool_Append(pdev->pPageStore, bytes, length)) {
        pdev->dwJobFlags |= kJobWriteFailed;
        return FALSE;
    }
    return TRUE;
}
