// What the spooler and the common property-sheet host hand a printer interface: the sheet headers
// and their flags beyond the document-properties modes of winplat/devmode.h, the modes of
// DrvConvertDevMode, the printer events and the records of DevQueryPrintEx and DrvUpgradePrinter.
#pragma once

#include <cstddef>

#include "winplat/devmode.h"

// fMode of a document sheet.
#define DM_ADVANCED 0x10      // the advanced document properties
#define DM_NOPERMISSION 0x20  // the user may not change the settings
#define DM_USER_DEFAULT 0x40  // the per-user default settings

// Flags of a device sheet.
#define DPS_NOPERMISSION 0x0001  // the user may not change the printer's settings

// Modes of DrvConvertDevMode.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// Events of DrvPrinterEvent.
#define PRINTER_EVENT_CONFIGURATION_CHANGE 0
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6

// What the spooler hands DevQueryPrintEx.
typedef struct _DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;

// What the spooler hands DrvUpgradePrinter at level 1.
typedef struct _DRIVER_UPGRADE_INFO_1 {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;

// The header of a document sheet: the printer interface's lParam of DrvDocumentPropertySheets.
typedef struct _DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    DEVMODEW* pdmIn;
    DEVMODEW* pdmOut;
    DWORD cbOut;
    DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;

// The header of a device sheet: the lParam of DrvDevicePropertySheets.
typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;

static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48 && offsetof(DOCUMENTPROPERTYHEADER, fMode) == 44);
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24);
