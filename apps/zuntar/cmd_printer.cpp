// zuntar printer: the printers of the state, and their printer data.
//
//   zuntar printer list
//   zuntar printer add NAME [--file PATH | --ip ADDRESS]
//   zuntar printer configure NAME
//   zuntar printer show [NAME]
//   zuntar printer remove NAME
//   zuntar printer data list [NAME]
//   zuntar printer data get NAME VALUE [--out FILE [--force]]
//   zuntar printer data set NAME VALUE (--dword N | --string TEXT | --hex HEX | --file PATH)
//   zuntar printer data delete NAME VALUE
//   zuntar printer defaults [NAME] [--all]
//   zuntar printer caps [NAME]
//   zuntar printer settings NAME [--set FIELD=VALUE ...]
//
// First use: every printer command starts by making sure the state has a printer. When it has
// none, the sample printer (ZPLAT_SAMPLE_PRINTER_NAME, on the sample model's driver in the
// driver folder) is made, printing to "output/<name>.prn" of the state folder, and becomes the
// default. NAME may be left out where shown: the default printer is meant.
//
// Device configuration: "configure" runs ZUNTAR_C's automatic configuration (readout/readout.h)
// on a printer, whatever its automatic-acquisition setting says (an explicit request), storing the
// installed options, tray media and device passphrase its device answers, and prints each change;
// "add --ip" prints what the printer's first-time initialization took from its device, or why it
// took nothing.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outfile/output_file.h"
#include "readout/readout.h"
#include "zuntar/cli.h"
#include "zuntar/store_cli.h"

namespace zuntar {

int CheckStore()
{
    char message[1024];
    if (ZPlat_StoreCheck(message, sizeof message) != ERROR_SUCCESS) {
        return Fail(message);
    }
    return 0;
}

std::string ErrorText(DWORD code)
{
    static const std::map<DWORD, const char*> kTexts = {
        {ERROR_ACCESS_DENIED, "access denied"},
        {ERROR_FILE_NOT_FOUND, "not found"},
        {ERROR_INVALID_PARAMETER, "invalid argument"},
        {ERROR_INVALID_NAME, "invalid name"},
        {ERROR_ALREADY_EXISTS, "already exists"},
        {ERROR_INVALID_PRINTER_NAME, "no such printer (or an invalid printer name)"},
        {ERROR_PRINTER_ALREADY_EXISTS, "a printer of that name exists"},
        {ERROR_UNKNOWN_PORT, "unknown port"},
        {ERROR_UNKNOWN_PRINTER_DRIVER, "unknown printer driver"},
        {ERROR_PRINTER_DELETED, "the printer was removed"},
        {ERROR_NONE_MAPPED, "no such user"},
        {ERROR_BADDB, "the state database cannot be used"},
        {ERROR_BUSY, "in use, or the database is busy"},
        {ERROR_DISK_FULL, "disk full"},
        {ERROR_NOT_ENOUGH_MEMORY, "out of memory"},
    };
    auto it = kTexts.find(code);
    return std::string(it != kTexts.end() ? it->second : "error") + " (" + std::to_string(code) + ")";
}

namespace {

std::string CurrentUserName()
{
    WCHAR name[64] = {};
    BOOL admin = FALSE;
    ZPlat_GetCurrentUser(name, 64, nullptr, 0, &admin);
    return "'" + Shown(Utf8(name)) + "'" + (admin ? "" : ", not an administrator");
}

}  // namespace

int PrinterFail(const std::string& what, DWORD code)
{
    std::string text = ErrorText(code);
    char reason[1024];
    if (ZPlat_StoreLastReason(reason, sizeof reason) != 0) {
        text += ": " + std::string(reason);
    } else if (code == ERROR_ACCESS_DENIED) {
        text += ": the current user is " + CurrentUserName() + " (see zuntar user)";
    }
    return Fail(what + ": " + text);
}

int EnsurePrinter()
{
    std::string dir = DriverDir();
    std::u16string winDir = WindowsPath(dir);
    BOOL created = FALSE;
    if (!ZPlat_EnsureDefaultPrinter(winDir.c_str(), &created)) {
        DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) {
            return Fail("no printer yet, and the driver folder " + dir +
                        " lacks the sample driver's files (build the project, or use --driver-dir)");
        }
        return PrinterFail("cannot make the default printer", err);
    }
    if (created) {
        std::fprintf(stderr, "zuntar: made the default printer \"%s\"\n", Utf8(ZPLAT_SAMPLE_PRINTER_NAME).c_str());
    }
    return 0;
}

std::u16string DefaultPrinter()
{
    WCHAR name[512] = {};
    DWORD cch = 512;
    return GetDefaultPrinterW(name, &cch) ? std::u16string(name) : std::u16string();
}

namespace {

// The exit status of a command whose device's answer failed, in part or whole.
constexpr int kDeviceSilent = 3;

// A printer opened for reading, or for administration.
struct Printer {
    HANDLE h = nullptr;
    std::u16string name;
    ~Printer()
    {
        if (h) {
            ClosePrinter(h);
        }
    }
};

int OpenNamed(const std::string& name, bool admin, Printer& p)
{
    p.name = name.empty() ? DefaultPrinter() : Wide(name);
    if (p.name.empty()) {
        return Fail("no default printer; name one (zuntar printer list)");
    }
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(p.name.data(), &p.h, admin ? &d : nullptr)) {
        return PrinterFail("printer \"" + Utf8(p.name) + "\"", GetLastError());
    }
    return 0;
}

// The printer named by a command's only, optional argument (the default printer without one),
// opened for reading; `usage` when there are more arguments.
int OpenOptionalName(const Args& names, const char* usage, Printer& p)
{
    if (names.size() > 1) {
        return Fail(usage);
    }
    return OpenNamed(names.empty() ? "" : names[0], false, p);
}

// A spooler record through the size protocol.
template <class F>
std::vector<BYTE> Fetch(F call)
{
    DWORD needed = 0;
    call(nullptr, 0, &needed);
    std::vector<BYTE> buf(needed ? needed : 1);
    if (!call(buf.data(), needed, &needed)) {
        buf.clear();
    }
    return buf;
}

std::string Text(LPCWSTR s) { return s ? Utf8(s) : std::string(); }

const char* TypeName(DWORD type)
{
    switch (type) {
    case REG_SZ:
        return "REG_SZ";
    case REG_EXPAND_SZ:
        return "REG_EXPAND_SZ";
    case REG_BINARY:
        return "REG_BINARY";
    case REG_DWORD:
        return "REG_DWORD";
    case REG_MULTI_SZ:
        return "REG_MULTI_SZ";
    case REG_QWORD:
        return "REG_QWORD";
    default:
        return "REG_NONE";
    }
}

std::string Hex(const std::string& bytes, size_t max = std::string::npos)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < max; ++i) {
        if (i) {
            out += ' ';
        }
        auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    if (bytes.size() > max) {
        out += " ...";
    }
    return out;
}

std::u16string WideOf(const std::string& bytes)
{
    std::u16string w(bytes.size() / 2, u'\0');
    std::memcpy(w.data(), bytes.data(), w.size() * 2);
    return w;
}

// One value, as "data get" shows it.
void PrintValue(DWORD type, const std::string& bytes)
{
    if (type == REG_DWORD && bytes.size() == 4) {
        DWORD v;
        std::memcpy(&v, bytes.data(), 4);
        std::printf("REG_DWORD 0x%08x (%u)\n", v, v);
    } else if ((type == REG_SZ || type == REG_EXPAND_SZ) && bytes.size() % 2 == 0) {
        std::u16string w = WideOf(bytes);
        std::printf("%s \"%s\"\n", TypeName(type), Shown(Utf8(w.substr(0, w.find(u'\0')))).c_str());
    } else if (type == REG_MULTI_SZ && bytes.size() % 2 == 0) {
        std::printf("REG_MULTI_SZ\n");
        std::u16string w = WideOf(bytes);
        for (size_t at = 0; at < w.size() && w[at];) {
            size_t end = w.find(u'\0', at);
            std::printf("  \"%s\"\n", Shown(Utf8(w.substr(at, end - at))).c_str());
            at = end == std::u16string::npos ? w.size() : end + 1;
        }
    } else {
        std::printf("%s, %zu bytes\n", TypeName(type), bytes.size());
        for (size_t at = 0; at < bytes.size(); at += 16) {
            std::printf("  %06zx  %s\n", at, Hex(bytes.substr(at, 16)).c_str());
        }
    }
}

bool ParseHex(const std::string& text, std::string& out)
{
    std::string digits;
    for (char c : text) {
        if (isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c != ' ' && c != ':' && c != '-' && c != '\n' && c != '\t') {
            return false;
        }
    }
    if (digits.size() % 2) {
        return false;
    }
    out.clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return true;
}

// The whole of a regular file of at most ZPLAT_MAX_VALUE_BYTES (a printer data value); empty,
// or what is wrong.
std::string ReadValueFile(const std::string& path, std::string& out)
{
    return ReadRegularFile(path, ZPLAT_MAX_VALUE_BYTES,
                           "a printer data value holds at most " + std::to_string(ZPLAT_MAX_VALUE_BYTES) + " (64 MiB)",
                           out);
}

// A 32-bit number written in decimal or as 0x and hexadecimal digits.
bool ParseDword(const std::string& text, DWORD& value)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
        return false;
    }
    uint64_t v = 0;
    for (char c : digits) {
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                            ? c - '0'
                                                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        if (v > 0xFFFFFFFFull) {
            return false;
        }
    }
    value = static_cast<DWORD>(v);
    return true;
}

// A printer name as a file name of the output folder: no folder steps in either path form, and
// none of the characters a Windows file name cannot hold.
std::string FileNameOf(std::string name)
{
    for (char& c : name) {
        if (std::strchr("/\\:*?\"<>|", c) || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    if (!name.empty() && name[0] == '.') {
        name[0] = '_';
    }
    return name;
}

// What is wrong with a new printer's name; empty when nothing is.
std::string PrinterNameProblem(const std::string& name)
{
    const std::u16string wide = Wide(name);
    if (wide.empty() || wide.size() > ZPLAT_MAX_PRINTER_NAME || wide.find_first_not_of(u' ') == std::u16string::npos) {
        return "printer names have 1 to " + std::to_string(ZPLAT_MAX_PRINTER_NAME) + " characters (this one has " +
               std::to_string(wide.size()) + ")";
    }
    if (wide.find_first_of(u"\\,") != std::u16string::npos) {
        return "printer names cannot hold '\\' or ','";
    }
    if (wide.front() == u'-') {
        // "printer add --help" would otherwise make a printer named "--help".
        return "printer names cannot start with '-' (options do)";
    }
    if (Shown(name) != name) {
        return "printer names cannot hold control characters";
    }
    if (const std::string refused = readout::RefusedPrinterName(wide); !refused.empty()) {
        return "the name has " + refused + ": printer list would show it as another name";
    }
    return {};
}

// Whether `text` is an IPv4 address as four decimal numbers from 0 to 255 joined by dots (no sign,
// blank or leading zero: "010" could be read as octal).
bool IsIpv4Address(const std::string& text)
{
    int parts = 0;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('.', at), text.size());
        const std::string part = text.substr(at, end - at);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            (part.size() > 1 && part[0] == '0') || std::stoi(part) > 255) {
            return false;
        }
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

int List()
{
    auto buf = Fetch([](BYTE* b, DWORD n, DWORD* need) {
        DWORD count = 0;
        return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, n, need, &count);
    });
    DWORD needed = 0, count = 0;
    if (buf.empty() ||
        !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed, &count)) {
        return PrinterFail("cannot list the printers", GetLastError());
    }
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    for (DWORD i = 0; i < count; ++i) {
        std::printf("%s %-28s %-26s %s\n", (p[i].Attributes & PRINTER_ATTRIBUTE_DEFAULT) ? "*" : " ",
                    Shown(Text(p[i].pPrinterName)).c_str(), Shown(Text(p[i].pDriverName)).c_str(),
                    Shown(Text(p[i].pPortName)).c_str());
    }
    return 0;
}

// ZUNTAR_C.DLL of the driver folder.
std::u16string UiCoreModule() { return WindowsPath(DriverDir() + "/ZUNTAR_C.DLL"); }

// Each line of a report with two blanks before it.
std::string Indented(const std::string& report)
{
    std::string out;
    size_t at = 0;
    while (at < report.size()) {
        const size_t end = report.find('\n', at);
        const size_t next = end == std::string::npos ? report.size() : end + 1;
        out += "  " + report.substr(at, next - at);
        at = next;
    }
    return out;
}

// Why a file port may not write `file`: whatever the output-file writer refuses for a user's own
// file (a link, a device, another user's file, a folder others can write, ...), or an existing file
// that holds something other than a print job, which each job would replace. Empty when it may.
std::string PortFileProblem(const std::string& file)
{
    if (std::string problem = outfile::TargetProblem(file, outfile::Ownership::User); !problem.empty()) {
        return problem + " (a file port writes only a file of yours, new or holding a job, in a folder nobody "
                         "else can write)";
    }
    return outfile::PortFileContentProblem(file);
}

int Add(const Args& args)
{
    if (args.empty() || (args.size() != 1 && args.size() != 3)) {
        return Fail("usage: zuntar printer add NAME [--file PATH | --ip ADDRESS]");
    }
    if (std::string problem = PrinterNameProblem(args[0]); !problem.empty()) {
        return Fail("cannot add printer \"" + args[0] + "\": " + problem);
    }
    std::u16string name = Wide(args[0]);
    std::u16string port;
    bool newPort = false;  // made here, and removed again when the printer cannot be added
    WCHAR monitor[64];
    if (args.size() == 3 && args[1] == "--ip") {
        if (!IsIpv4Address(args[2])) {
            return Fail("cannot add printer \"" + args[0] + "\": " + args[2] +
                        " is not an IPv4 address (four numbers from 0 to 255 joined by dots)");
        }
        port = Wide("IP_" + args[2]);
        if (!ZPlat_GetPort(port.c_str(), monitor, 64, nullptr, 0)) {
            if (!ZPlat_AddPort(port.c_str(), ZPLAT_MONITOR_TCPIP, Wide(args[2]).c_str())) {
                return PrinterFail("cannot add the port for " + args[2], GetLastError());
            }
            newPort = true;
        }
    } else {
        std::string file;
        if (args.size() == 3 && args[1] == "--file") {
            file = args[2];
        } else if (args.size() == 3) {
            return Fail("unknown option " + args[1] + " (--file or --ip)");
        } else {
            std::string out = std::string(ZPlat_GetStateDir()) + "/output";
            mkdir(out.c_str(), 0700);
            file = out + "/" + FileNameOf(args[0]) + ".prn";
        }
        port = WindowsPath(file);
        if (port.empty()) {
            return Fail("not a usable path: " + file);
        }
        if (std::string problem = PortFileProblem(file); !problem.empty()) {
            return Fail("cannot add the port " + file + ": " + problem);
        }
        if (!ZPlat_GetPort(port.c_str(), monitor, 64, nullptr, 0)) {
            if (!ZPlat_AddPort(port.c_str(), ZPLAT_MONITOR_LOCAL, nullptr)) {
                return PrinterFail("cannot add the port " + file, GetLastError());
            }
            newPort = true;
        }
    }
    std::u16string driver = ZPLAT_SAMPLE_DRIVER_NAME;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.Priority = 1;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!h) {
        const DWORD err = GetLastError();
        if (newPort) {
            ZPlat_DeletePort(port.c_str());
        }
        return PrinterFail("cannot add printer \"" + args[0] + "\"", err);
    }
    ClosePrinter(h);
    std::printf("added printer \"%s\" on %s, port %s\n", args[0].c_str(), Utf8(driver).c_str(),
                Shown(Utf8(port)).c_str());
    if (args.size() == 3 && args[1] == "--ip") {
        std::string report;
        const readout::FirstConfiguration shown = readout::ShowFirstConfiguration(UiCoreModule().c_str(), name, report);
        if (shown != readout::FirstConfiguration::NotShown) {
            std::printf("device configuration:\n");
            Print(Indented(report));
        }
        if (shown == readout::FirstConfiguration::DeviceSilent) {
            // The printer is there, with the model's device settings: nothing the device failed to
            // answer was stored.
            std::fflush(stdout);
            const std::string why = report.substr(0, report.find('\n'));
            Fail("printer \"" + args[0] + "\" was added without its device's settings: " + why +
                 " (zuntar printer configure asks again)");
            return kDeviceSilent;
        }
    }
    return 0;
}

int Show(const Args& args)
{
    Printer p;
    if (int rc = OpenOptionalName(args, "usage: zuntar printer show [NAME]", p); rc != 0) {
        return rc;
    }
    auto two = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(p.h, 2, b, n, need); });
    auto drv = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(p.h, nullptr, 3, b, n, need); });
    if (two.empty() || drv.empty()) {
        return PrinterFail("printer \"" + Utf8(p.name) + "\"", GetLastError());
    }
    auto* i2 = reinterpret_cast<PRINTER_INFO_2W*>(two.data());
    auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(drv.data());
    WCHAR monitor[64] = {}, address[300] = {};
    ZPlat_GetPort(i2->pPortName, monitor, 64, address, 300);
    std::printf("printer:      %s%s\n", Shown(Text(i2->pPrinterName)).c_str(),
                (i2->Attributes & PRINTER_ATTRIBUTE_DEFAULT) ? " (default)" : "");
    std::printf("driver:       %s\n", Text(i2->pDriverName).c_str());
    std::printf("  graphics:   %s\n  config:     %s\n  data file:  %s\n", Text(d3->pDriverPath).c_str(),
                Text(d3->pConfigFile).c_str(), Text(d3->pDataFile).c_str());
    std::printf("port:         %s (%s%s%s)\n", Shown(Text(i2->pPortName)).c_str(), Utf8(monitor).c_str(),
                address[0] ? ", address " : "", Shown(Utf8(address)).c_str());
    std::printf("attributes:   0x%08x\nstatus:       0x%08x\njobs:         %u\n", i2->Attributes, i2->Status,
                i2->cJobs);
    if (i2->pDevMode) {
        WORD size, extra;
        std::memcpy(&size, reinterpret_cast<BYTE*>(i2->pDevMode) + 68, 2);
        std::memcpy(&extra, reinterpret_cast<BYTE*>(i2->pDevMode) + 70, 2);
        std::printf("DEVMODE:      %u + %u bytes\n", size, extra);
    } else {
        std::printf("DEVMODE:      none\n");
    }
    DWORD nameBytes = 0, dataBytes = 0, values = 0;
    if (EnumPrinterDataW(p.h, 0, nullptr, 0, &nameBytes, nullptr, nullptr, 0, &dataBytes) == ERROR_SUCCESS) {
        std::vector<WCHAR> n(nameBytes / 2 + 1);
        while (EnumPrinterDataW(p.h, values, n.data(), nameBytes, &nameBytes, nullptr, nullptr, 0, &dataBytes) ==
               ERROR_SUCCESS) {
            ++values;
        }
    }
    std::printf("printer data: %u values\n", values);
    return 0;
}

int Configure(const Args& args)
{
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
        return Fail("usage: zuntar printer configure NAME");
    }
    Printer p;
    if (int rc = OpenNamed(args[0], true, p); rc != 0) {
        return rc;
    }
    const std::string what = "cannot configure printer \"" + Shown(args[0]) + "\"";
    std::string report;
    DWORD error = 0;
    switch (readout::ConfigurePrinterFromDevice(UiCoreModule().c_str(), p.name, report, error)) {
    case readout::ConfigureResult::Configured:
        Print(report);
        return 0;
    case readout::ConfigureResult::CannotOpen:
        return Fail(what + ": ZUNTAR_C.DLL or its model file in the driver folder " + DriverDir() + " cannot be used");
    case readout::ConfigureResult::NoDeviceModule:
        return Fail(what + ": ZUNTAR_D.DLL of the driver folder " + DriverDir() + " cannot be loaded");
    case readout::ConfigureResult::NoAnswer:
        Fail(what + ": " + report + "; nothing stored");
        return kDeviceSilent;
    case readout::ConfigureResult::NoPrinter:
    case readout::ConfigureResult::NotStored:
        break;
    }
    return PrinterFail(what, error);
}

int Remove(const Args& args)
{
    if (args.size() != 1) {
        return Fail("usage: zuntar printer remove NAME");
    }
    Printer p;
    if (int rc = OpenNamed(args[0], true, p); rc != 0) {
        return rc;
    }
    if (!DeletePrinter(p.h)) {
        return PrinterFail("cannot remove printer \"" + args[0] + "\"", GetLastError());
    }
    std::printf("removed printer \"%s\"\n", Shown(Utf8(p.name)).c_str());
    return 0;
}

int DataList(const Args& args)
{
    Printer p;
    if (int rc = OpenOptionalName(args, "usage: zuntar printer data list [NAME]", p); rc != 0) {
        return rc;
    }
    DWORD nameBytes = 0, dataBytes = 0;
    DWORD rc = EnumPrinterDataW(p.h, 0, nullptr, 0, &nameBytes, nullptr, nullptr, 0, &dataBytes);
    if (rc == ERROR_NO_MORE_ITEMS) {
        std::printf("no printer data\n");
        return 0;
    }
    if (rc != ERROR_SUCCESS) {
        return PrinterFail("cannot list the printer data", rc);
    }
    std::vector<WCHAR> name(nameBytes / 2 + 1);
    std::string data(dataBytes, '\0');
    for (DWORD i = 0;; ++i) {
        DWORD nb = 0, db = 0, type = 0;
        rc = EnumPrinterDataW(p.h, i, name.data(), nameBytes, &nb, &type, reinterpret_cast<BYTE*>(data.data()),
                              dataBytes, &db);
        if (rc == ERROR_NO_MORE_ITEMS) {
            return 0;
        }
        if (rc != ERROR_SUCCESS) {
            return PrinterFail("cannot list the printer data", rc);
        }
        std::string bytes = data.substr(0, db);
        std::string preview = type == REG_DWORD && db == 4 ? std::to_string(*reinterpret_cast<DWORD*>(bytes.data()))
                              : type == REG_SZ             ? "\"" + Utf8(WideOf(bytes).c_str()) + "\""
                                                           : Hex(bytes, 16);
        std::printf("%-24s %-13s %7u  %s\n", Shown(Utf8(name.data())).c_str(), TypeName(type), db,
                    Shown(preview).c_str());
    }
}

int DataGet(const Args& given)
{
    Args args = given;
    const bool force = TakeFlag(args, "--force");
    if ((args.size() != 2 || force) && !(args.size() == 4 && args[2] == "--out")) {
        return Fail("usage: zuntar printer data get NAME VALUE [--out FILE [--force]]");
    }
    if (args.size() == 4) {
        if (std::string error = CheckOutput(args[3], force, "--out"); !error.empty()) {
            return Fail(error);
        }
    }
    Printer p;
    if (int rc = OpenNamed(args[0], false, p); rc != 0) {
        return rc;
    }
    std::u16string value = Wide(args[1]);
    DWORD needed = 0, type = 0;
    DWORD rc = GetPrinterDataW(p.h, value.data(), &type, nullptr, 0, &needed);
    std::string bytes(needed, '\0');
    if (rc == ERROR_MORE_DATA) {
        rc = GetPrinterDataW(p.h, value.data(), &type, reinterpret_cast<BYTE*>(bytes.data()), needed, &needed);
    }
    if (rc != ERROR_SUCCESS) {
        return PrinterFail("printer data \"" + args[1] + "\"", rc);
    }
    if (args.size() == 4) {
        // Printer data can hold passwords: the file is the owner's only.
        if (std::string error = WriteUserFile(args[3], bytes, outfile::kPrivateMode, force); !error.empty()) {
            return Fail(error);
        }
        std::printf("%s: %s, %u bytes written to %s\n", Shown(args[1]).c_str(), TypeName(type), needed,
                    Shown(args[3]).c_str());
        return 0;
    }
    PrintValue(type, bytes);
    return 0;
}

int DataSet(const Args& args)
{
    const char* usage =
        "usage: zuntar printer data set NAME VALUE (--dword N | --string TEXT | --hex HEX | --file PATH)";
    if (args.size() != 4) {
        return Fail(usage);
    }
    DWORD type = REG_BINARY;
    std::string bytes;
    const std::string& kind = args[2];
    const std::string& text = args[3];
    if (kind == "--dword") {
        DWORD d = 0;
        if (!ParseDword(text, d)) {
            return Fail("not a 32-bit number in decimal or 0x-hexadecimal: " + text);
        }
        type = REG_DWORD;
        bytes.assign(reinterpret_cast<const char*>(&d), 4);
    } else if (kind == "--string") {
        std::u16string w = Wide(text);
        type = REG_SZ;
        bytes.assign(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * 2);
    } else if (kind == "--hex") {
        if (!ParseHex(text, bytes)) {
            return Fail("not hexadecimal bytes: " + text);
        }
    } else if (kind == "--file") {
        if (std::string error = ReadValueFile(text, bytes); !error.empty()) {
            return Fail(error);
        }
    } else {
        return Fail(usage);
    }
    Printer p;
    if (int rc = OpenNamed(args[0], true, p); rc != 0) {
        return rc;
    }
    std::u16string value = Wide(args[1]);
    DWORD rc = SetPrinterDataW(p.h, value.data(), type, reinterpret_cast<BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size()));
    if (rc != ERROR_SUCCESS) {
        return PrinterFail("cannot set printer data \"" + args[1] + "\"", rc);
    }
    std::printf("%s: %s, %zu bytes\n", Shown(args[1]).c_str(), TypeName(type), bytes.size());
    return 0;
}

int DataDelete(const Args& args)
{
    if (args.size() != 2) {
        return Fail("usage: zuntar printer data delete NAME VALUE");
    }
    Printer p;
    if (int rc = OpenNamed(args[0], true, p); rc != 0) {
        return rc;
    }
    std::u16string value = Wide(args[1]);
    DWORD rc = DeletePrinterDataW(p.h, value.data());
    if (rc != ERROR_SUCCESS) {
        return PrinterFail("cannot delete printer data \"" + args[1] + "\"", rc);
    }
    std::printf("deleted %s\n", Shown(args[1]).c_str());
    return 0;
}

// The default DEVMODE, or the capabilities, of the printer named in `names` (or the default printer).
int ShowSettings(const Args& names, bool caps, bool all)
{
    Printer p;
    const char* usage = caps ? "usage: zuntar printer caps [NAME]" : "usage: zuntar printer defaults [NAME] [--all]";
    if (int rc = OpenOptionalName(names, usage, p); rc != 0) {
        return rc;
    }
    return caps ? ShowPrinterCaps(p.h, p.name) : ShowPrinterDefaults(p.h, p.name, all);
}

// The default DEVMODE, or the capabilities, of a printer (cmd_printer_settings.cpp).
int Settings(const Args& args, bool caps)
{
    Args names;
    bool all = false;
    for (const std::string& a : args) {
        if (!caps && a == "--all") {
            all = true;
        } else if (a.rfind("--", 0) == 0) {
            return Fail("unknown option " + a);
        } else {
            names.push_back(a);
        }
    }
    // The command's many store calls (44 capability queries for caps) read one snapshot of the
    // store, in one read transaction; a write (the default printer made for a new state) ends it,
    // and the reads after it see the write.
    ZPlat_StoreBeginRead();
    const int rc = ShowSettings(names, caps, all);
    ZPlat_StoreEndRead();
    return rc;
}

int ChangeSettings(const Args& args)
{
    const char* usage = "usage: zuntar printer settings NAME [--set FIELD=VALUE ...]";
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        return Fail(usage);
    }
    // `--set` takes one FIELD=VALUE or more, as the usage line shows (`--set A=1 B=2`, or a `--set`
    // before each).
    std::vector<std::string> sets;
    bool setting = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--set") {
            if (i + 1 >= args.size()) {
                return Fail("--set takes FIELD=VALUE (" + std::string(usage) + ")");
            }
            setting = true;
            continue;
        }
        if (!setting) {
            return Fail("unknown argument " + args[i] + " (" + usage + ")");
        }
        if (args[i].find('=') == std::string::npos || args[i][0] == '=') {
            return Fail("--set takes FIELD=VALUE, not " + args[i]);
        }
        sets.push_back(args[i]);
    }
    Printer p;
    if (int rc = OpenNamed(args[0], !sets.empty(), p); rc != 0) {
        return rc;
    }
    return ChangePrinterSettings(p.h, p.name, sets);
}

}  // namespace

int RunPrinter(const Args& args)
{
    if (args.empty()) {
        return Fail(
            "usage: zuntar printer list|add|configure|show|remove|data|defaults|caps|settings|sheet ... (see zuntar "
            "help)");
    }
    if (int rc = CheckStore(); rc != 0) {
        return rc;
    }
    if (int rc = EnsurePrinter(); rc != 0) {
        return rc;
    }
    Args rest(args.begin() + 1, args.end());
    const std::string& sub = args[0];
    if (sub == "list" && rest.empty()) {
        return List();
    }
    if (sub == "add") {
        return Add(rest);
    }
    if (sub == "configure") {
        return Configure(rest);
    }
    if (sub == "show") {
        return Show(rest);
    }
    if (sub == "remove") {
        return Remove(rest);
    }
    if (sub == "defaults" || sub == "caps") {
        return Settings(rest, sub == "caps");
    }
    if (sub == "settings") {
        return ChangeSettings(rest);
    }
    if (sub == "sheet") {
        return RunPrinterSheet(rest);
    }
    if (sub == "data" && !rest.empty()) {
        Args data(rest.begin() + 1, rest.end());
        if (rest[0] == "list") {
            return DataList(data);
        }
        if (rest[0] == "get") {
            return DataGet(data);
        }
        if (rest[0] == "set") {
            return DataSet(data);
        }
        if (rest[0] == "delete") {
            return DataDelete(data);
        }
    }
    return Fail(
        "unknown printer command (list, add, configure, show, remove, data list|get|set|delete, defaults, caps, "
        "settings, sheet)");
}

}  // namespace zuntar
