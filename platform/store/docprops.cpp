// What the spooler hands to the printer's configuration DLL (the printer interface): its exports
// "DrvDocumentProperties" (DocumentPropertiesW, same arguments), "DrvDeviceCapabilities"
// (DeviceCapabilitiesW), "PrinterProperties" (PrinterPropertiesW) and "DrvPrinterEvent"
// (AddPrinterW's PRINTER_EVENT_INITIALIZE). The DLL is
// loaded for the call and freed after it; the store's lock is not held while the driver runs.
// The reads of a DeviceCapabilitiesW call, and of a DocumentPropertiesW call that shows no dialog,
// share one read transaction (ReadScope).
#include <optional>

#include "store/spooler_core.h"
#include "winplat/winddiui.h"

namespace {
typedef LONG (*PFN_DrvDocumentProperties)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef DWORD (*PFN_DrvDeviceCapabilities)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW);
typedef BOOL (*PFN_DrvPrinterEvent)(LPWSTR, int, DWORD, LPARAM);
typedef BOOL (*PFN_PrinterProperties)(HWND, HANDLE);
}  // namespace

using namespace zstore;

namespace {

// The configuration DLL and the name of an open printer: ERROR_SUCCESS, or the error.
DWORD ConfigOf(HANDLE hPrinter, std::u16string& configFile, std::u16string& printerName)
{
    return Run(false, [&] {
        PrinterRow p = PrinterOf(hPrinter);
        auto d = FindDriver(p.driver);
        if (!d) {
            Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        }
        configFile = d->configFile;
        printerName = p.name;
    });
}

// Calls `call(export)` with the export `name` of the printer's configuration DLL. ERROR_SUCCESS
// when it was called, else the error.
template <class Fn, class Call>
DWORD WithConfigExport(HANDLE hPrinter, const char* name, std::u16string& printerName, Call&& call)
{
    std::u16string configFile;
    DWORD err = ConfigOf(hPrinter, configFile, printerName);
    if (err != ERROR_SUCCESS) {
        return err;
    }
    HMODULE dll = LoadLibraryW(configFile.c_str());
    if (!dll) {
        return GetLastError() ? GetLastError() : ERROR_MOD_NOT_FOUND;
    }
    auto fn = reinterpret_cast<Fn>(GetProcAddress(dll, name));
    if (!fn) {
        err = ERROR_PROC_NOT_FOUND;
    } else {
        call(fn);
    }
    FreeLibrary(dll);
    return err;
}

}  // namespace

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                         PDEVMODEW pDevModeInput, DWORD fMode)
{
    std::optional<ReadScope> scope;
    if (!(fMode & DM_PROMPT)) {
        scope.emplace();
    }
    HANDLE opened = nullptr;
    if (!hPrinter) {
        if (!pDeviceName || !OpenPrinterW(pDeviceName, &opened, nullptr)) {
            if (!pDeviceName) {
                SetLastError(ERROR_INVALID_PARAMETER);
            }
            return -1;
        }
        hPrinter = opened;
    }
    std::u16string printerName;
    LONG result = -1;
    DWORD err = WithConfigExport<PFN_DrvDocumentProperties>(
        hPrinter, "DrvDocumentProperties", printerName, [&](PFN_DrvDocumentProperties fn) {
            result = fn(hWnd, hPrinter, pDeviceName ? pDeviceName : printerName.data(), pDevModeOutput, pDevModeInput,
                        fMode);
        });
    if (err == ERROR_SUCCESS && result < 0) {
        err = GetLastError();
    }
    if (opened) {
        ClosePrinter(opened);
    }
    if (result < 0) {
        SetLastError(err ? err : ERROR_GEN_FAILURE);
    }
    return result;
}

int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode)
{
    if (!pDevice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const ReadScope scope;
    std::u16string name = pDevice;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        return -1;
    }
    std::u16string printerName;
    DWORD result = 0xFFFFFFFF;
    DWORD err = WithConfigExport<PFN_DrvDeviceCapabilities>(
        printer, "DrvDeviceCapabilities", printerName, [&](PFN_DrvDeviceCapabilities fn) {
            result = fn(printer, printerName.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode));
        });
    ClosePrinter(printer);
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return -1;
    }
    return static_cast<int>(result);
}

BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter)
{
    std::u16string printerName;
    BOOL result = FALSE;
    DWORD err = WithConfigExport<PFN_PrinterProperties>(hPrinter, "PrinterProperties", printerName,
                                                        [&](PFN_PrinterProperties fn) { result = fn(hWnd, hPrinter); });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return result;
}

namespace zstore {

void RunPrinterInitializeEvent(HANDLE hPrinter)
{
    std::u16string printerName;
    WithConfigExport<PFN_DrvPrinterEvent>(hPrinter, "DrvPrinterEvent", printerName, [&](PFN_DrvPrinterEvent fn) {
        fn(printerName.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    });
}

}  // namespace zstore
