// readout::ShowDeviceQuery: the SNMP device queries of ZUNTAR_D, run in this process.
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/stored_dev_dmode.h"
#include "ddproc/exports.h"
#include "ddproc/snmp/mib_tables.h"
#include "ddproc/snmp/snmp_binding.h"
#include "ddproc/snmp/snmp_community.h"
#include "readout/readout.h"
#include "readout/readout_internal.h"

namespace readout {
namespace {

const char* const kStatusNames[] = {"none", "empty", "near empty", "near full", "full", "ready"};

std::string Text(const char* field, size_t size) { return Printable(std::string(field, strnlen(field, size))); }

void ShowOptions(const char* host, std::string& out)
{
    const OPTIONREQINFO& info = kOptionReqInfo;
    std::vector<OPTIONREQITEM> items(static_cast<size_t>(info.count));
    for (size_t i = 0; i < items.size(); ++i) {
        std::strncpy(items[i].key, info.rows[i].key, sizeof items[i].key - 1);
    }
    out += "installed options:\n";
    if (!MIB_OptionRequest(host, static_cast<DWORD>(items.size()), items.data())) {
        out += "  (no answer)\n";
        return;
    }
    for (const OPTIONREQITEM& item : items) {
        out += "  " + Text(item.key, sizeof item.key) + " = " +
               (item.value[0] ? Text(item.value, sizeof item.value) : std::string("(unknown)")) + "\n";
    }
}

void ShowSupplies(const char* host, std::string& out)
{
    std::vector<MRKSUPITEM> items;
    for (int r = 0; r < kMrkSupRowCount && kMrkSupRows[r].type != kMrkSupEnd; ++r) {
        MRKSUPITEM item{};
        std::strncpy(item.name, kMrkSupRows[r].name, sizeof item.name - 1);
        items.push_back(item);
    }
    out += "supplies:\n";
    if (!MIB_MrkSupRequest(host, static_cast<DWORD>(items.size()), items.data())) {
        out += "  (no answer)\n";
        return;
    }
    for (const MRKSUPITEM& item : items) {
        std::string line = "  " + Text(item.name, sizeof item.name) + ": ";
        if (item.type == kMrkSupLevel) {
            char color[16];
            std::snprintf(color, sizeof color, "#%02X%02X%02X", static_cast<unsigned>(GetRValue(item.color)),
                          static_cast<unsigned>(GetGValue(item.color)), static_cast<unsigned>(GetBValue(item.color)));
            line += std::to_string(item.value) + "% (bar " + color + ")";
        } else if (item.type == kMrkSupStatus) {
            line += std::string("status ") +
                    (item.value >= 0 && item.value <= kMrkSupReady ? kStatusNames[item.value] : "?");
        } else if (item.type == kMrkSupHidden) {
            line += "hidden";
        } else {
            line += "label";
        }
        out += line + "\n";
    }
}

void ShowOverlays(const char* host, INT kind, std::string& out)
{
    out += "overlay forms (kind " + std::to_string(kind) + "):\n";
    OVLINFO* info = MIB_OverlayRequest(host, kind);
    if (!info) {
        out += "  (no answer)\n";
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
    MIB_FreeOverlayInfo(info);
}

void ShowProfiles(const char* host, std::string& out)
{
    const char* const lists[] = {"RGB source", "simulation", "destination"};
    out += "colour profiles:\n";
    PROFINFO* info = MIB_ProfileRequest(host);
    if (!info) {
        out += "  (no answer)\n";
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
    MIB_FreeProfileInfo(info);
}

}  // namespace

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
        error = GetLastError();
        Snmp_UnbindFunctions();
        return DeviceQueryResult::NoAnswer;
    }
    report += "device " + Printable(host) + " (community " + Printable(GetSnmpReadCommunity()) + ")\n";
    report += "access: yes\n";
    report += std::string("model check: ") + (MIB_IsModelOK(h) ? "yes" : "no") + "\n";
    ShowOptions(h, report);
    ShowSupplies(h, report);
    ShowOverlays(h, 0, report);
    ShowOverlays(h, 1, report);
    ShowProfiles(h, report);
    Snmp_UnbindFunctions();
    out += report;
    return DeviceQueryResult::Shown;
}

bool ReadPrinterDevOption(const std::u16string& printerName, std::vector<BYTE>& block)
{
    std::u16string name = printerName;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        return false;
    }
    DEVDMODE dmode{};
    const bool ok = ReadStoredDevDMode(printer, &dmode);
    ClosePrinter(printer);
    if (!ok) {
        return false;
    }
    const BYTE* devOption = reinterpret_cast<const BYTE*>(&dmode.DevOption);
    block.assign(devOption, devOption + sizeof(DEVOPTION));
    return true;
}

}  // namespace readout
