// Entry points exported by ZUNTAR_C.DLL (printer interface).
#pragma once

#include "winplat/windows.h"

struct SELFDMODE;

// Module entry point: process attach builds the model tables, process detach frees them and the
// cached ZUNTAR_U (uicore_startup.h). Always TRUE.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// ---------------------------------------------------------------- DEVMODE bundle (devmode_bundle.h)

// A default bundle for the printer: the public header, then ZUNTAR_U's reset of the private
// settings and the device DMode. 1, or 0 without ZUNTAR_U (only the header written). The signature
// at 8,028 is the caller's to write.
DLLEXPORT int WINAPI _UdcResetSelfDMode(SELFDMODE* bundle, HANDLE hPrinter, LPCWSTR printerName);
// CDM_CONVERT: an application's DEVMODE merged into the printer's settings into pdmOut (8,032
// bytes); CDM_DRIVER_DEFAULT: the printer's default DEVMODE. *pcbNeeded is 8,032 afterwards;
// FALSE with ERROR_INSUFFICIENT_BUFFER for a smaller buffer, ERROR_INVALID_PARAMETER otherwise.
DLLEXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                        DWORD fMode);
// The answer to a DC_* query for the printer's settings (merged with pDevMode when given);
// 0xFFFFFFFF when it is not supported or ZUNTAR_U is missing.
DLLEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                             PDEVMODEW pDevMode);

// ---------------------------------------------------------------- printer events (printer_event.h)

// PRINTER_EVENT_INITIALIZE writes the printer's defaults once and marks it initialized (TRUE);
// PRINTER_EVENT_DELETE answers FALSE; the connection and cache events TRUE; any other event FALSE
// with ERROR_INVALID_PARAMETER.
DLLEXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, int iDriverEvent, DWORD dwFlags, LPARAM lParam);

// ---------------------------------------------------------------- documents (doc_properties.h)

// DocumentPropertiesW's driver side: fMode 0 answers 8,032; DM_COPY or DM_UPDATE builds the DEVMODE
// into pdmOutput (merged with pdmInput under DM_MODIFY) and answers IDOK; DM_PROMPT shows the
// document sheet through the common property-sheet host (-1 without it).
DLLEXPORT LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                            PDEVMODEW pdmInput, DWORD fMode);
// TRUE; *pResID (when given) 0: every job can print.
DLLEXPORT BOOL WINAPI DevQueryPrint(HANDLE hPrinter, PDEVMODEW pDevMode, DWORD* pResID);
DLLEXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
// FALSE with ERROR_NOT_SUPPORTED: the driver names no colour profile.
DLLEXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE hPrinter, PDEVMODEW pdmSrc, ULONG ulQueryMode, VOID* pvProfileData,
                                           ULONG* pcbProfileData, ULONG* pflProfileData);
// TRUE for level 1 with a record (nothing is upgraded); else FALSE with ERROR_INVALID_PARAMETER.
DLLEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo);
