// zuntar settings presets: a printer's presets, and what one of them sets.
//
//   zuntar settings presets PRINTER              one line a preset: kind, name, "(protected)"
//   zuntar settings presets PRINTER --show NAME  the seven tabs of the preset's summary
#include <string>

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
    case readout::PresetsResult::Shown:
        break;
    }
    Print(report);
    return 0;
}

}  // namespace

int RunSettings(const Args& args)
{
    if (args.empty() || args[0] != "presets") {
        return Fail("usage: zuntar settings presets PRINTER [--show NAME]");
    }
    return RunPresets(Args(args.begin() + 1, args.end()));
}

}  // namespace zuntar
