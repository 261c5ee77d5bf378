// Internal interfaces of the spooler: printer handles, printer rows, ports and drivers.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "store/store.h"

namespace zstore {

// A job being written through one printer handle.
struct ActiveJob {
    DWORD id = 0;
    int fd = -1;
    std::string spoolPath;   // POSIX path of the spool file
    std::string targetPath;  // where the bytes go at the end (POSIX); empty: the job file
    bool toPort = false;     // targetPath is the printer's port file (not a file the job names)
    uint64_t bytes = 0;      // taken by WritePrinter, whether still in `waiting` or in the file
    std::string waiting;     // taken but not yet in the spool file (jobs.cpp)
    DWORD pages = 0;
    bool inPage = false;
    std::atomic<bool> cancelled{false};  // set by SetJobW from any thread
};

enum class HandleKind { Printer, Server, XcvPort, XcvMonitor };

struct PrinterHandle {
    HandleKind kind = HandleKind::Printer;
    int64_t printer = 0;      // printer id (Printer)
    ACCESS_MASK access = 0;   // granted access
    std::u16string target;    // port or monitor name (Xcv)
    std::string devmode;      // from PRINTER_DEFAULTS, for jobs
    std::u16string datatype;  // from PRINTER_DEFAULTS
    std::unique_ptr<ActiveJob> job;
};

// The handle, or Fail(ERROR_INVALID_HANDLE). Callers hold a transaction (and so the store lock).
PrinterHandle& HandleOf(HANDLE h);
HANDLE NewPrinterHandle(std::unique_ptr<PrinterHandle> handle);
// Removes a handle (its job must be ended first).
bool RemovePrinterHandle(HANDLE h);
// Finds the handle of an active job of this process.
PrinterHandle* HandleOfJob(DWORD jobId);

struct PrinterRow {
    int64_t id = 0;
    std::u16string name, share, port, driver, comment, location, sepFile, printProcessor, datatype, parameters;
    DWORD attributes = 0, priority = 1, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0;
    std::optional<std::string> devmode;
    std::optional<std::u16string> guid;
    int64_t key = 0;  // its registry key
};

std::optional<PrinterRow> LoadPrinter(int64_t id);
std::optional<PrinterRow> FindPrinter(const std::u16string& name);
// The id of the printer of that name: for the callers that need nothing else of the row.
std::optional<int64_t> FindPrinterId(const std::u16string& name);
std::vector<PrinterRow> AllPrinters();
// The id of the first printer (the oldest), 0 when there is none: for the callers that only ask
// whether there is a printer, at a cost that does not grow with the printers.
int64_t FirstPrinterId();
// The printer of a printer handle; Fail(ERROR_INVALID_HANDLE) for other handles and
// Fail(ERROR_PRINTER_DELETED) when the printer is gone.
PrinterRow PrinterOf(HANDLE h, PrinterHandle** handle = nullptr);
// The registry key of the printer of a printer handle (its row's `key`), failing as PrinterOf does:
// for the readers that need nothing else of the row.
int64_t PrinterKeyOf(HANDLE h);
// The name and the driver of the printer of a printer handle, failing as PrinterOf does.
struct PrinterNames {
    std::u16string name, driver;
};
PrinterNames PrinterNamesOf(HANDLE h);
// The registry key of the printer's data, made when missing.
int64_t PrinterDataKey(const PrinterRow& p);
// Adds a printer (no rights check); returns its id.
int64_t InsertPrinter(const PRINTER_INFO_2W& info);
// The default printer's id, 0 when none.
int64_t DefaultPrinterId();
void SetDefaultPrinterId(int64_t id);
bool IsValidPrinterName(const std::u16string& name);

struct PortRow {
    std::u16string name, monitor, address;
};
std::optional<PortRow> FindPort(const std::u16string& name);
// A local port's name as the state stores it: a file inside the state folder by its place there
// ("output\\NAME.prn", so that a state folder copied elsewhere sends its jobs into its own files),
// any other name as given. Ports of states made before are stored with absolute names and read as
// they are.
std::u16string StoredPortName(const std::u16string& name);
// The POSIX path of a local port's file: a relative name inside the state folder (none of its parts
// empty, "." or ".."; else ERROR_INVALID_NAME), an absolute one where it says.
std::string PortFilePath(const std::u16string& name);
// Adds a port with its monitor's registry key (no rights check).
void InsertPort(const std::u16string& name, const std::u16string& monitor, const std::u16string& address);

struct DriverRow {
    std::u16string name, driverPath, dataFile, configFile, helpFile, monitor, defaultDatatype;
    std::vector<std::u16string> dependentFiles;
    DWORD version = 3;
};
std::optional<DriverRow> FindDriver(const std::u16string& name);
// Adds or replaces a driver (no rights check); Fail(ERROR_FILE_NOT_FOUND) when its DLLs are
// missing.
void PutDriver(const DriverRow& d);

// A POSIX path for a Windows one, or Fail(ERROR_INVALID_NAME).
std::string PosixPath(const std::u16string& windowsPath);
// "<state>/<name>", created owner-only.
std::string StateSubfolder(const char* name);

// A control command (SetJobW, SetPrinterW) that sets and clears status bits.
struct StatusCommand {
    DWORD command;
    DWORD set;
    DWORD clear;
};
// Applies the table's row for command to status; false when the table has none.
inline bool ApplyStatusCommand(std::span<const StatusCommand> table, DWORD command, DWORD& status)
{
    for (const StatusCommand& c : table) {
        if (c.command == command) {
            status = (status & ~c.clear) | c.set;
            return true;
        }
    }
    return false;
}

// Job rows.
void FinishJobRow(DWORD id, DWORD status, uint64_t size, DWORD pages, const std::string& file);
// Ends a job of a handle without output (abort, close, connection closing).
void AbortActiveJob(PrinterHandle& h);

// What the spooler does once for a new printer, through its configuration DLL: PRINTER_EVENT_INITIALIZE
// ("DrvPrinterEvent"), by which the driver writes its per-printer defaults, then, when the printer
// holds no DEVMODE, the driver's default DEVMODE ("DrvConvertDevMode", CDM_DRIVER_DEFAULT) stored as
// the printer's. A missing DLL or export, or a driver that gives no DEVMODE, skips that step. Called
// without the store's lock.
void SetUpNewPrinter(HANDLE hPrinter);

}  // namespace zstore
