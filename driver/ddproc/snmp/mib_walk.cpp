/*
 * Reads the overlay and profile tables of a device into one allocated block each. A walk opens a
 * session, takes the leading text of each row, checks the selector columns and only then fetches
 * the other columns of the rows it keeps. Items gather in vectors and are copied at the end behind
 * the header in a single LocalAlloc block, whose item pointers lead into that same block. A failed
 * GET drops everything gathered and returns null, so a caller never gets a list cut short by an
 * error.
 */
#include "ddproc/snmp/mib_walk.h"

#include <cstring>
#include <string>
#include <vector>

#include "ddproc/exports.h"
#include "ddproc/snmp/mib_get.h"
#include "ddproc/snmp/mib_tables.h"

namespace {

// Row 7 of a column ending in ".5.1" becomes ".5.1.7".
std::string Row(const char* column, int row) { return std::string(column) + "." + std::to_string(row); }

// Whether the row's selector column equals one of the selector's values; false when a GET fails.
bool Selects(MibSession& session, const MIBSELECTOR& selector, int row, bool& matched)
{
    matched = false;
    // The column is fetched again for each value until one matches. A reply that is no integer is
    // merely no match; only a failed GET makes the result false.
    for (INT i = 0; i < selector.count && !matched; ++i) {
        LONG value = 0;
        bool ok = false;
        if (!session.GetInteger(Row(selector.column, row), value, ok)) {
            return false;
        }
        matched = ok && value == selector.values[i];
    }
    return true;
}

const MIBLOCATION* FindLocation(const MIBLOCATION* rows, INT count, LONG code)
{
    for (INT i = 0; i < count; ++i) {
        if (rows[i].code == code) {
            return &rows[i];
        }
    }
    return nullptr;
}

}  // namespace

OVLINFO* WalkOverlayTable(LPCSTR host, INT kind, int maxRows)
{
    MibSession session;
    if (!OpenMibQuery(session, true, host, kMibQueryTimeout, kMibQueryRetries)) {
        return nullptr;
    }
    if (kind != 0 && kind != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const MIBSELECTOR& selector = kind == 0 ? kOvlReqInfo.kind0 : kOvlReqInfo.kind1;
    std::vector<OVLITEM> items;
    bool ended = false;
    for (int row = 1; row <= maxRows; ++row) {
        OVLITEM item{};
        if (!session.GetText(Row(kOvlReqInfo.nameColumn, row), item.name, kMibItemTextChars + 1)) {
            return nullptr;
        }
        // GetText also leaves the text empty when the agent answers an error status, so asking
        // past the last row ends the walk normally.
        if (!item.name[0]) {
            ended = true;
            break;
        }
        bool matched = false;
        if (!Selects(session, selector, row, matched)) {
            return nullptr;
        }
        // Rows of the other kind still count towards maxRows.
        if (!matched) {
            continue;
        }
        if (!session.GetText(Row(kOvlReqInfo.secondColumn, row), item.second, kMibItemTextChars + 1)) {
            return nullptr;
        }
        std::strcpy(item.location, kOvlReqInfo.answeredLocation);
        items.push_back(item);
    }
    // For three items the block is the header plus three OVLITEMs; with none it is the header
    // alone, with a count of 0.
    const size_t bytes = sizeof(OVLINFO) + items.size() * sizeof(OVLITEM);
    auto* info = static_cast<OVLINFO*>(LocalAlloc(LPTR, bytes));
    if (!info) {
        return nullptr;
    }
    info->count = static_cast<DWORD>(items.size());
    info->items = reinterpret_cast<OVLITEM*>(info + 1);
    if (!items.empty()) {
        std::memcpy(info->items, items.data(), items.size() * sizeof(OVLITEM));
    }
    // Set on success as well, since the GETs before may have left an old error that a caller would
    // take for a cut list.
    SetLastError(ended ? ERROR_SUCCESS : ERROR_MORE_DATA);
    return info;
}

PROFINFO* WalkProfileTable(LPCSTR host, int maxRows)
{
    MibSession session;
    if (!OpenMibQuery(session, true, host, kMibQueryTimeout, kMibQueryRetries)) {
        return nullptr;
    }
    // The order fixes the index used below for `marked`, `lists` and `info->lists`: 0 RGB source,
    // 1 simulation, 2 destination.
    const MIBSELECTOR* selectors[3] = {&kProfReqInfo.rgbSource, &kProfReqInfo.simulation, &kProfReqInfo.destination};
    std::vector<PROFITEM> lists[3];
    bool ended = false;
    for (int row = 1; row <= maxRows; ++row) {
        PROFITEM item{};
        if (!session.GetText(Row(kProfReqInfo.fileNameColumn, row), item.fileName, kMibItemTextChars + 1)) {
            return nullptr;
        }
        if (!item.fileName[0]) {
            ended = true;
            break;
        }
        bool marked[3] = {};
        for (int s = 0; s < 3; ++s) {
            if (!Selects(session, *selectors[s], row, marked[s])) {
                return nullptr;
            }
        }
        // Checked before the name and location are asked, which saves two GETs for a row that no
        // list wants.
        if (!marked[0] && !marked[1] && !marked[2]) {
            continue;
        }
        LONG code = 0;
        bool ok = false;
        if (!session.GetText(Row(kProfReqInfo.profileNameColumn, row), item.profileName, kMibItemTextChars + 1) ||
            !session.GetInteger(Row(kProfReqInfo.locationColumn, row), code, ok)) {
            return nullptr;
        }
        const MIBLOCATION* location =
            ok ? FindLocation(kProfReqInfo.locations, kProfReqInfo.locationCount, code) : nullptr;
        // An unknown code or one that is no integer drops just this row, while a failed GET above
        // ends the walk.
        if (!location) {
            continue;
        }
        std::strcpy(item.location, location->key);
        for (int s = 0; s < 3; ++s) {
            if (marked[s]) {
                // Each list gets its own copy, so the total can exceed the rows read: one row
                // holding 1 and one holding 3 make three items.
                lists[s].push_back(item);
            }
        }
    }
    const size_t total = lists[0].size() + lists[1].size() + lists[2].size();
    auto* info = static_cast<PROFINFO*>(LocalAlloc(LPTR, sizeof(PROFINFO) + total * sizeof(PROFITEM)));
    if (!info) {
        return nullptr;
    }
    auto* next = reinterpret_cast<PROFITEM*>(info + 1);
    for (int s = 0; s < 3; ++s) {
        info->lists[s].count = static_cast<DWORD>(lists[s].size());
        // The lists lie back to back. An empty list points to where the next one starts, or to the
        // end of the block, so the count must be checked before `items` is read.
        info->lists[s].items = next;
        if (!lists[s].empty()) {
            std::memcpy(next, lists[s].data(), lists[s].size() * sizeof(PROFITEM));
        }
        next += lists[s].size();
    }
    SetLastError(ended ? ERROR_SUCCESS : ERROR_MORE_DATA);
    return info;
}

OVLINFO* WINAPI MIB_OverlayRequest(LPCSTR host, INT kind) { return WalkOverlayTable(host, kind, kMibWalkMaxRows); }

PROFINFO* WINAPI MIB_ProfileRequest(LPCSTR host) { return WalkProfileTable(host, kMibWalkMaxRows); }

void WINAPI MIB_FreeOverlayInfo(LPVOID block)
{
    // One LocalFree releases header and items together, so item pointers end with the block and
    // are never freed on their own.
    if (block) {
        LocalFree(block);
    }
}

// Profile blocks come from LocalAlloc in the same single-block form, so the same release serves.
void WINAPI MIB_FreeProfileInfo(LPVOID block) { MIB_FreeOverlayInfo(block); }

const OVLREQINFO* WINAPI MIB_OvlReqInfo() { return &kOvlReqInfo; }

const PROFREQINFO* WINAPI MIB_CMProfReqInfo() { return &kProfReqInfo; }
