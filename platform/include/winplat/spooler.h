// The print spooler of the platform: printers, drivers, printer data, forms, ports and jobs,
// kept in the state's database.
//
// Access: a printer opened with PRINTER_ACCESS_ADMINISTER (or PRINTER_ALL_ACCESS) needs an
// administrator; such a handle may change the printer (SetPrinterW levels 0, 2, 7 and 8) and its
// printer data. A handle with PRINTER_ACCESS_USE (the default) may read, print and set the
// user's own default DEVMODE (level 9); anything else answers ERROR_ACCESS_DENIED.
//
// Buffers follow the spooler's protocol: a call with a buffer that is too small (or none) fails
// with ERROR_INSUFFICIENT_BUFFER and stores the bytes needed; the record comes first, the texts
// and DEVMODEs it points to follow it inside the same buffer. The printer-data calls return a
// Windows error code instead and use ERROR_MORE_DATA for a buffer too small.
#pragma once

#include "winplat/errors.h"
#include "winplat/kernel.h"
#include "winplat/security.h"
#include "winplat/types.h"

// The public DEVMODE is defined in winplat/devmode.h; the spooler passes it by pointer and
// reads only dmSize and dmDriverExtra.
typedef struct _devicemodeW DEVMODEW, *PDEVMODEW, *LPDEVMODEW;

// ---------------------------------------------------------------- access rights

#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_READ (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE)
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)

typedef struct _PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    LPDEVMODEW pDevMode;
    ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;

// ---------------------------------------------------------------- printers

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_OFFLINE 0x00000080

#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_ICON8 0x00800000

#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008
#define DSPRINT_PENDING 0x80000000u

typedef struct _PRINTER_INFO_1W {
    DWORD Flags;
    LPWSTR pDescription;
    LPWSTR pName;
    LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;

typedef struct _PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    LPDEVMODEW pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    PVOID pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;

typedef struct _PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;

typedef struct _PRINTER_INFO_5W {
    LPWSTR pPrinterName;
    LPWSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;

typedef struct _PRINTER_INFO_7W {
    LPWSTR pszObjectGUID;
    DWORD dwAction;
} PRINTER_INFO_7W, *PPRINTER_INFO_7W, *LPPRINTER_INFO_7W;

typedef struct _PRINTER_INFO_8W {
    LPDEVMODEW pDevMode;
} PRINTER_INFO_8W, *PPRINTER_INFO_8W, *LPPRINTER_INFO_8W;

typedef struct _PRINTER_INFO_9W {
    LPDEVMODEW pDevMode;
} PRINTER_INFO_9W, *PPRINTER_INFO_9W, *LPPRINTER_INFO_9W;

static_assert(sizeof(PRINTER_DEFAULTSW) == 24);
static_assert(sizeof(PRINTER_INFO_1W) == 32 && sizeof(PRINTER_INFO_4W) == 24 && sizeof(PRINTER_INFO_5W) == 32);
static_assert(sizeof(PRINTER_INFO_2W) == 136 && offsetof(PRINTER_INFO_2W, pDevMode) == 56 &&
              offsetof(PRINTER_INFO_2W, Attributes) == 104 && offsetof(PRINTER_INFO_2W, AveragePPM) == 132);
static_assert(sizeof(PRINTER_INFO_7W) == 16 && sizeof(PRINTER_INFO_8W) == 8 && sizeof(PRINTER_INFO_9W) == 8);

// pPrinterName: a printer's name; NULL for the local print server (forms); ",XcvPort NAME" or
// ",XcvMonitor NAME" for a port-configuration handle (SERVER_ACCESS_ADMINISTER needs an
// administrator).
WINBASEAPI BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
WINBASEAPI BOOL ClosePrinter(HANDLE hPrinter);
// Levels 1, 2, 4, 5, 7, 8 and 9. Level 2's pDevMode is the caller's own default DEVMODE (level 9)
// where one is stored, else the printer's (level 8), so that a job starts from the user's settings.
WINBASEAPI BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 0 (Command: PRINTER_CONTROL_*), 2, 7, 8 (administer access) and 9 (the caller's own
// default DEVMODE; NULL removes it).
WINBASEAPI BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// Level 2, for administrators; the port and the driver must exist. The handle has
// PRINTER_ALL_ACCESS. The new printer's configuration DLL then hears PRINTER_EVENT_INITIALIZE
// (its export "DrvPrinterEvent"; skipped when the DLL or the export is missing).
WINBASEAPI HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// Needs administer (or DELETE) access; the printer's data goes with it.
WINBASEAPI BOOL DeletePrinter(HANDLE hPrinter);
// Local printers, levels 1, 2 and 4, in the order they were added.
WINBASEAPI BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                              LPDWORD pcbNeeded, LPDWORD pcReturned);
// The default printer; the first printer added becomes it. *pcchBuffer counts characters with
// the terminator.
WINBASEAPI BOOL GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer);
WINBASEAPI BOOL SetDefaultPrinterW(LPCWSTR pszPrinter);

// ---------------------------------------------------------------- drivers

typedef struct _DRIVER_INFO_1W {
    LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

typedef struct _DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;

typedef struct _DRIVER_INFO_3W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
    LPWSTR pHelpFile;
    LPWSTR pDependentFiles;
    LPWSTR pMonitorName;
    LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W, *LPDRIVER_INFO_3W;

static_assert(sizeof(DRIVER_INFO_1W) == 8 && sizeof(DRIVER_INFO_2W) == 48 && sizeof(DRIVER_INFO_3W) == 80);

// The one environment of this platform.
#define ZPLAT_PRINT_ENVIRONMENT u"Windows x64"

// Level 3 (or 2). pDriverPath, pDataFile and pConfigFile are full paths; the graphics DLL
// (pDriverPath) and the configuration DLL (pConfigFile) must exist. An existing driver of the
// same name is replaced. Administrators only.
WINBASEAPI BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
// Fails with ERROR_PRINTER_DRIVER_IN_USE while a printer uses the driver.
WINBASEAPI BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName);
// Levels 1, 2 and 3 of the printer's driver. pEnvironment: NULL or ZPLAT_PRINT_ENVIRONMENT.
WINBASEAPI BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                  LPDWORD pcbNeeded);
// Level 1: the folder of the installed drivers' files (the folder of the driver added last).
WINBASEAPI BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                           DWORD cbBuf, LPDWORD pcbNeeded);

// ---------------------------------------------------------------- printer data

// Values of the printer's key "PrinterDriverData", below
// HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control\Print\Printers\<name>". Size queries
// report the stored size.
WINBASEAPI DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                 LPDWORD pcbNeeded);
WINBASEAPI DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
WINBASEAPI DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);
// cbValueName and cbData both 0: the largest name (bytes, terminator included) and data sizes.
WINBASEAPI DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                  LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData);

// ---------------------------------------------------------------- forms

#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

// Sizes in thousandths of a millimetre.
typedef struct _FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    SIZEL Size;
    RECTL ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;
static_assert(sizeof(FORM_INFO_1W) == 40);

// The server's forms: the built-in ones, then the forms users added, in the order added.
WINBASEAPI BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                           LPDWORD pcReturned);
WINBASEAPI BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
// A user form (Flags FORM_USER); a name in use gives ERROR_FILE_EXISTS.
WINBASEAPI BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// Built-in forms cannot be deleted (ERROR_INVALID_PARAMETER).
WINBASEAPI BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);

// ---------------------------------------------------------------- ports

// Port configuration through an Xcv handle. Ports of "Standard TCP/IP Port" answer "IPAddress"
// with their device address (UTF-16, terminated). The result says whether the monitor was
// reached; *pdwStatus is the monitor's answer (ERROR_SUCCESS, ERROR_INSUFFICIENT_BUFFER with
// *pcbOutputNeeded, ERROR_INVALID_PARAMETER for a command the monitor does not know).
WINBASEAPI BOOL XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData, PBYTE pOutputData,
                         DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus);

// ---------------------------------------------------------------- jobs

#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

typedef struct _DOC_INFO_1W {
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;

typedef struct _JOB_INFO_1W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pDatatype;
    LPWSTR pStatus;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD TotalPages;
    DWORD PagesPrinted;
    SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;

typedef struct _JOB_INFO_2W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pNotifyName;
    LPWSTR pDatatype;
    LPWSTR pPrintProcessor;
    LPWSTR pParameters;
    LPWSTR pDriverName;
    LPDEVMODEW pDevMode;
    LPWSTR pStatus;
    PVOID pSecurityDescriptor;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD TotalPages;
    DWORD Size;
    SYSTEMTIME Submitted;
    DWORD Time;
    DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;

static_assert(sizeof(DOC_INFO_1W) == 24);
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, Status) == 56 &&
              offsetof(JOB_INFO_1W, Submitted) == 76);
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, pDevMode) == 80 &&
              offsetof(JOB_INFO_2W, Status) == 104 && offsetof(JOB_INFO_2W, Submitted) == 132 &&
              offsetof(JOB_INFO_2W, PagesPrinted) == 152);

// Level 1. The job's bytes are spooled to a file of the state folder; at EndDocPrinter they go
// to pOutputFile when given, else to the port's file for a file port ("Local Port" monitor),
// else they stay in the job's file under the state folder ("jobs/<id>.prn"). Returns the job id,
// or 0 on failure.
WINBASEAPI DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
WINBASEAPI BOOL StartPagePrinter(HANDLE hPrinter);
WINBASEAPI BOOL EndPagePrinter(HANDLE hPrinter);
// Fails with ERROR_SPL_NO_STARTDOC without a job, with ERROR_PRINT_CANCELLED once the job was
// cancelled.
WINBASEAPI BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
WINBASEAPI BOOL EndDocPrinter(HANDLE hPrinter);
// Ends the job and throws its bytes away; a port file is left as it was.
WINBASEAPI BOOL AbortPrinter(HANDLE hPrinter);
// Levels 1 and 2; ERROR_INVALID_PARAMETER for a job id the printer does not have.
WINBASEAPI BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 0 with a JOB_CONTROL_* command; levels 1 and 2 change the document name and priority.
// The job's owner or an administrator.
WINBASEAPI BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);

// ---------------------------------------------------------------- device capabilities

// The capability indexes of DeviceCapabilities and the drivers' capability queries.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35

// Handed to the printer's configuration DLL (its export "DrvDeviceCapabilities" with the printer
// opened by name pDevice; pPort is ignored). The driver's answer, or -1 with the last error when
// the printer, the DLL or the export is missing.
WINBASEAPI int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                   const DEVMODEW* pDevMode);

// ---------------------------------------------------------------- document properties

// Modes of DocumentPropertiesW (the DEVMODE header may define them too).
#ifndef DM_UPDATE
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#endif
#ifndef DM_IN_BUFFER
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE
#endif

// Handed to the printer's configuration DLL (its export "DrvDocumentProperties", same
// arguments); hPrinter may be NULL when pDeviceName names the printer. -1 with the last error
// when the printer, the DLL or the export is missing.
WINBASEAPI LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                    PDEVMODEW pDevModeInput, DWORD fMode);
// The printer-properties sheet: handed to the printer's configuration DLL (its export
// "PrinterProperties", same arguments), which shows it through the common property-sheet host.
// The driver's answer (nonzero when the sheet ended with OK), or FALSE with the last error when
// the printer, the DLL or the export is missing.
WINBASEAPI BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter);
