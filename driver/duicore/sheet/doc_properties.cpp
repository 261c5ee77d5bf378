// DrvDocumentProperties (DM_PROMPT opens the document sheet, property_sheets.cpp) and the small
// queries of the spooler (DevQueryPrint, DevQueryPrintEx, DrvQueryColorProfile, DrvUpgradePrinter).
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/exports.h"
#include "duicore/sheet/property_sheets.h"

LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                  PDEVMODEW pdmInput, DWORD fMode)
{
    // Answered before the pointer checks, so a caller may ask for the size with no buffers at all.
    if (fMode == 0) {
        return kDocDModeSize;
    }
    // Tested ahead of the prompt, so a sheet never opens for a copy without an output buffer or a
    // merge without an input.
    if (((fMode & DM_COPY) && !pdmOutput) || ((fMode & DM_MODIFY) && !pdmInput)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (fMode & DM_PROMPT) {
        return ShowDocumentSheet(hwnd, hPrinter, pDeviceName, pdmOutput, pdmInput, fMode);
    }
    // Reached without DM_COPY, for instance with DM_UPDATE alone; lacking a buffer, the call is
    // treated as a size query.
    if (!pdmOutput) {
        return kDocDModeSize;
    }
    // Either flag builds the DEVMODE. With neither set, pdmOutput is left alone and the answer is
    // still IDOK.
    if (fMode & (DM_UPDATE | DM_COPY)) {
        UdcBuildSelfDMode(pdmOutput, pdmInput, hPrinter, pDeviceName, kBuildCopy | kBuildModify);
    }
    return IDOK;
}

BOOL WINAPI DevQueryPrint(HANDLE, PDEVMODEW, DWORD* pResID)
{
    // The caller may pass null when it does not want the resource id.
    if (pResID) {
        *pResID = 0;
    }
    return TRUE;
}

BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO) { return TRUE; }

BOOL WINAPI DrvQueryColorProfile(HANDLE, PDEVMODEW, ULONG, VOID*, ULONG*, ULONG*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo)
{
    if (dwLevel != 1 || !pDriverUpgradeInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
