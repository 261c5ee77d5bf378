// readout::ConfigurePrinterFromDevice and readout::ShowFirstConfiguration: ZUNTAR_C's automatic
// configuration of a printer from its device, run in this process.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/stored_dev_dmode.h"
#include "common/system/heap_block.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/events/printer_event.h"
#include "duicore/startup/uicore_startup.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

std::string KeyText(const char* key, size_t size) { return Printable(std::string(key, strnlen(key, size))); }

// The key of the row of `rows` with option id `id`; the number itself when no row has it.
std::string KeyOfId(const OPTIONROW* rows, LONG id)
{
    for (int i = 0; rows && rows[i].hd.szKey[0]; ++i) {
        if (rows[i].hd.nId == id) {
            return KeyText(rows[i].hd.szKey, sizeof rows[i].hd.szKey);
        }
    }
    return id == 0 ? std::string("(none)") : std::to_string(id);
}

// The key of value `index` of option `option`; the number itself past the list.
std::string ValueKey(const DEVOPTIONDEF& option, DWORD index)
{
    for (DWORD i = 0; option.pValues && option.pValues[i].hd.szKey[0]; ++i) {
        if (i == index) {
            return KeyText(option.pValues[i].hd.szKey, sizeof option.pValues[i].hd.szKey);
        }
    }
    return std::to_string(index);
}

// "KEY: OLD -> NEW" per installed option whose value differs, then "TRAY MEDIUM: OLD -> NEW" per
// tray medium that differs, then "device passphrase: stored" when the stored passphrase or its
// kind differs (never the passphrase itself); "no change" when nothing does.
void ShowChanges(const DEVOPTION& before, const DEVOPTION& after, std::string& out)
{
    const size_t start = out.size();
    const DEVOPTIONDEF* options = GetUiCoreDevOptions();
    for (int i = 0; options && options[i].hd.szKey[0] && i < kDevOptionValues; ++i) {
        if (before.OptionValue[i] != after.OptionValue[i]) {
            out += KeyText(options[i].hd.szKey, sizeof options[i].hd.szKey) + ": " +
                   ValueKey(options[i], before.OptionValue[i]) + " -> " + ValueKey(options[i], after.OptionValue[i]) +
                   "\n";
        }
    }
    const MEDIALISTSET* media = GetUiCoreMediaLists();
    for (int k = 0; media && k < kSourceTrayRows; ++k) {
        const SOURCETRAY& b = before.SourceTray[k];
        const SOURCETRAY& a = after.SourceTray[k];
        if (!a.szKey[0]) {
            continue;
        }
        const std::string tray = KeyText(a.szKey, sizeof a.szKey);
        const struct {
            const char* name;
            const OPTIONROW* rows;
            LONG was;
            LONG now;
        } fields[] = {
            {"size", media->pSizes, b.PaperSize, a.PaperSize},
            {"orientation", media->pOrientations, b.PaperDir, a.PaperDir},
            {"media type", media->pTypes, b.PaperType, a.PaperType},
            {"weight", media->pWeights, b.PaperWeight, a.PaperWeight},
            {"colour", media->pColors, b.PaperColor, a.PaperColor},
            {"pre-punched", media->pPrePunched, b.PaperPrePunched, a.PaperPrePunched},
        };
        for (const auto& f : fields) {
            if (f.was != f.now) {
                out += tray + " " + f.name + ": " + KeyOfId(f.rows, f.was) + " -> " + KeyOfId(f.rows, f.now) + "\n";
            }
        }
    }
    if (before.EncryptionKey != after.EncryptionKey || before.wDevPassphraseLen != after.wDevPassphraseLen ||
        std::memcmp(before.szDevPassphrase, after.szDevPassphrase, sizeof after.szDevPassphrase) != 0) {
        out += "device passphrase: stored\n";
    }
    if (out.size() == start) {
        out += "no change\n";
    }
}

// Why an acquisition took nothing from the device, as one sentence: the step that stopped it. For
// options that were not answered, device communication is asked once more whether the device
// answers at all and is the supported model.
std::string Silence(HMODULE d, DeviceAnswer step, const char* address)
{
    const std::string at = "the device at " + Printable(address);
    switch (step) {
    case DeviceAnswer::Taken:
        return {};
    case DeviceAnswer::NoQueries:
        return "ZUNTAR_D.DLL has no device-communication queries";
    case DeviceAnswer::NoAddress:
        return "the printer has no device address";
    case DeviceAnswer::NoTrays:
        return at + " did not answer its input trays' media";
    case DeviceAnswer::NoOptions:
        break;
    }
    using PfnCommunicate = BOOL(WINAPI*)(LPCSTR, BOOL*);
    auto communicate = reinterpret_cast<PfnCommunicate>(GetProcAddress(d, "DDProc_IsCommunicateDevice"));
    BOOL supported = FALSE;
    if (!communicate || !communicate(address, &supported)) {
        return at + " did not answer";
    }
    return supported ? at + " did not answer its installed options" : at + " is not a supported model";
}

// Whether two device option blocks hold the same installed options and tray rows.
bool SameDeviceAnswers(const DEVOPTION& a, const DEVOPTION& b)
{
    return std::memcmp(a.OptionValue, b.OptionValue, sizeof a.OptionValue) == 0 &&
           std::memcmp(a.SourceTray, b.SourceTray, sizeof a.SourceTray) == 0;
}

// Why the first-time initialization took nothing from the device: automatic acquisition off (said,
// not a failure), or the device not answering now as the acquisition asks it (the same questions
// on the defaults, nothing stored), or answering now what the initialization did not store (it
// failed then). Empty when the stored settings are the device's answers.
std::string WhyNotAsked(LPCWSTR name, const DEVOPTION& stock, const DEVOPTION& stored, bool& silent)
{
    silent = false;
    if (!stored.AutoAcquisition) {
        return "automatic acquisition is off: the device was not asked\n";
    }
    HMODULE d = LoadDevProcLibrary();
    if (!d) {
        silent = true;
        return "ZUNTAR_D.DLL cannot be loaded: the device was not asked\n";
    }
    DEVOPTION now = stock;
    char address[kDeviceAddressBytes];
    const DeviceAnswer step = AcquireDeviceAnswers(d, name, GetUiCoreDevOptions(), GetUiCoreModel(),
                                                   GetUiCoreMediaLists(), &now, nullptr, address);
    std::string why;
    if (step != DeviceAnswer::Taken) {
        why = Silence(d, step, address) + ": the model's defaults are stored\n";
    } else if (!SameDeviceAnswers(now, stored) && SameDeviceAnswers(stock, stored)) {
        why = "the device at " + Printable(address) +
              " did not answer in full when the printer was added: the model's defaults are stored (printer "
              "configure takes its answers)\n";
    }
    silent = !why.empty();
    FreeLibrary(d);
    return why;
}

// The printer's PRINTER_INFO_2 as the spooler answers it; empty when it cannot be read.
std::vector<BYTE> PrinterInfo2(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed == 0 || !GetPrinterW(printer, 2, info.data(), needed, &needed)) {
        info.clear();
    }
    return info;
}

// Whether the printer holds a driver DEVMODE that passes the validity test: without one the driver
// takes the defaults for both it and the stored device settings.
bool HasValidPrinterDevMode(HANDLE printer)
{
    const std::vector<BYTE> info = PrinterInfo2(printer);
    const DEVMODEW* dm = info.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    return dm && static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra >= kDocDModeSize && UdcIsValidDocDMode(dm);
}

// Stores the bundle's driver DEVMODE as the printer's, as the spooler does with what the device
// sheet hands back. False, with the last error set, when it cannot be stored.
bool StorePrinterDevMode(HANDLE printer, SELFDMODE* b)
{
    std::vector<BYTE> info = PrinterInfo2(printer);
    if (info.empty()) {
        return false;
    }
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = &b->docDMode.dmPublic;
    return SetPrinterW(printer, 2, info.data(), 0) != FALSE;
}

// ZUNTAR_C's start-up (process attach, detach after `run`) for the model files beside
// `uiCoreModulePath`, opened as a data file. False when it cannot be opened or has no model.
template <class F>
bool WithUiCore(LPCWSTR uiCoreModulePath, F run)
{
    HMODULE anchor = LoadLibraryExW(uiCoreModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!anchor) {
        return false;
    }
    UiCoreDllMain(anchor, DLL_PROCESS_ATTACH, nullptr);
    const bool ok = GetUiCoreModel() && GetUiCoreDevOptions() && GetUiCoreMediaLists();
    if (ok) {
        run();
    }
    UiCoreDllMain(anchor, DLL_PROCESS_DETACH, nullptr);
    FreeLibrary(anchor);
    return ok;
}

ConfigureResult Configure(LPCWSTR name, std::string& out, DWORD& error)
{
    HANDLE printer = nullptr;
    if (!OpenPrinterByKind(name, kOpenAllAccess, &printer)) {
        error = GetLastError();
        return ConfigureResult::NoPrinter;
    }
    ConfigureResult result = ConfigureResult::NotStored;
    GlobalBlock<SELFDMODE> bundle;
    HMODULE d = LoadDevProcLibrary();
    if (!bundle.Allocate(1) || !d) {
        error = d ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
        result = d ? ConfigureResult::NotStored : ConfigureResult::NoDeviceModule;
    } else {
        SELFDMODE* b = bundle.Get();
        const bool devModeStored = HasValidPrinterDevMode(printer);
        UdcLoadSelfDMode(b, printer, name);
        // The device settings as stored, even where the printer's DEVMODE makes ZUNTAR_C's loading
        // fall back to the defaults.
        ReadStoredDevDMode(printer, &b->devDMode);
        DEVOPTION& opt = b->devDMode.DevOption;
        const DEVOPTION before = opt;
        DEVOPTION work = opt;
        LONG changed = 0;
        char address[kDeviceAddressBytes];
        // Asked whatever the printer's automatic acquisition says: the command is an explicit
        // request, as the device sheet's refresh button is. The device passphrase is fetched as the
        // device sheet's automatic acquisition fetches it.
        const DeviceAnswer step = AcquireDeviceAnswers(d, name, GetUiCoreDevOptions(), GetUiCoreModel(),
                                                       GetUiCoreMediaLists(), &work, &changed, address);
        if (step != DeviceAnswer::Taken) {
            error = GetLastError();
            out += Silence(d, step, address);
            result = ConfigureResult::NoAnswer;
        } else {
            opt = work;
            UpdateDevicePassphrase(printer, b);
            if (std::memcmp(&before, &opt, sizeof opt) == 0) {
                out += "no change\n";
                result = ConfigureResult::Configured;
            } else {
                // Without a valid printer DEVMODE the driver would not read the stored device
                // settings: the defaults are stored with them, as the device sheet's OK does.
                UdcUpdateCmnDModeArea(b, printer, name);
                if (SaveDevDMode(b, printer, name) && (devModeStored || StorePrinterDevMode(printer, b))) {
                    ShowChanges(before, opt, out);
                    result = ConfigureResult::Configured;
                } else {
                    error = GetLastError();
                }
            }
        }
    }
    if (d) {
        FreeLibrary(d);
    }
    ClosePrinterHandle(printer);
    return result;
}

}  // namespace

ConfigureResult ConfigurePrinterFromDevice(LPCWSTR uiCoreModulePath, const std::u16string& printerName,
                                           std::string& out, DWORD& error)
{
    ConfigureResult result = ConfigureResult::CannotOpen;
    error = 0;
    std::string report;
    WithUiCore(uiCoreModulePath, [&] { result = Configure(printerName.c_str(), report, error); });
    if (result == ConfigureResult::Configured || result == ConfigureResult::NoAnswer) {
        out += report;
    }
    return result;
}

FirstConfiguration ShowFirstConfiguration(LPCWSTR uiCoreModulePath, const std::u16string& printerName, std::string& out)
{
    FirstConfiguration shown = FirstConfiguration::NotShown;
    WithUiCore(uiCoreModulePath, [&] {
        HANDLE printer = nullptr;
        GlobalBlock<SELFDMODE> stock;
        GlobalBlock<SELFDMODE> stored;
        if (!OpenPrinterByKind(printerName.c_str(), kOpenAllAccess, &printer)) {
            return;
        }
        if (stock.Allocate(1) && stored.Allocate(1)) {
            UdcResetSelfDMode(stock.Get(), printer, printerName.c_str());
            UdcResetSelfDMode(stored.Get(), printer, printerName.c_str());
            if (ReadStoredDevDMode(printer, &stored.Get()->devDMode)) {
                const DEVOPTION& now = stored.Get()->devDMode.DevOption;
                bool silent = false;
                const std::string why = WhyNotAsked(printerName.c_str(), stock.Get()->devDMode.DevOption, now, silent);
                if (why.empty()) {
                    ShowChanges(stock.Get()->devDMode.DevOption, now, out);
                    // A printer that holds no DEVMODE (the spooler stores the driver's default for
                    // a new printer, but not every printer got one) would not have the device
                    // settings just stored read: the defaults are stored with them, as configure does.
                    if (std::memcmp(&stock.Get()->devDMode.DevOption, &now, sizeof now) != 0 &&
                        !HasValidPrinterDevMode(printer)) {
                        GlobalBlock<SELFDMODE> keep;
                        bool kept = keep.Allocate(1);
                        if (kept) {
                            UdcLoadSelfDMode(keep.Get(), printer, printerName.c_str());
                            ReadStoredDevDMode(printer, &keep.Get()->devDMode);
                            UdcUpdateCmnDModeArea(keep.Get(), printer, printerName.c_str());
                            kept = StorePrinterDevMode(printer, keep.Get());
                        }
                        if (!kept) {
                            out += "the printer's settings could not be stored: the device settings are used once "
                                   "printer configure has run\n";
                        }
                    }
                } else {
                    out += why;
                }
                shown = silent ? FirstConfiguration::DeviceSilent : FirstConfiguration::Shown;
            }
        }
        ClosePrinterHandle(printer);
    });
    return shown;
}

}  // namespace readout
