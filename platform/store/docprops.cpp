// DocumentPropertiesW: handed to the printer's configuration DLL, whose export
// "DrvDocumentProperties" takes the same arguments. The DLL is loaded for the call and freed
// after it; the store's lock is not held while the driver runs.
#include "store/spooler_core.h"

namespace {
typedef LONG (*PFN_DrvDocumentProperties)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
}

using namespace zstore;

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                         PDEVMODEW pDevModeInput, DWORD fMode)
{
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
    std::u16string configFile, printerName;
    DWORD err = Run(false, [&] {
        PrinterRow p = PrinterOf(hPrinter);
        auto d = FindDriver(p.driver);
        if (!d) {
            Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        }
        configFile = d->configFile;
        printerName = p.name;
    });
    LONG result = -1;
    if (err == ERROR_SUCCESS) {
        HMODULE dll = LoadLibraryW(configFile.c_str());
        if (!dll) {
            err = GetLastError() ? GetLastError() : ERROR_MOD_NOT_FOUND;
        } else {
            auto fn = reinterpret_cast<PFN_DrvDocumentProperties>(GetProcAddress(dll, "DrvDocumentProperties"));
            if (!fn) {
                err = ERROR_PROC_NOT_FOUND;
            } else {
                result = fn(hWnd, hPrinter, pDeviceName ? pDeviceName : printerName.data(), pDevModeOutput,
                            pDevModeInput, fMode);
                err = result < 0 ? GetLastError() : ERROR_SUCCESS;
            }
            FreeLibrary(dll);
        }
    }
    if (opened) {
        ClosePrinter(opened);
    }
    if (result < 0) {
        SetLastError(err ? err : ERROR_GEN_FAILURE);
    }
    return result;
}
