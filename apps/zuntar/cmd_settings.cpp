// zuntar settings presets: a printer's presets, and what one of them sets.
// zuntar settings export|import|defaults|personal|check: a printer's settings to a settings file
// and back, through ZUNTAR_U's setting exports (SPRINST_*).
//
//   zuntar settings presets PRINTER              one line a preset: kind, name, "(protected)"
//   zuntar settings presets PRINTER --show NAME  the seven tabs of the preset's summary
//   zuntar settings export PRINTER FILE [--force]
//                                                the printer's settings into FILE (an existing FILE
//                                                only with --force)
//   zuntar settings import PRINTER FILE          FILE's settings applied (as administrator also
//                                                the printer's own data and defaults)
//   zuntar settings defaults PRINTER FILE        FILE stored as the printer's default settings
//   zuntar settings personal PRINTER FILE        section PersonalInfo of FILE into the user's
//                                                default settings
//   zuntar settings check PRINTER FILE           FILE read and checked, nothing stored: what an
//                                                import would change
//
// Exit status: 0 done; 1 bad arguments or no such printer; 2 the file cannot be read or is refused (for
// personal, some of its values are refused and the others stored); 3 storing failed.
// The message is the model's text of the export's result code.
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platctl/store_control.h"
#include "readout/readout.h"
#include "zuntar/cli.h"

namespace zuntar {

namespace {

int Usage() { return Fail("usage: zuntar settings presets PRINTER [--show NAME]"); }

int RunPresets(const Args& args)
{
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        return Usage();
    }
    const std::string printer = args[0];
    std::u16string show;
    bool showing = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--show" && i + 1 < args.size() && !showing) {
            show = Wide(args[++i]);
            showing = true;
        } else {
            return Usage();
        }
    }
    const std::string driverDir = DriverDir();
    const std::u16string uiModule = WindowsPath(driverDir + "/ZUNTAR_U.DLL");
    std::string report;
    switch (readout::ShowPresets(uiModule.c_str(), Wide(printer), showing ? &show : nullptr, report)) {
    case readout::PresetsResult::CannotOpen:
        return Fail("cannot open " + driverDir + "/ZUNTAR_U.DLL");
    case readout::PresetsResult::NoSuchPrinter:
        return Fail("no printer \"" + printer + "\"");
    case readout::PresetsResult::NoSuchPreset:
        return Fail("\"" + printer + "\" has no preset \"" + Utf8(show) + "\"");
    case readout::PresetsResult::CannotRead:
        return Fail("the presets of \"" + printer + "\" cannot be read");
    case readout::PresetsResult::Refused: {
        // Each refused value first, then what it means.
        for (size_t at = 0; at < report.size();) {
            const size_t end = report.find('\n', at);
            Fail(report.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? report.size() : end + 1;
        }
        return Fail("preset \"" + Utf8(show) + "\" of \"" + printer + "\" holds values its settings cannot take");
    }
    case readout::PresetsResult::Shown:
        break;
    }
    Print(report);
    return 0;
}

constexpr const char* kSettingsUsage = "usage: zuntar settings presets PRINTER [--show NAME] | "
                                       "zuntar settings export PRINTER FILE [--force] | "
                                       "zuntar settings import|defaults|personal|check PRINTER FILE";

using PfnSprinst = LONG(WINAPI*)(LPCSTR printerName, LPCSTR path);
using PfnSprinstCheck = LONG(WINAPI*)(LPCSTR printerName, LPCSTR path, LPSTR report, DWORD reportBytes);
using PfnSprinstErrorMsg = LPCSTR(WINAPI*)(DWORD code);

// UTF-16 text in the system code page, as the exports take names and paths.
std::string Ansi(const std::u16string& text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// The result codes of a printer that cannot be opened, and of personal information some of whose
// values were refused (the others stored).
constexpr LONG kNoPrinter = 1;
constexpr LONG kSomeValuesRefused = 14;

// The exit status of a result code: 2 for a file that cannot be read or is refused, 3 for the rest.
int StatusOf(LONG code)
{
    switch (code) {
    case 0:
        return 0;
    case 7:
    case 8:
    case 10:
    case 11:
    case 13:
    case kSomeValuesRefused:
        return 2;
    default:
        return 3;
    }
}

// Whether the state has a printer of that name (asked of the spooler's list: the settings
// commands open no printer handle of their own).
bool PrinterExists(const std::u16string& name)
{
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buf(needed ? needed : 1);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed, &count)) {
        return true;  // cannot be told: the export's own message stands
    }
    const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    for (DWORD i = 0; i < count; ++i) {
        if (p[i].pPrinterName && lstrcmpiW(p[i].pPrinterName, name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

int RunTransfer(const std::string& verb, Args args)
{
    const bool force = verb == "export" && TakeFlag(args, "--force");
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        return Fail(kSettingsUsage);
    }
    // The settings file is written like the command's other files: an existing one is replaced
    // only when asked. What may stand there at all (no link, FIFO, device or another user's file)
    // the driver's writer decides.
    struct stat st {};
    if (verb == "export" && !force && lstat(args[1].c_str(), &st) == 0) {
        return Fail(args[1] + " exists (--force replaces it)");
    }
    const std::string printer = Ansi(Wide(args[0]));
    const std::string file = Ansi(WindowsPath(args[1]));
    if (printer.empty() || file.empty()) {
        return Fail("the printer name and the file path must be texts of the system code page");
    }
    // The exports ask the printer interface several times (the DEVMODE before and after the file is
    // read): the driver folder's one stays loaded for the command, so that a printer of this folder
    // has it attach and read its model file once. (It is loaded by its path, not through the printer:
    // the command opens no printer handle of its own, whose number the stored settings would carry.)
    const HMODULE configHold = LoadLibraryW(WindowsPath(DriverDir() + "/ZUNTAR_C.DLL").c_str());
    struct Release {
        HMODULE module;
        ~Release()
        {
            if (module) {
                FreeLibrary(module);
            }
        }
    } const releaseHold{configHold};
    HMODULE ui = LoadLibraryW(WindowsPath(DriverDir() + "/ZUNTAR_U.DLL").c_str());
    if (!ui) {
        return Fail("cannot open " + DriverDir() + "/ZUNTAR_U.DLL");
    }
    const char* entry = verb == "export"     ? "SPRINST_SettingExport"
                        : verb == "import"   ? "SPRINST_SettingImport"
                        : verb == "defaults" ? "SPRINST_DefaultSetting"
                        : verb == "personal" ? "SPRINST_PersonalInfoImport"
                                             : "SPRINST_SettingCheck";
    FARPROC fn = GetProcAddress(ui, entry);
    auto message = reinterpret_cast<PfnSprinstErrorMsg>(GetProcAddress(ui, "SPRINST_GetErrorMsg"));
    if (!fn || !message) {
        FreeLibrary(ui);
        return Fail(DriverDir() + "/ZUNTAR_U.DLL has no " + entry);
    }
    LONG code = 0;
    std::vector<char> report;
    if (verb == "check") {
        report.assign(256 * 1024, 0);
        code = reinterpret_cast<PfnSprinstCheck>(fn)(printer.c_str(), file.c_str(), report.data(),
                                                     static_cast<DWORD>(report.size()));
    } else if (verb == "export") {
        code = reinterpret_cast<PfnSprinst>(fn)(printer.c_str(), file.c_str());
    } else {
        // What the file stores goes into the state as one transaction: all of it, with one sync of
        // the database, or (when the import fails) none of it.
        if (!ZPlat_StoreBeginBatch()) {
            FreeLibrary(ui);
            Fail("cannot store the settings: the state database cannot be written (error " +
                 std::to_string(GetLastError()) + ")");
            return 3;
        }
        code = reinterpret_cast<PfnSprinst>(fn)(printer.c_str(), file.c_str());
        // Personal information goes in value by value: the values it refused (each named in the
        // log, which is shown above) stay out, the good ones are stored.
        const bool stored = code == 0 || (verb == "personal" && code == kSomeValuesRefused);
        if (!ZPlat_StoreEndBatch(stored) && stored) {
            FreeLibrary(ui);
            Fail("cannot store the settings: the state database could not be written (error " +
                 std::to_string(GetLastError()) + "); nothing was stored");
            return 3;
        }
    }
    // The message of a failure only: the model's texts are not read for a success.
    const std::string text = code != 0 ? message(static_cast<DWORD>(code)) : std::string();
    FreeLibrary(ui);
    if (code == kNoPrinter && !PrinterExists(Wide(args[0]))) {
        return Fail("no printer \"" + args[0] + "\" (zuntar printer list shows the printers)");
    }
    if (code != 0) {
        // A check that refuses the file names each value that refuses it, before the model's text
        // (an import has named them through the log).
        if (verb == "check" && report[0]) {
            const std::string lines = report.data();
            for (size_t at = 0; at < lines.size();) {
                const size_t end = lines.find('\n', at);
                Fail(args[1] + ": " + lines.substr(at, end == std::string::npos ? std::string::npos : end - at));
                at = end == std::string::npos ? lines.size() : end + 1;
            }
        }
        Fail(text + " (" + std::to_string(code) + ")");
        return StatusOf(code);
    }
    if (verb == "check") {
        Print(report.data());
    }
    return 0;
}

}  // namespace

int RunSettings(const Args& args)
{
    if (!args.empty() && args[0] == "presets") {
        return RunPresets(Args(args.begin() + 1, args.end()));
    }
    static const char* const kVerbs[] = {"export", "import", "defaults", "personal", "check"};
    for (const char* verb : kVerbs) {
        if (!args.empty() && args[0] == verb) {
            return RunTransfer(verb, Args(args.begin() + 1, args.end()));
        }
    }
    return Fail(kSettingsUsage);
}

}  // namespace zuntar
