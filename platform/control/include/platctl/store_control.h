// Controls of the platform's persistent store (registry, spooler, users) that a real system
// takes from its administration tools: the state database's health, the users and the current
// user, ports, and the sample printer. For the zuntar command and tests only, never driver code.
//
// The store is one SQLite database, "zuntar.db" in the state folder (platctl/control.h), created
// owner-only. A file there that is not this platform's database, or is damaged, is never
// touched: every store call fails (ERROR_BADDB) and ZPlat_StoreCheck says why.
#pragma once

#include "winplat/types.h"

// ERROR_SUCCESS when the database can be used (it is created when missing), else the error
// that store calls answer, with a one-line reason in UTF-8 (may be NULL).
WINBASEAPI DWORD ZPlat_StoreCheck(char* message, DWORD messageSize);
// The one-line reason (UTF-8) of this thread's last failed store call, when the store has more to
// say than the call's error code (a read-only, foreign or damaged database, a state folder that
// cannot be used); empty otherwise. Returns the reason's length.
WINBASEAPI DWORD ZPlat_StoreLastReason(char* message, DWORD messageSize);
// Closes this process's connection to the database; the next store call opens it again. A
// connection still open at the process's end is closed then.
WINBASEAPI void ZPlat_StoreClose();
// A batch: every store call of this process between the two joins one write transaction, committed
// (with one sync of the database) or rolled back as a whole by ZPlat_StoreEndBatch; a call that
// fails inside it undoes only its own changes. The batch holds the store's lock meanwhile (other
// threads' store calls wait). FALSE with the error when the batch cannot begin (one is open:
// ERROR_INVALID_FUNCTION) or, for a commit, when the commit fails (nothing is stored then); ending
// a batch that is not open fails with ERROR_INVALID_FUNCTION.
WINBASEAPI BOOL ZPlat_StoreBeginBatch();
WINBASEAPI BOOL ZPlat_StoreEndBatch(BOOL commit);
// A read snapshot: until the matching ZPlat_StoreEndRead, the store calls of the calling thread
// that only read share one read transaction, as the reads of one spooler call do, so that a
// command whose many calls only read sees one state of the store and opens one transaction. A
// write (of any thread) ends the shared transaction first, and the reads after it see the write;
// so does a read of another thread. Pairs nest; an end without a begin is ignored.
WINBASEAPI void ZPlat_StoreBeginRead();
WINBASEAPI void ZPlat_StoreEndRead();
// How many integrity checks of the database this process has run. Opening the database runs one
// when it was not closed cleanly the last time it was used (a process ended without closing it,
// or the file changed since), never for a database made just now.
WINBASEAPI DWORD ZPlat_StoreIntegrityChecks();
// The database file (POSIX path) of the current state folder; empty when there is none.
WINBASEAPI DWORD ZPlat_StorePath(char* path, DWORD pathSize);

// Limits of the store: a printer name's characters, and the bytes of one printer data or registry
// value.
#define ZPLAT_MAX_PRINTER_NAME 220
#define ZPLAT_MAX_VALUE_BYTES (64u << 20)

// ---------------------------------------------------------------- users

// A new state has one user, named after the POSIX login, who is an administrator and current.
// User names: 1 to 20 characters, none of " / \ [ ] : ; | = , + * ? < > @.
// Adds a user, or changes an existing user's administrator flag.
WINBASEAPI BOOL ZPlat_AddUser(LPCWSTR userName, BOOL administrator);
// Makes an existing user the current user of the state (every process of the state runs as
// that user from its next store call on).
WINBASEAPI BOOL ZPlat_SetCurrentUser(LPCWSTR userName);
// The current user: name, string SID and administrator flag (any out pointer may be NULL).
WINBASEAPI BOOL ZPlat_GetCurrentUser(LPWSTR userName, DWORD cchUserName, LPWSTR sid, DWORD cchSid, BOOL* administrator);
// A token of an existing user, for ImpersonateLoggedOnUser; close it with CloseHandle.
WINBASEAPI HANDLE ZPlat_OpenUserToken(LPCWSTR userName);

// ---------------------------------------------------------------- ports

// "Local Port": the port's name is the Windows path of the file a job is written to.
#define ZPLAT_MONITOR_LOCAL u"Local Port"
// "Standard TCP/IP Port": the port has a device address (the monitor's registry key and
// XcvDataW "IPAddress" give it); jobs stay in files of the state folder. Its key
// "Monitors\Standard TCP/IP Port\Ports\<port>" holds a numeric address (IPv4, or IPv6 with ':')
// in "IPAddress" and a host name in "HostName", the other value empty.
#define ZPLAT_MONITOR_TCPIP u"Standard TCP/IP Port"
// "LPR Port": a port named "<server>:<queue>" of a line printer daemon; its key
// "Monitors\LPR Port\Ports\<port>" holds the server (the address given) in "Server Name" and the
// queue (the port name after its first ':', empty without one) in "Printer Name". Jobs stay in
// files of the state folder; XcvDataW answers no command for it.
#define ZPLAT_MONITOR_LPR u"LPR Port"

// Administrators only. address: the device address for a TCP/IP port, the server for an LPR
// port, NULL for a local port.
WINBASEAPI BOOL ZPlat_AddPort(LPCWSTR portName, LPCWSTR monitor, LPCWSTR address);
// Fails with ERROR_BUSY while a printer uses the port.
WINBASEAPI BOOL ZPlat_DeletePort(LPCWSTR portName);
// The port's monitor and address (empty for a local port); either buffer may be NULL.
WINBASEAPI BOOL ZPlat_GetPort(LPCWSTR portName, LPWSTR monitor, DWORD cchMonitor, LPWSTR address, DWORD cchAddress);

// The file a finished job's bytes went to (POSIX path): the port's file, the DOC_INFO output
// file, or the job's own file in the state folder. The path's length (written with a terminating
// zero, cut to pathSize); 0 when the job has no file yet (still spooling, cancelled or aborted) or
// is not a job of hPrinter's printer (the error then ERROR_INVALID_PARAMETER).
WINBASEAPI DWORD ZPlat_GetJobFile(HANDLE hPrinter, DWORD jobId, char* path, DWORD pathSize);

// ---------------------------------------------------------------- what processes leave

// Records that this process holds a path of the file system while it works (a folder of its own
// beside an output file, say; an absolute POSIX path of at most 4,096 bytes). Should the process
// end without releasing it, the next process that opens the state removes it: a regular file, or a
// folder with the files and links it holds (never followed). Jobs that a process was spooling when
// it ended are removed the same way, with their spool files. A process is told from a later one of
// the same id by its start time.
WINBASEAPI BOOL ZPlat_HoldWorkPath(const char* posixPath);
// The process is done with the path (removed or kept by itself): the record goes, the path stays.
WINBASEAPI BOOL ZPlat_ReleaseWorkPath(const char* posixPath);

// ---------------------------------------------------------------- the sample printer

// The driver of the sample model and the printer made on it when a state has none.
#define ZPLAT_SAMPLE_DRIVER_NAME u"VORANTHEX QLM720 PCL XL"
#define ZPLAT_SAMPLE_PRINTER_NAME u"VORANTHEX QLM720_2ND"
#define ZPLAT_SAMPLE_GRAPHICS_DLL u"ZUNTAR_X.DLL"
#define ZPLAT_SAMPLE_CONFIG_DLL u"ZUNTAR_C.DLL"
#define ZPLAT_SAMPLE_DATA_FILE u"ZUNTAR_D.VPD"
#define ZPLAT_SAMPLE_HELP_FILE u"ZUNTAR__.HLP"

// For tests of writers that must leave nothing half-written: the next SetPrinterDataW of the value
// named exactly valueName (any printer) fails with `error` and writes nothing; later writes
// succeed again. NULL cancels a failure that has not happened yet.
WINBASEAPI void ZPlat_FailNextPrinterDataWrite(LPCWSTR valueName, DWORD error);
// The same for the registry: the next RegSetValueExW of the value named exactly valueName (any key)
// fails with `error` and writes nothing.
WINBASEAPI void ZPlat_FailNextRegistryWrite(LPCWSTR valueName, LONG error);
// The same for SetPrinterW: its next call at `level` (any printer, after the handle's rights and
// the arguments were checked) fails with `error` and changes nothing; later calls succeed again.
// ERROR_SUCCESS cancels a failure that has not happened yet.
WINBASEAPI void ZPlat_FailNextSetPrinter(DWORD level, DWORD error);

// Installs (or points at driverDir again) the sample driver: the graphics DLL, configuration
// DLL and data file of driverDir (Windows form). Done by the system: no rights are needed.
WINBASEAPI BOOL ZPlat_InstallSampleDriver(LPCWSTR driverDir);
// Adds a printer on the sample driver (installed from driverDir) printing to the local port
// outputFile (Windows form), made when missing. Done by the system.
WINBASEAPI BOOL ZPlat_AddSamplePrinter(LPCWSTR printerName, LPCWSTR driverDir, LPCWSTR outputFile);
// The same, then the printer hears PRINTER_EVENT_INITIALIZE from its driver as AddPrinterW's do.
WINBASEAPI BOOL ZPlat_AddInitializedSamplePrinter(LPCWSTR printerName, LPCWSTR driverDir, LPCWSTR outputFile);
// When the state has no printer at all: the sample printer ZPLAT_SAMPLE_PRINTER_NAME printing
// to the file "output/<printer name>.prn" of the state folder, made the default printer.
// *created (may be NULL) says whether it was made now; a printer made now hears
// PRINTER_EVENT_INITIALIZE as AddPrinterW's do. FALSE when no printer exists afterwards.
WINBASEAPI BOOL ZPlat_EnsureDefaultPrinter(LPCWSTR driverDir, BOOL* created);
