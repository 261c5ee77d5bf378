// The DDI entry points of the rendering core: the PDEV life cycle, the surface, the document, page
// and band frame, and the table that hands them to GDI.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Rows of the DDI table.
constexpr ULONG kDdiTableRows = 32;

// The table: with no table the row count; with fewer than 32 rows 0 (ERROR_BAD_DRIVER_LEVEL);
// otherwise the 32 rows are copied.
ULONG QueryDdiTable(DRVFN* table, ULONG count);

void DrvDisableDriver();
DHPDEV DrvEnablePDEV(DEVMODEW* devmode, LPWSTR logAddress, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                     ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HDEV hdev, LPWSTR deviceName, HANDLE printer);
void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
BOOL DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev);
void DrvDisablePDEV(DHPDEV dhpdev);
HSURF DrvEnableSurface(DHPDEV dhpdev);
void DrvDisableSurface(DHPDEV dhpdev);
BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
BOOL DrvStartPage(SURFOBJ* surface);
BOOL DrvSendPage(SURFOBJ* surface);
BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags);
BOOL DrvStartBanding(SURFOBJ* surface, POINTL* origin);
BOOL DrvNextBand(SURFOBJ* surface, POINTL* origin);
// Escapes: escapes.h.
ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out);

// Pointer of output slot 0 to 10 of a valid PDEV, else null.
BYTE* GetOutputSlot(PDEV* pdev, int index);
// The PDEV of a surface GDI passes, or null (ERROR_INVALID_PARAMETER) when it is not a valid one.
PDEV* PdevOfSurface(SURFOBJ* surface);
