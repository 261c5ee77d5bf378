// zuntar device query PRINTER|ADDRESS [--community NAME]: what the driver learns from a device by
// SNMP v1. A printer's device address is found by ZUNTAR_D's export (DDProc_GetPrinterIPAddress)
// from the device option block of the printer's stored device settings: the address stored there
// (address kind 2) or the one behind the printer's port (kind 0, also when the printer has no
// stored device settings); any other argument is the device's address or host name. The queries run through ZUNTAR_D's code
// (readout/readout.h), with the driver's read community unless --community names another one for
// this run.
#include <cstdio>
#include <vector>

#include "ddproc/exports.h"
#include "readout/readout.h"
#include "zuntar/cli.h"

namespace zuntar {
namespace {

constexpr const char* kUsage = "usage: zuntar device query PRINTER|ADDRESS [--community NAME]";
constexpr size_t kDevOptionBytes = 968;     // the device option block; zeroed: address kind 0, the port's
constexpr size_t kAddressKindOffset = 562;  // 0: the port's address; any other: the stored one
constexpr DWORD kMaxAddress = 64;

// The device address of a printer of the spooler; empty when the name is no printer. `error` is
// set when it is a printer without a device address.
std::string PrinterAddress(const std::string& name, std::string& error)
{
    std::u16string wide = Wide(name);
    HANDLE h = nullptr;
    if (!OpenPrinterW(wide.data(), &h, nullptr)) {
        return {};
    }
    ClosePrinter(h);
    HMODULE d = LoadLibraryW(WindowsPath(DriverDir() + "/ZUNTAR_D.DLL").c_str());
    auto getAddress =
        d ? reinterpret_cast<decltype(&DDProc_GetPrinterIPAddress)>(GetProcAddress(d, "DDProc_GetPrinterIPAddress"))
          : nullptr;
    if (!getAddress) {
        error = "ZUNTAR_D.DLL of the driver folder " + DriverDir() + " cannot be used";
        if (d) {
            FreeLibrary(d);
        }
        return {};
    }
    std::vector<BYTE> devOption(kDevOptionBytes, 0);
    readout::ReadPrinterDevOption(wide, devOption);
    const bool stored = devOption[kAddressKindOffset] != 0;
    char out[kMaxAddress] = {};
    DWORD needed = 0;
    const BOOL ok =
        getAddress(wide.c_str(), reinterpret_cast<const DEVOPTION*>(devOption.data()), out, sizeof out, &needed);
    FreeLibrary(d);
    if (!ok) {
        error = "printer \"" + name + "\" has no device address (" +
                (stored ? "its stored device address is empty or too long" : "its port is not a network port") + ")";
        return {};
    }
    return out;
}

}  // namespace

int RunDevice(const Args& args)
{
    if (args.empty() || args[0] != "query" || args.size() < 2) {
        return Fail(kUsage);
    }
    std::string target;
    std::string community;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--community") {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].size() > 31) {
                return Fail("--community takes a name of 1 to 31 characters");
            }
            community = args[++i];
        } else if (target.empty() && args[i].rfind("--", 0) != 0) {
            target = args[i];
        } else {
            return Fail(kUsage);
        }
    }
    if (target.empty()) {
        return Fail(kUsage);
    }
    for (char c : community) {
        if (c < 0x21 || c > 0x7E) {
            return Fail("--community takes printable ASCII characters only");
        }
    }
    std::string error;
    std::string host = PrinterAddress(target, error);
    if (!error.empty()) {
        return Fail(error);
    }
    if (host.empty()) {
        host = target;
    }
    std::string report;
    DWORD lastError = 0;
    if (readout::ShowDeviceQuery(host, community, lastError, report) != readout::DeviceQueryResult::Shown) {
        return Fail(readout::AccessFailureMessage(host, lastError));
    }
    Print(report);
    return 0;
}

}  // namespace zuntar
