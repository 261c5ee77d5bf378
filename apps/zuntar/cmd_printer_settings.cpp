// zuntar printer defaults|caps|settings: what an application gets from the driver for a printer,
// through the spooler (DocumentPropertiesW, DeviceCapabilitiesW), which hands each call to the
// printer's printer interface.
//
//   defaults: the printer's DEVMODE (public fields, then the main private settings; --all: every
//             named field of the private settings block), from its stored DEVMODE and device
//             settings
//   caps:     the answer to every DC_* capability query, with the entries of the list queries
//   settings: every private setting, or with --set FIELD=VALUE the stored default settings changed
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "readout/readout.h"
#include "zuntar/cli.h"
#include "zuntar/store_cli.h"

namespace zuntar {
namespace {

// Three entry points share one pattern: a ConfigDllHold for the duration of the call, spooler
// queries, then text on stdout and an int return, 0 on success or the result of Fail. FetchDevMode
// produces the DEVMODE for both the display and the change path; the change path calls it twice,
// first to read the current settings and then to merge the edited ones. A change is built up and
// checked in memory, and SetPrinterW near the end is the one step that writes to the printer. The
// capability listing is driven by a table whose rows say how each answer is decoded.
constexpr DWORD kNotSupported = 0xFFFFFFFF;

}  // namespace

// Takes a reference of its own on the DLL named in the driver's pConfigFile. As module loads are
// counted, the DLL stays mapped between the spooler calls made while this object lives, even if
// each of them loads and frees it. Every failure is silent: the object then holds nothing and the
// caller carries on.
ConfigDllHold::ConfigDllHold(HANDLE printer)
{
    DWORD needed = 0;
    // The sizing call is expected to fail for lack of room; only the size it leaves in needed
    // matters. If it fails for another reason, needed stays too small and the next test ends the
    // attempt.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) {
        return;
    }
    std::vector<BYTE> info(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
        return;
    }
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    if (driver->pConfigFile && driver->pConfigFile[0]) {
        // pConfigFile points into info, so the load has to happen before that buffer goes out of
        // scope.
        dll_ = LoadLibraryW(driver->pConfigFile);
    }
}

ConfigDllHold::~ConfigDllHold()
{
    if (dll_) {
        FreeLibrary(dll_);
    }
}

// Fills dm with the DEVMODE of the printer, or, when in is given, with the result of merging in
// into it. The caller must supply in with at least as many bytes as the printer interface reports
// for its DEVMODE, and it must not point into dm, which is cleared before in is copied.
int FetchDevMode(HANDLE printer, const std::u16string& name, const BYTE* in, std::vector<BYTE>& dm)
{
    // DocumentPropertiesW takes the device name through a non-const pointer, hence the local copy.
    std::u16string device = name;
    // Mode 0 returns the full size, public part plus driver extra. The comparison below is signed
    // so that a negative error code counts as too small instead of as a huge size.
    const LONG size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
    if (size < static_cast<LONG>(sizeof(DEVMODEW))) {
        return Fail("the printer interface of \"" + Utf8(name) + "\" gives no DEVMODE" + ": " +
                    ErrorText(GetLastError()));
    }
    dm.assign(static_cast<size_t>(size), 0);
    std::vector<BYTE> input(in ? dm.size() : 0);
    if (in) {
        std::memcpy(input.data(), in, input.size());
    }
    // DM_MODIFY makes the printer interface read the input DEVMODE, DM_COPY makes it write the
    // output. Without input only the output is asked for.
    const DWORD mode = in ? DM_COPY | DM_MODIFY : DM_COPY;
    if (DocumentPropertiesW(nullptr, printer, device.data(), reinterpret_cast<DEVMODEW*>(dm.data()),
                            in ? reinterpret_cast<DEVMODEW*>(input.data()) : nullptr, mode) < 0) {
        return Fail("the printer interface of \"" + Utf8(name) + "\" gives no DEVMODE" + ": " +
                    ErrorText(GetLastError()));
    }
    return 0;
}

namespace {

// Stops at the terminator or after cch characters, whichever comes first, so a fixed-size field
// filled to its last character is read no further than its end.
std::string Quoted(const WCHAR* text, size_t cch)
{
    std::u16string s;
    for (size_t i = 0; i < cch && text[i]; ++i) {
        s += text[i];
    }
    return "\"" + Utf8(s) + "\"";
}

// ---------------------------------------------------------------- defaults

struct PublicField {
    const char* name;
    size_t offset;
    int width;                   // 2 or 4 (-2, -4: shown in hexadecimal); 0: a 32-character text
    const char* const* meaning;  // texts of values 0, 1, 2, ... (null-ended), or null
};

// In these tables the position is the DEVMODE value. Entry 0 is an empty text, which keeps the
// others aligned with values that start at 1 and makes PrintPublic show a 0 without a remark.
const char* const kOrientations[] = {"", "portrait", "landscape", nullptr};
const char* const kColors[] = {"", "monochrome", "colour", nullptr};
const char* const kDuplex[] = {"", "one-sided", "two-sided, long edge", "two-sided, short edge", nullptr};
const char* const kTrueType[] = {"", "bitmap", "download", "substitute device fonts", "outline", nullptr};

const PublicField kPublicFieldRows[] = {
    {"dmDeviceName", offsetof(DEVMODEW, dmDeviceName), 0, nullptr},
    {"dmSpecVersion", offsetof(DEVMODEW, dmSpecVersion), -2, nullptr},
    {"dmDriverVersion", offsetof(DEVMODEW, dmDriverVersion), -2, nullptr},
    {"dmSize", offsetof(DEVMODEW, dmSize), 2, nullptr},
    {"dmDriverExtra", offsetof(DEVMODEW, dmDriverExtra), 2, nullptr},
    {"dmFields", offsetof(DEVMODEW, dmFields), -4, nullptr},
    {"dmOrientation", offsetof(DEVMODEW, dmOrientation), 2, kOrientations},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), 2, nullptr},
    {"dmPaperLength", offsetof(DEVMODEW, dmPaperLength), 2, nullptr},
    {"dmPaperWidth", offsetof(DEVMODEW, dmPaperWidth), 2, nullptr},
    {"dmScale", offsetof(DEVMODEW, dmScale), 2, nullptr},
    {"dmCopies", offsetof(DEVMODEW, dmCopies), 2, nullptr},
    {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), 2, nullptr},
    {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), 2, nullptr},
    {"dmColor", offsetof(DEVMODEW, dmColor), 2, kColors},
    {"dmDuplex", offsetof(DEVMODEW, dmDuplex), 2, kDuplex},
    {"dmYResolution", offsetof(DEVMODEW, dmYResolution), 2, nullptr},
    {"dmTTOption", offsetof(DEVMODEW, dmTTOption), 2, kTrueType},
    {"dmCollate", offsetof(DEVMODEW, dmCollate), 2, nullptr},
    {"dmFormName", offsetof(DEVMODEW, dmFormName), 0, nullptr},
    {"dmICMMethod", offsetof(DEVMODEW, dmICMMethod), 4, nullptr},
    {"dmICMIntent", offsetof(DEVMODEW, dmICMIntent), 4, nullptr},
    {"dmMediaType", offsetof(DEVMODEW, dmMediaType), 4, nullptr},
};

void PrintPublic(const DEVMODEW& dm)
{
    std::printf("public DEVMODE (%u bytes)\n", dm.dmSize);
    for (const PublicField& f : kPublicFieldRows) {
        const BYTE* at = reinterpret_cast<const BYTE*>(&dm) + f.offset;
        std::string value;
        DWORD number = 0;
        if (f.width == 0) {
            // dmDeviceName and dmFormName are both 32 characters long, so one buffer size serves
            // both.
            WCHAR text[CCHFORMNAME];
            std::memcpy(text, at, sizeof text);
            value = Quoted(text, CCHFORMNAME);
        } else if (f.width == 2 || f.width == -2) {
            SHORT v;
            std::memcpy(&v, at, 2);
            // Sign extension turns a negative value into a very large DWORD: -4 in dmPrintQuality
            // becomes 0xFFFFFFFC, which can never pass the table bound below, while the printed
            // text remains "-4".
            number = static_cast<DWORD>(v);
            char hex[16];
            // The cast to WORD keeps the hexadecimal form at four digits for values with the top
            // bit set.
            std::snprintf(hex, sizeof hex, "0x%04x", static_cast<WORD>(v));
            value = f.width < 0 ? hex : std::to_string(v);
        } else {
            std::memcpy(&number, at, 4);
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", number);
            value = f.width < 0 ? hex : std::to_string(number);
        }
        if (f.meaning) {
            // Counts the entries up to the null end, giving the bound for the lookup. For dmDuplex
            // n is 4, so value 2 prints as "2 (two-sided, long edge)" and value 7 prints as a bare
            // number.
            int n = 0;
            while (f.meaning[n]) {
                ++n;
            }
            if (number < static_cast<DWORD>(n) && f.meaning[number][0]) {
                value += std::string(" (") + f.meaning[number] + ")";
            }
        }
        std::printf("  %-18s %s\n", f.name, value.c_str());
    }
}

}  // namespace

int ShowPrinterDefaults(HANDLE printer, const std::u16string& name, bool all)
{
    const ConfigDllHold hold(printer);
    std::vector<BYTE> dm;
    if (int rc = FetchDevMode(printer, name, nullptr, dm); rc != 0) {
        return rc;
    }
    DEVMODEW pub;
    // FetchDevMode has already refused anything smaller than DEVMODEW, so this copy stays inside
    // dm.
    std::memcpy(&pub, dm.data(), sizeof pub);
    PrintPublic(pub);
    // A DEVMODE too short for the private block is still a success here, with just the public
    // fields shown; ChangePrinterSettings treats the same case as an error.
    if (dm.size() < kDriverDevModeSize) {
        return 0;
    }
    std::string report;
    readout::ShowDevModePrivateSettings(dm.data(), all, report);
    Print(report);
    return 0;
}

// Without sets this only lists the private settings. Otherwise the order matters: edit a copy,
// check it against the rules, merge it through the printer interface, store it, and then report
// what differs. Each return before SetPrinterW leaves the stored settings as they were, so a bad
// entry late in the list also cancels the earlier ones.
int ChangePrinterSettings(HANDLE printer, const std::u16string& name, const std::vector<std::string>& sets)
{
    const ConfigDllHold hold(printer);
    std::vector<BYTE> dm;
    if (int rc = FetchDevMode(printer, name, nullptr, dm); rc != 0) {
        return rc;
    }
    if (dm.size() < kDriverDevModeSize) {
        return Fail("the printer interface of \"" + Utf8(name) + "\" gives no private settings");
    }
    if (sets.empty()) {
        std::string report;
        readout::ShowDevModePrivateSettings(dm.data(), true, report);
        Print(report);
        return 0;
    }
    // Keeps the settings as they were before the edits, because the rules check needs both states
    // to compare.
    const std::vector<BYTE> before = dm;
    std::vector<std::string> names;
    for (const std::string& set : sets) {
        // The split is at the first '=', so a value may itself contain '=' or be empty: "A=b=c"
        // sets A to "b=c". An empty field name is refused.
        const size_t eq = set.find('=');
        if (eq == std::string::npos || eq == 0) {
            return Fail("--set takes FIELD=VALUE, not " + set);
        }
        // Edits dm in place, in the order given, so a later entry works on the result of the
        // earlier ones. An empty string means success.
        const std::string error = readout::SetDevModePrivateSetting(dm.data(), set.substr(0, eq), set.substr(eq + 1));
        if (!error.empty()) {
            return Fail(error + "; nothing is stored");
        }
        names.push_back(set.substr(0, eq));
    }
    // The changes go through the model's constraint rules: a refused change stores nothing, forced
    // values are stored with the changes.
    const readout::RulesCheck rules = readout::CheckSettingsAgainstRules(
        WindowsPath(DriverDir() + "/ZUNTAR_U.DLL").c_str(), printer, before.data(), dm.data(), names);
    if (!rules.opened) {
        return Fail("ZUNTAR_U.DLL of the driver folder " + DriverDir() + " cannot be used to check the settings");
    }
    if (!rules.outOfRange.empty()) {
        std::string text;
        for (const std::string& line : rules.outOfRange) {
            text += (text.empty() ? "" : "; ") + line;
        }
        return Fail(text + "; nothing is stored");
    }
    if (rules.refused) {
        return Fail("the model's rules refuse the change: " + rules.warning);
    }
    // The public fields are made again from the private settings: none of them is merged in.
    reinterpret_cast<DEVMODEW*>(dm.data())->dmFields = 0;
    // A separate buffer, since FetchDevMode clears its output before reading its input, and
    // because dm is needed again below for comparison with what was kept.
    std::vector<BYTE> merged;
    if (int rc = FetchDevMode(printer, name, dm.data(), merged); rc != 0) {
        return rc;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    // At least one byte is allocated so that there is a buffer to pass when the sizing call gave
    // 0; the second call then fails and its error is reported.
    std::vector<BYTE> info(needed ? needed : 1);
    if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) {
        return Fail("printer \"" + Utf8(name) + "\"" + ": " + ErrorText(GetLastError()));
    }
    // Only the DEVMODE pointer is replaced; the other members go back as just read. merged has to
    // stay alive and unresized until SetPrinterW returns, because info now points into it.
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(merged.data());
    if (!SetPrinterW(printer, 2, info.data(), 0)) {
        return Fail("cannot store the settings of \"" + Utf8(name) + "\"" + ": " + ErrorText(GetLastError()));
    }
    std::printf("stored %zu setting%s of \"%s\"\n", sets.size(), sets.size() == 1 ? "" : "s", Utf8(name).c_str());
    for (const std::string& forced : rules.forced) {
        std::printf("forced by the model's rules: %s\n", forced.c_str());
    }
    // A value asked for by name that the printer interface's merge changed (its consistency rules
    // and fix-ups) is named with what was stored.
    for (const std::string& field : names) {
        // Both sides are read back as text by the same function, so a different spelling of the
        // value on the command line is not mistaken for a change.
        const std::string asked = readout::GetDevModePrivateSetting(dm.data(), field);
        const std::string kept = readout::GetDevModePrivateSetting(merged.data(), field);
        if (asked != kept) {
            std::printf("changed by the printer interface: %s %s (asked %s)\n", field.c_str(), kept.c_str(),
                        asked.c_str());
        }
    }
    return 0;
}

namespace {

// ---------------------------------------------------------------- capabilities

enum class Entries { None, Words, Points, Names, Pairs, Dwords, Extent };

struct CapabilityRow {
    WORD index;
    const char* name;
    Entries entries;
};

// Rows are queried and printed in this order. A row marked None shows the plain return value even
// where the query could also fill a buffer, as with DC_FILEDEPENDENCIES, for which only the count
// appears.
const CapabilityRow kCapabilities[] = {
    {DC_FIELDS, "DC_FIELDS", Entries::None},
    {DC_PAPERS, "DC_PAPERS", Entries::Words},
    {DC_PAPERSIZE, "DC_PAPERSIZE", Entries::Points},
    {DC_MINEXTENT, "DC_MINEXTENT", Entries::Extent},
    {DC_MAXEXTENT, "DC_MAXEXTENT", Entries::Extent},
    {DC_BINS, "DC_BINS", Entries::Words},
    {DC_DUPLEX, "DC_DUPLEX", Entries::None},
    {DC_SIZE, "DC_SIZE", Entries::None},
    {DC_EXTRA, "DC_EXTRA", Entries::None},
    {DC_VERSION, "DC_VERSION", Entries::None},
    {DC_DRIVER, "DC_DRIVER", Entries::None},
    {DC_BINNAMES, "DC_BINNAMES", Entries::Names},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", Entries::Pairs},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", Entries::None},
    {DC_TRUETYPE, "DC_TRUETYPE", Entries::None},
    {DC_PAPERNAMES, "DC_PAPERNAMES", Entries::Names},
    {DC_ORIENTATION, "DC_ORIENTATION", Entries::None},
    {DC_COPIES, "DC_COPIES", Entries::None},
    {DC_BINADJUST, "DC_BINADJUST", Entries::None},
    {DC_EMF_COMPLIANT, "DC_EMF_COMPLIANT", Entries::None},
    {DC_DATATYPE_PRODUCED, "DC_DATATYPE_PRODUCED", Entries::None},
    {DC_COLLATE, "DC_COLLATE", Entries::None},
    {DC_MANUFACTURER, "DC_MANUFACTURER", Entries::None},
    {DC_MODEL, "DC_MODEL", Entries::None},
    {DC_PERSONALITY, "DC_PERSONALITY", Entries::None},
    {DC_PRINTRATE, "DC_PRINTRATE", Entries::None},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", Entries::None},
    {DC_PRINTERMEM, "DC_PRINTERMEM", Entries::None},
    {DC_MEDIAREADY, "DC_MEDIAREADY", Entries::Names},
    {DC_STAPLE, "DC_STAPLE", Entries::None},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", Entries::None},
    {DC_COLORDEVICE, "DC_COLORDEVICE", Entries::None},
    {DC_NUP, "DC_NUP", Entries::None},
    {DC_MEDIATYPENAMES, "DC_MEDIATYPENAMES", Entries::Names},
    {DC_MEDIATYPES, "DC_MEDIATYPES", Entries::Dwords},
};

// Bytes of one entry of a list query (names: 64 characters, bins' names 24).
size_t EntryBytes(const CapabilityRow& c)
{
    switch (c.entries) {
    case Entries::Words:
        return 2;
    case Entries::Points:
    case Entries::Pairs:
        return 8;
    case Entries::Dwords:
        return 4;
    case Entries::Names:
        // Gives 48 bytes for a bin name and 128 for the others. This stride both sizes the buffer
        // and steps through it, so a wrong width would shift every name after the first.
        return (c.index == DC_BINNAMES ? 24 : 64) * sizeof(WCHAR);
    default:
        return 0;
    }
}

std::string EntryText(const CapabilityRow& c, const BYTE* e)
{
    switch (c.entries) {
    case Entries::Words: {
        WORD w;
        std::memcpy(&w, e, 2);
        char text[16];
        // Identifiers with bit 0x1000 set are shown in hexadecimal, the rest in decimal: 0x1001
        // prints as "0x1001", 15 as "15".
        std::snprintf(text, sizeof text, w & 0x1000 ? "0x%04x" : "%u", w);
        return text;
    }
    case Entries::Points:
    case Entries::Pairs: {
        LONG v[2];
        std::memcpy(v, e, 8);
        return std::to_string(v[0]) + "x" + std::to_string(v[1]);
    }
    case Entries::Dwords: {
        DWORD d;
        std::memcpy(&d, e, 4);
        return std::to_string(d);
    }
    case Entries::Names: {
        const size_t chars = EntryBytes(c) / sizeof(WCHAR);
        std::vector<WCHAR> text(chars);
        std::memcpy(text.data(), e, chars * sizeof(WCHAR));
        return Quoted(text.data(), chars);
    }
    default:
        return {};
    }
}

}  // namespace

int ShowPrinterCaps(HANDLE printer, const std::u16string& name)
{
    const ConfigDllHold hold(printer);
    // The null DEVMODE asks for answers based on the printer's current defaults. The cast turns a
    // return of -1 into 0xFFFFFFFF, the value of kNotSupported.
    auto capability = [&](WORD index, void* output) {
        return static_cast<DWORD>(
            DeviceCapabilitiesW(name.c_str(), nullptr, index, static_cast<LPWSTR>(output), nullptr));
    };
    for (const CapabilityRow& c : kCapabilities) {
        // With no output buffer a list query returns its number of entries, which sizes the buffer
        // for the second call.
        const DWORD result = capability(c.index, nullptr);
        std::string line;
        if (result == kNotSupported) {
            line = "not supported";
        } else if (c.entries == Entries::Extent) {
            // The low word is the width and the high word the length: 0x0B9A0834 gives "2100 x
            // 2970 (0.1 mm)".
            line = std::to_string(result & 0xFFFF) + " x " + std::to_string(result >> 16) + " (0.1 mm)";
        } else if (c.entries == Entries::None) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", result);
            line = c.index == DC_FIELDS ? hex : std::to_string(result);
        } else {
            // The second call writes the entries into room for exactly that many.
            std::vector<BYTE> entries(static_cast<size_t>(result) * EntryBytes(c) + 1);
            const DWORD written = capability(c.index, entries.data());
            line = std::to_string(written);
            // Bounded by both counts: written is what the second call reports, result is what the
            // buffer has room for. Three paper numbers come out as "3: 1, 5, 9".
            for (DWORD i = 0; i < written && i < result; ++i) {
                line += (i ? ", " : ": ") + EntryText(c, entries.data() + i * EntryBytes(c));
            }
        }
        std::printf("%-21s %s\n", c.name, line.c_str());
    }
    // Unsupported queries are part of the listing, so they do not affect the return value.
    return 0;
}

}  // namespace zuntar
