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
// Its pointer type, for the modules that bind it by name.
using PfnUdcResetSelfDMode = decltype(&_UdcResetSelfDMode);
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

// ---------------------------------------------------------------- document events (docevents/)

// Called by GDI around each job and page in the printing application's process: the job
// hand-off to the renderer at STARTDOCPRE, the tab text at page start and end and at document
// end, the watermark at page end, the per-page list freed at ENDDOCPOST, a refused job cancelled
// at STARTDOCPOST. DOCUMENTEVENT_SUCCESS for every event.
DLLEXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                      PVOID pvOut);

// ---------------------------------------------------------------- documents and sheets (sheet/)

// DocumentPropertiesW's driver side: fMode 0 answers 8,032; DM_COPY or DM_UPDATE builds the DEVMODE
// into pdmOutput (merged with pdmInput under DM_MODIFY) and answers IDOK; DM_PROMPT shows the
// document sheet through the common property-sheet host: IDOK or IDCANCEL, -1 without it.
DLLEXPORT LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                            PDEVMODEW pdmInput, DWORD fMode);
// Without info (a direct call, lParam the DOCUMENTPROPERTYHEADER): cbOut 8,032; the DEVMODE into
// pdmOut under DM_UPDATE or DM_COPY; never a sheet. With info: the document sheet's part for the
// common property-sheet host (PROPSHEETUI_REASON_*): its pages at INIT, the DEVMODE copied to
// pdmOut at SET_RESULT with CPSUI_OK (no printer data written). -1 for a missing header or an
// instance this module did not make.
DLLEXPORT LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
// The device sheet's part for the host: at INIT the printer gets a DEVMODE when it has none and its
// first-time initialization when it lacks one; at SET_RESULT with CPSUI_OK the device DMode is
// stored, WM_DEVMODECHANGE broadcast and the directory entry updated.
DLLEXPORT LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
// The advanced document sheet (DM_COPY | DM_PROMPT | DM_ADVANCED): IDOK or IDCANCEL; -1 without
// pdmOutput (ERROR_INVALID_PARAMETER) or the host.
DLLEXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                                    PDEVMODEW pdmInput);
// The device sheet; "Permission" is written as a probe and a refused write opens the sheet without
// permission. TRUE when the sheet ended with OK.
DLLEXPORT BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter);
// TRUE; *pResID (when given) 0: every job can print.
DLLEXPORT BOOL WINAPI DevQueryPrint(HANDLE hPrinter, PDEVMODEW pDevMode, DWORD* pResID);
DLLEXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
// FALSE with ERROR_NOT_SUPPORTED: the driver names no colour profile.
DLLEXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE hPrinter, PDEVMODEW pdmSrc, ULONG ulQueryMode, VOID* pvProfileData,
                                           ULONG* pcbProfileData, ULONG* pflProfileData);
// TRUE for level 1 with a record (nothing is upgraded); else FALSE with ERROR_INVALID_PARAMETER.
DLLEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo);
