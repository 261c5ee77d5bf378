// The sample printer: the driver of the sample model and the printer a state gets when it has
// none. Installed by the system, so no user rights are involved.
#include "store/spooler_core.h"

namespace zstore {
namespace {

std::u16string WithSlash(std::u16string dir)
{
    if (dir.empty() || (dir.back() != u'\\' && dir.back() != u'/')) {
        dir += u'\\';
    }
    return dir;
}

void InstallDriver(const std::u16string& driverDir)
{
    if (driverDir.empty()) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string dir = WithSlash(driverDir);
    DriverRow d;
    d.name = ZPLAT_SAMPLE_DRIVER_NAME;
    d.driverPath = dir + ZPLAT_SAMPLE_GRAPHICS_DLL;
    d.configFile = dir + ZPLAT_SAMPLE_CONFIG_DLL;
    d.dataFile = dir + ZPLAT_SAMPLE_DATA_FILE;
    d.helpFile = dir + ZPLAT_SAMPLE_HELP_FILE;
    d.defaultDatatype = u"RAW";
    for (const char16_t* f : {u"ZUNTAR_U.DLL", u"ZUNTAR_J.DLL", u"ZUNTAR_F.DLL", u"ZUNTAR_D.DLL", u"ZUNTAR_C.VPD",
                              u"ZUNTAR_M.VPD", u"ZUNTAR__.VPD"}) {
        d.dependentFiles.push_back(f);
    }
    auto existing = FindDriver(d.name);
    if (!existing || existing->driverPath != d.driverPath) {
        PutDriver(d);
    }
}

void AddPrinter(const std::u16string& name, const std::u16string& driverDir, const std::u16string& outputFile)
{
    InstallDriver(driverDir);
    if (!FindPort(outputFile)) {
        InsertPort(outputFile, ZPLAT_MONITOR_LOCAL, u"");
    }
    if (FindPrinter(name)) {
        return;
    }
    std::u16string driver = ZPLAT_SAMPLE_DRIVER_NAME;
    std::u16string port = outputFile;
    std::u16string printer = name;
    PRINTER_INFO_2W info{};
    info.pPrinterName = printer.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.Priority = 1;
    InsertPrinter(info);
}

// As for a printer added through AddPrinterW: the driver writes its per-printer defaults, and its
// default DEVMODE becomes the printer's. False when the printer cannot be opened.
bool InitializeAddedPrinter(const std::u16string& printerName)
{
    std::u16string name = printerName;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, &all)) {
        return false;
    }
    SetUpNewPrinter(h);
    ClosePrinter(h);
    return true;
}

}  // namespace
}  // namespace zstore

using namespace zstore;

BOOL ZPlat_InstallSampleDriver(LPCWSTR driverDir)
{
    DWORD err = Run(true, [&] { InstallDriver(WideArg(driverDir)); });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL ZPlat_AddSamplePrinter(LPCWSTR printerName, LPCWSTR driverDir, LPCWSTR outputFile)
{
    DWORD err = Run(true, [&] { AddPrinter(WideArg(printerName, 1024), WideArg(driverDir), WideArg(outputFile)); });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL ZPlat_AddInitializedSamplePrinter(LPCWSTR printerName, LPCWSTR driverDir, LPCWSTR outputFile)
{
    if (!ZPlat_AddSamplePrinter(printerName, driverDir, outputFile)) {
        return FALSE;
    }
    if (!InitializeAddedPrinter(printerName)) {
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ZPlat_EnsureDefaultPrinter(LPCWSTR driverDir, BOOL* created)
{
    bool made = false;
    // A read first: the write lock is taken only when a printer has to be made, so that commands
    // that only read never wait for a writer.
    bool missing = false;
    DWORD err = Run(false, [&] { missing = FirstPrinterId() == 0; });
    if (err == ERROR_SUCCESS && missing) {
        err = Run(true, [&] {
            if (FirstPrinterId() != 0) {
                return;
            }
            std::u16string name = ZPLAT_SAMPLE_PRINTER_NAME;
            std::string file = StateSubfolder("output") + "/" + zplat::Utf16ToUtf8(name) + ".prn";
            AddPrinter(name, WideArg(driverDir), zplat::ToWindows(file));
            SetDefaultPrinterId(FindPrinter(name)->id);
            made = true;
        });
    }
    if (created) {
        *created = made;
    }
    if (made) {
        InitializeAddedPrinter(ZPLAT_SAMPLE_PRINTER_NAME);
    }
    SetLastError(err);
    return err == ERROR_SUCCESS;
}
