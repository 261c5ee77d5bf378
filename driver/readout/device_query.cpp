// readout::ShowDeviceQuery: the SNMP device queries of ZUNTAR_D, run in this process.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/stored_dev_dmode.h"
#include "ddproc/exports.h"
#include "ddproc/snmp/mib_get.h"
#include "ddproc/snmp/mib_tables.h"
#include "ddproc/snmp/mib_walk.h"
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/snmp/snmp_community.h"
#include "ddproc/snmp/snmp_manager.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"
#include "winplat/winsock.h"

namespace readout {
namespace {

// ShowSupplies indexes this array with a supply's status value after checking it against
// kMrkSupReady, so that constant must stay the index of the last name.
const char* const kStatusNames[] = {"none", "empty", "near empty", "near full", "full", "ready"};
// The error status of an SNMP v1 reply.
const char* const kErrorStatusNames[] = {"noError", "tooBig", "noSuchName", "badValue", "readOnly", "genErr"};

// A field that fills its whole array has no terminator; strnlen stops at the array's size, so
// nothing behind the field is read.
std::string Text(const char* field, size_t size) { return Printable(std::string(field, strnlen(field, size))); }

// What happened to a query whose session waits `timeout` ms for each of 1 + `retries` sends, from
// its last error.
std::string FailureReason(DWORD error, INT timeout, INT retries)
{
    switch (error) {
    case kSnmpErrorNoResponse:
        // The first send is not a retry, hence the added 1. With 2 retries and a timeout of 5000
        // ms the text reads "no reply to 3 requests of 5 s each"; the division keeps whole seconds
        // only.
        return "no reply to " + std::to_string(retries + 1) + " requests of " + std::to_string(timeout / 1000) +
               " s each";
    case ERROR_ACCESS_DENIED:
        return "the reply carries another community than \"" + Printable(GetSnmpReadCommunity()) + "\"";
    case ERROR_BAD_FORMAT:
        return "a malformed reply (not a whole GetResponse, a value of an unknown type, or a value that does "
               "not fit its type)";
    case kSnmpErrorWrongIds:
        return "only replies to other requests (" + std::to_string(kSnmpMaxWrongIds) +
               " replies with another request id)";
    case kSnmpErrorReceive:
        return "receiving the reply failed (nothing listens on the device's UDP port 161, or the network "
               "reported an error)";
    case kMibErrorTimeLimit:
        return "the query's time limit of " + std::to_string(kMibQueryTimeLimit / 1000) + " s was reached";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "no memory for the reply";
    case WSAHOST_NOT_FOUND:
    case WSATRY_AGAIN:
    case WSANO_DATA:
        return "no IPv4 address for the host name";
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
        return "no route to the device";
    default:
        return "error " + std::to_string(error);
    }
}

// Serves the queries that follow the access check. AccessFailureMessage passes the access check's
// own timeout and retries instead, so each text quotes the limits of the session that failed.
std::string QueryFailure(DWORD error) { return FailureReason(error, kMibQueryTimeout, kMibQueryRetries); }

// Sends the known option keys in one request and prints the values that come back in the same
// items. A time limit still leaves a partial answer to print; any other failure prints only its
// reason.
void ShowOptions(const char* host, std::string& out)
{
    const OPTIONREQINFO& info = kOptionReqInfo;
    std::vector<OPTIONREQITEM> items(static_cast<size_t>(info.count));
    for (size_t i = 0; i < items.size(); ++i) {
        // Copying at most one byte less than the array leaves the last zero byte in place, so a
        // long key is cut but stays terminated.
        std::strncpy(items[i].key, info.rows[i].key, sizeof items[i].key - 1);
    }
    out += "installed options:\n";
    const BOOL answered = MIB_OptionRequest(host, static_cast<DWORD>(items.size()), items.data());
    // Read before any further string work, because a later system call on this thread may replace
    // the last error.
    const DWORD error = GetLastError();
    if (!answered && error != kMibErrorTimeLimit) {
        out += "  (no answer: " + QueryFailure(error) + ")\n";
        return;
    }
    for (const OPTIONREQITEM& item : items) {
        // An item whose value is still empty was not filled by the query, which also happens to
        // the items left over when the time limit ends it.
        out += "  " + Text(item.key, sizeof item.key) + " = " +
               (item.value[0] ? Text(item.value, sizeof item.value) : std::string("(unknown)")) + "\n";
    }
    if (!answered) {
        out += "  (stopped: " + QueryFailure(error) + ")\n";
    }
}

// Builds one request item per supply row, lets the query fill in type, value and colour, and
// prints each by its type. Errors are handled as in ShowOptions.
void ShowSupplies(const char* host, std::string& out)
{
    std::vector<MRKSUPITEM> items;
    // The table ends at its end marker or at the row count, whichever comes first.
    for (int r = 0; r < kMrkSupRowCount && kMrkSupRows[r].type != kMrkSupEnd; ++r) {
        MRKSUPITEM item{};
        std::strncpy(item.name, kMrkSupRows[r].name, sizeof item.name - 1);
        items.push_back(item);
    }
    out += "supplies:\n";
    const BOOL answered = MIB_MrkSupRequest(host, static_cast<DWORD>(items.size()), items.data());
    const DWORD error = GetLastError();
    if (!answered && error != kMibErrorTimeLimit) {
        out += "  (no answer: " + QueryFailure(error) + ")\n";
        return;
    }
    for (const MRKSUPITEM& item : items) {
        std::string line = "  " + Text(item.name, sizeof item.name) + ": ";
        // The type decides what value means: a percentage for a level, an index into kStatusNames
        // for a status, nothing for the rest.
        if (item.type == kMrkSupLevel) {
            char color[16];
            // A COLORREF keeps red in its lowest byte, so the bytes are taken apart before
            // printing: 0x000080FF becomes #FF8000.
            std::snprintf(color, sizeof color, "#%02X%02X%02X", static_cast<unsigned>(GetRValue(item.color)),
                          static_cast<unsigned>(GetGValue(item.color)), static_cast<unsigned>(GetBValue(item.color)));
            line += std::to_string(item.value) + "% (bar " + color + ")";
        } else if (item.type == kMrkSupStatus) {
            // The value comes from the query, so both ends are checked before it is used as an
            // index: 2 prints "near empty", a negative value prints "?".
            line += std::string("status ") +
                    (item.value >= 0 && item.value <= kMrkSupReady ? kStatusNames[item.value] : "?");
        } else if (item.type == kMrkSupHidden) {
            line += "hidden";
        } else {
            line += "label";
        }
        out += line + "\n";
    }
    if (!answered) {
        out += "  (stopped: " + QueryFailure(error) + ")\n";
    }
}

// The end of a walk's report: whether it stopped at its row bound.
void WalkBound(DWORD error, std::string& out)
{
    // The rows read up to the bound are still valid, so callers print them first and add this line
    // after them.
    if (error == ERROR_MORE_DATA) {
        out += "  (stopped after " + std::to_string(kMibWalkMaxRows) + " rows: the walk's row bound)\n";
    }
}

void ShowOverlays(const char* host, INT kind, std::string& out)
{
    out += "overlay forms (kind " + std::to_string(kind) + "):\n";
    OVLINFO* info = MIB_OverlayRequest(host, kind);
    // Needed on success too: WalkBound uses it to tell a complete list from one cut at the row
    // bound.
    const DWORD error = GetLastError();
    if (!info) {
        out += "  (no answer: " + QueryFailure(error) + ")\n";
        return;
    }
    if (info->count == 0) {
        out += "  (none)\n";
    }
    for (DWORD i = 0; i < info->count; ++i) {
        const OVLITEM& it = info->items[i];
        out += "  " + Text(it.name, sizeof it.name) + " | " + Text(it.second, sizeof it.second) + " | " +
               Text(it.location, sizeof it.location) + "\n";
    }
    WalkBound(error, out);
    // The query hands its result over to the caller. The early return above has a null pointer and
    // so nothing to free.
    MIB_FreeOverlayInfo(info);
}

void ShowProfiles(const char* host, std::string& out)
{
    // The labels go by position, so their order must match that of info->lists.
    const char* const lists[] = {"RGB source", "simulation", "destination"};
    out += "colour profiles:\n";
    PROFINFO* info = MIB_ProfileRequest(host);
    const DWORD error = GetLastError();
    if (!info) {
        out += "  (no answer: " + QueryFailure(error) + ")\n";
        return;
    }
    for (int l = 0; l < 3; ++l) {
        out += "  " + std::string(lists[l]) + ":" + (info->lists[l].count ? "" : " (none)") + "\n";
        for (DWORD i = 0; i < info->lists[l].count; ++i) {
            const PROFITEM& it = info->lists[l].items[i];
            out += "    " + Text(it.profileName, sizeof it.profileName) + " | " +
                   Text(it.fileName, sizeof it.fileName) + " | " + Text(it.location, sizeof it.location) + "\n";
        }
    }
    WalkBound(error, out);
    // Frees the result only after the last row has been copied into the report.
    MIB_FreeProfileInfo(info);
}

}  // namespace

// Binds the SNMP functions, chooses the community, and lets the access check decide whether the
// queries run. The text is collected in a local string, so out stays untouched when the device
// does not answer; error is set only in that case.
DeviceQueryResult ShowDeviceQuery(const std::string& host, const std::string& community, DWORD& error, std::string& out)
{
    Snmp_BindFunctions();
    if (!community.empty()) {
        SetSnmpReadCommunity(community.c_str());
    } else {
        LoadSnmpReadCommunity();
    }
    const char* h = host.c_str();
    std::string report;
    if (!MIB_IsAccessOK(h)) {
        // Saved before the functions are unbound, since the cleanup may change the last error.
        error = GetLastError();
        Snmp_UnbindFunctions();
        return DeviceQueryResult::NoAnswer;
    }
    report += "device " + Printable(host) + " (community " + Printable(GetSnmpReadCommunity()) + ")\n";
    // An agent that answers the access check with an error status still answers.
    const LONG status = GetLastMibErrorStatus();
    report += "access: yes";
    if (status != 0) {
        // Only a status with an entry in the table gets a name: 2 prints "2, noSuchName", while 7
        // prints the bare number.
        const bool named = status > 0 && status < static_cast<LONG>(std::size(kErrorStatusNames));
        report += " (sysObjectID answered with error status " + std::to_string(status) +
                  (named ? std::string(", ") + kErrorStatusNames[status] : std::string()) + ")";
    }
    report += "\n";
    report += std::string("model check: ") + (MIB_IsModelOK(h) ? "yes" : "no") + "\n";
    ShowOptions(h, report);
    ShowSupplies(h, report);
    ShowOverlays(h, 0, report);
    ShowOverlays(h, 1, report);
    ShowProfiles(h, report);
    // Balances the bind at the top; the early return does the same, so no path leaves the
    // functions bound.
    Snmp_UnbindFunctions();
    out += report;
    return DeviceQueryResult::Shown;
}

std::string AccessFailureMessage(const std::string& host, DWORD error)
{
    const std::string reason = FailureReason(error, kMibAccessTimeout, kMibAccessRetries);
    // A lost request and a refused community look the same from here, as SNMP v1 agents commonly
    // drop a request with a wrong community without a reply. The message therefore names both
    // causes.
    if (error == kSnmpErrorNoResponse) {
        return "device " + Printable(host) + " does not answer SNMP v1 (" + reason + "; wrong address or community?)";
    }
    return "device " + Printable(host) + ": SNMP v1 query failed: " + reason;
}

bool ReadPrinterDevOption(const std::u16string& printerName, std::vector<BYTE>& block)
{
    // OpenPrinterW takes a pointer to non-const characters, so it gets a private copy of the name.
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        return false;
    }
    DEVDMODE dmode{};
    const bool ok = ReadStoredDevDMode(printer, &dmode);
    // Closed before the result is tested, so the handle is released on both paths.
    ClosePrinter(printer);
    if (!ok) {
        return false;
    }
    const BYTE* devOption = reinterpret_cast<const BYTE*>(&dmode.DevOption);
    // The block becomes a byte-for-byte copy of the structure, exactly sizeof(DEVOPTION) long. On
    // either failure above it keeps its old contents.
    block.assign(devOption, devOption + sizeof(DEVOPTION));
    return true;
}

}  // namespace readout
