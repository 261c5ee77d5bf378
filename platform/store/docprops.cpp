// What the spooler hands to the printer's configuration DLL (the printer interface): its exports
// "DrvDocumentProperties" (DocumentPropertiesW, same arguments), "DrvDeviceCapabilities"
// (DeviceCapabilitiesW), "PrinterProperties" (PrinterPropertiesW), and for a new printer
// "DrvPrinterEvent" (PRINTER_EVENT_INITIALIZE) and "DrvConvertDevMode" (CDM_DRIVER_DEFAULT, the
// printer's DEVMODE). The DLL is loaded for the call and freed after it; the store's lock is not
// held while the driver runs.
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
typedef BOOL (*PFN_DrvConvertDevMode)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
}  // namespace

using namespace zstore;

namespace {

// The configuration DLL and the name of an open printer: ERROR_SUCCESS, or the error.
DWORD ConfigOf(HANDLE hPrinter, std::u16string& configFile, std::u16string& printerName)
{
    return Run(false, [&] {
        PrinterNames p = PrinterNamesOf(hPrinter);
        auto d = FindDriver(p.driver);
        if (!d) {
            Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        }
        configFile = d->configFile;
        printerName = std::move(p.name);
    });
}

// Calls `call(dll)` with the printer's configuration DLL, loaded for the call. ERROR_SUCCESS when
// it was called, else the error.
template <class Call>
DWORD WithConfigDll(HANDLE hPrinter, std::u16string& printerName, Call&& call)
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
    call(dll);
    FreeLibrary(dll);
    return ERROR_SUCCESS;
}

// Calls `call(export)` with the export `name` of the printer's configuration DLL. ERROR_SUCCESS
// when it was called, else the error.
template <class Fn, class Call>
DWORD WithConfigExport(HANDLE hPrinter, const char* name, std::u16string& printerName, Call&& call)
{
    DWORD err = ERROR_SUCCESS;
    const DWORD loaded = WithConfigDll(hPrinter, printerName, [&](HMODULE dll) {
        auto fn = reinterpret_cast<Fn>(GetProcAddress(dll, name));
        if (!fn) {
            err = ERROR_PROC_NOT_FOUND;
        } else {
            call(fn);
        }
    });
    return loaded != ERROR_SUCCESS ? loaded : err;
}

// The most a DEVMODE can be: its two sizes are 16-bit.
constexpr LONG kMaxDevModeBytes = 2 * 0xFFFF;

// The driver's default DEVMODE of a printer (CDM_DRIVER_DEFAULT), whole as its sizes give it; empty
// when the driver has none to give.
std::string DriverDefaultDevMode(PFN_DrvConvertDevMode convert, std::u16string printerName)
{
    LONG needed = 0;
    if (convert(printerName.data(), nullptr, nullptr, &needed, CDM_DRIVER_DEFAULT) ||
        needed < static_cast<LONG>(sizeof(DEVMODEW)) || needed > kMaxDevModeBytes) {
        return {};
    }
    std::string dm(static_cast<size_t>(needed), '\0');
    auto* out = reinterpret_cast<DEVMODEW*>(dm.data());
    LONG size = needed;
    if (!convert(printerName.data(), nullptr, out, &size, CDM_DRIVER_DEFAULT) || size < 0 || size > needed) {
        return {};
    }
    const size_t whole = static_cast<size_t>(out->dmSize) + out->dmDriverExtra;
    if (out->dmSize < sizeof(DEVMODEW) || whole > static_cast<size_t>(size)) {
        return {};
    }
    dm.resize(whole);
    return dm;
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

void SetUpNewPrinter(HANDLE hPrinter)
{
    std::u16string printerName;
    WithConfigDll(hPrinter, printerName, [&](HMODULE dll) {
        if (auto event = reinterpret_cast<PFN_DrvPrinterEvent>(GetProcAddress(dll, "DrvPrinterEvent"))) {
            event(printerName.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
        }
        auto convert = reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(dll, "DrvConvertDevMode"));
        bool missing = false;
        if (!convert || Run(false, [&] { missing = !PrinterOf(hPrinter).devmode; }) != ERROR_SUCCESS || !missing) {
            return;
        }
        const std::string dm = DriverDefaultDevMode(convert, printerName);
        if (dm.empty()) {
            return;
        }
        // Only into a printer that still has none: a DEVMODE stored meanwhile stays.
        Run(true, [&] {
            Stmt s("UPDATE printers SET devmode = ? WHERE id = ? AND devmode IS NULL");
            s.BindBlob(1, dm.data(), dm.size()).Bind(2, PrinterOf(hPrinter).id).Run();
        });
    });
}

}  // namespace zstore
