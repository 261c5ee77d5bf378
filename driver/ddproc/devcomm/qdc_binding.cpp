/*
 * Binds the device-communication library at run time and gathers one device's answers into a
 * QDCDEVICE. Qdc_QueryDevice loads the exports, fills in the address record, then runs AskIdentity
 * and, for the wider scope, AskLists. The order matters, because the communication info supplies a
 * value in the address that later calls send. A failed query does not stop the request, so callers
 * check the has-flags and `answered` before relying on a part. The context owns the library and
 * the lists until Qdc_FreeDevice.
 */
#include "ddproc/devcomm/qdc_binding.h"

#include <cstring>
#include <string>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "ddproc/startup/dd_startup.h"

namespace {

// Must stay in QdcSlot order: export i is stored in fn[i] and fetched by enum value, so
// kQdcGetDevName (3) needs the fourth string. Two swapped names would still load, but calls would
// go through the wrong signature.
const char* const kQdcExportNames[kQdcSlotCount] = {
    "QdcGetLibVersion",          "QdcGetDevIpAddress",       "QdcGetDevCommInfo",           "QdcGetDevName",
    "QdcGetDevMemoryCapacity",   "QdcGetDevFirmwareVersion", "QdcGetDevOptionInfo",         "QdcGetDevInputTrayInfo",
    "QdcGetDevInputTrayInfoEx",  "QdcGetDevOutputTrayInfo",  "QdcGetDevMediaPathInfo",      "QdcGetDevFinisherInfo",
    "QdcGetDevStatus",           "QdcBeginDevEventNotify",   "QdcEndDevEventNotify",        "QdcBeginNotifyPrint",
    "QdcGetDevJobHistoryList",   "QdcEndNotifyPrint",        "QdcBeginNotifyJobCompletion", "QdcGetReceiveAddress",
    "QdcEndNotifyJobCompletion",
};

// The one model this driver accepts, as the device names itself.
constexpr char kAcceptedName[] = "VORANTHEX quilla M720";

using PfnLibVersion = int(WINAPI*)(DWORD* status, DWORD* version);
using PfnCommInfo = int(WINAPI*)(LPCSTR host, DWORD* status, BYTE* info);  // info: a QDCCOMMINFO
using PfnDevName = int(WINAPI*)(QDCADDRESS* address, DWORD* status, QDCDEVNAME* name);
using PfnList = int(WINAPI*)(QDCADDRESS* address, DWORD* count, DWORD* status, void* entries);
using PfnListEx = int(WINAPI*)(QDCADDRESS* address, DWORD* count, DWORD kind, DWORD* status, void* entries);
using PfnMediaPath = int(WINAPI*)(QDCADDRESS* address, DWORD* status, QDCMEDIAPATH* path);

// Input trays are asked in the library's second form.
constexpr DWORD kInTrayInfoKind = 2;

// The cast is unchecked, so Fn has to be the signature that belongs to the slot.
template <class Fn>
Fn Slot(const QDCDEVICE* d, QdcSlot slot)
{
    return reinterpret_cast<Fn>(d->funcs->fn[slot]);
}

// One list query: the count first, then that many entries (at most kQdcMaxEntries) into a
// zero-filled block. A count of 0 is an empty list the device answered; a call that fails (either
// negative, the second also 1) or a block that cannot be had leaves the list unanswered and empty.
template <class T>
void AskList(QDCDEVICE* d, QdcSlot slot, QdcList<T>& list)
{
    // Each call gets its own copy of the status, so whatever the library writes there leaves
    // d->status unchanged for the next query.
    auto call = [&](DWORD* count, void* entries) {
        DWORD status = d->status;
        const int r = slot == kQdcGetDevInputTrayInfoEx
                          ? Slot<PfnListEx>(d, slot)(&d->address, count, kInTrayInfoKind, &status, entries)
                          : Slot<PfnList>(d, slot)(&d->address, count, &status, entries);
        if (r >= 0) {
            d->lastStatus = status;
        }
        return r;
    };
    DWORD count = 0;
    if (call(&count, nullptr) < 0) {
        return;
    }
    // An empty list is still an answer: entries stays null, but AnsweringDevice accepts it, while
    // it refuses a list left unanswered.
    if (count == 0) {
        list.answered = TRUE;
        return;
    }
    if (count > kQdcMaxEntries) {
        count = kQdcMaxEntries;
    }
    GlobalBlock<T> block;
    if (!block.Allocate(count)) {
        return;
    }
    // Goes in as the room in the block and may come back changed. The smaller number wins below:
    // with room for 5, an answer of 3 gives 3 entries and an answer of 7 gives 5, so count never
    // runs past the block.
    DWORD answered = count;
    const int r = call(&answered, block.Get());
    if (r < 0 || r == 1) {
        return;
    }
    list.count = answered < count ? answered : count;
    // From here the list owns the block, and FreeList gives it back.
    list.entries = block.Release();
    list.answered = TRUE;
}

void FillAcceptedNames(QDCDEVICE* d)
{
    d->firstNameCount = 1;
    SetFieldTextA(d->firstNames[0], sizeof d->firstNames[0], kAcceptedName, TextCut::Units);
    d->secondNameCount = 1;
    SetFieldTextA(d->secondNames[0], sizeof d->secondNames[0], kAcceptedName, TextCut::Units);
}

// Communication info is asked by host name alone and must come before the device name, whose call
// sends the address with dwCommValue in it. If it fails, that field stays 0 and the name is asked
// all the same.
void AskIdentity(QDCDEVICE* d)
{
    DWORD status = d->status;
    // A result of 1 counts as success here, unlike in the two queries below.
    if (Slot<PfnLibVersion>(d, kQdcGetLibVersion)(&status, d->version) >= 0) {
        d->hasVersion = TRUE;
        d->lastStatus = status;
    }
    status = d->status;
    int r = Slot<PfnCommInfo>(d, kQdcGetDevCommInfo)(d->host, &status, reinterpret_cast<BYTE*>(&d->commInfo));
    if (r >= 0 && r != 1) {
        d->hasCommInfo = TRUE;
        d->lastStatus = status;
        d->address.dwCommValue = d->commInfo.dwCommValue;
    } else {
        // Drops anything the failed call may have written, so a part without its flag reads as
        // zero.
        std::memset(&d->commInfo, 0, sizeof d->commInfo);
    }
    status = d->status;
    r = Slot<PfnDevName>(d, kQdcGetDevName)(&d->address, &status, &d->name);
    if (r >= 0 && r != 1) {
        d->hasName = TRUE;
        d->lastStatus = status;
    } else {
        std::memset(&d->name, 0, sizeof d->name);
    }
}

void AskLists(QDCDEVICE* d)
{
    AskList(d, kQdcGetDevFirmwareVersion, d->firmware);
    AskList(d, kQdcGetDevMemoryCapacity, d->memory);
    AskList(d, kQdcGetDevOptionInfo, d->options);
    AskList(d, kQdcGetDevInputTrayInfoEx, d->inTrays);
    AskList(d, kQdcGetDevOutputTrayInfo, d->outTrays);
    // Asked into a separate block and copied only on success, so a failed call leaves d->mediaPath
    // zero.
    GlobalBlock<QDCMEDIAPATH> path;
    if (path.Allocate(1)) {
        DWORD status = d->status;
        const int r = Slot<PfnMediaPath>(d, kQdcGetDevMediaPathInfo)(&d->address, &status, path.Get());
        if (r >= 0 && r != 1) {
            d->hasMediaPath = TRUE;
            d->mediaPath = *path.Get();
            d->lastStatus = status;
        }
    }
    AskList(d, kQdcGetDevFinisherInfo, d->finishers);
}

template <class T>
void FreeList(QdcList<T>& list)
{
    FreeGlobalBlock(list.entries);
    list.entries = nullptr;
    list.count = 0;
    list.answered = FALSE;
}

}  // namespace

BOOL Qdc_LoadFunctions(QDCFUNCS* funcs, LPCWSTR path)
{
    if (!funcs) {
        return FALSE;
    }
    // Done before the path is checked, so a caller with a non-null `funcs` finds it zeroed after
    // each kind of failure.
    std::memset(funcs, 0, sizeof *funcs);
    if (!path || !path[0]) {
        return FALSE;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return FALSE;
    }
    for (int i = 0; i < kQdcSlotCount; ++i) {
        funcs->fn[i] = GetProcAddress(lib, kQdcExportNames[i]);
        if (!funcs->fn[i]) {
            // Saved because the cleanup calls may replace it; the caller then sees why the export
            // lookup failed.
            const DWORD error = GetLastError();
            FreeLibrary(lib);
            std::memset(funcs, 0, sizeof *funcs);
            SetLastError(error);
            return FALSE;
        }
    }
    funcs->module = lib;
    return TRUE;
}

QDCDEVICE* Qdc_QueryDevice(LPCSTR host, LPCSTR second, LPCSTR community, LPCWSTR directory, LPCWSTR fileName,
                           QdcScope scope)
{
    if (!host || !directory || !directory[0] || !fileName || !fileName[0]) {
        return nullptr;
    }
    // Only the full path in the given folder: a library of the same name elsewhere on the search
    // path is never taken.
    std::u16string path(directory);
    if (path.back() != u'\\' && path.back() != u'/') {
        path += u'\\';
    }
    path += fileName;
    // MAX_PATH counts the terminator, so at most 259 characters pass.
    if (path.size() >= MAX_PATH) {
        return nullptr;
    }
    GlobalBlock<QDCDEVICE> device;
    GlobalBlock<QDCFUNCS> funcs;
    if (!device.Allocate(1) || !funcs.Allocate(1)) {
        return nullptr;
    }
    if (!Qdc_LoadFunctions(funcs.Get(), path.c_str())) {
        return nullptr;
    }
    QDCDEVICE* d = device.Get();
    // The context now holds the loaded library, so an early return added below would have to go
    // through Qdc_FreeDevice; freeing the block alone would leave the library loaded.
    d->funcs = funcs.Release();
    FillAcceptedNames(d);
    // Set before the first query, since each call starts from this status.
    d->status = 1;
    d->addressWord0 = 1;
    d->addressWord1 = 1;
    SetFieldTextA(d->host, sizeof d->host, host, TextCut::Units);
    SetFieldTextA(d->second, sizeof d->second, second, TextCut::Units);
    SetFieldTextA(d->community, sizeof d->community, community, TextCut::Units);
    d->address.dwWord0 = d->addressWord0;
    d->address.dwWord1 = d->addressWord1;
    // Copies whole fields, which relies on the context and the address record declaring these
    // arrays with equal sizes.
    std::memcpy(d->address.szHost, d->host, sizeof d->host);
    std::memcpy(d->address.szSecond, d->second, sizeof d->second);
    std::memcpy(d->address.szCommunity, d->community, sizeof d->community);

    AskIdentity(d);
    if (scope == QdcScope::Everything) {
        AskLists(d);
    }
    return device.Release();
}

void Qdc_FreeDevice(QDCDEVICE* device)
{
    if (!device) {
        return;
    }
    if (device->funcs) {
        if (device->funcs->module) {
            FreeLibrary(device->funcs->module);
        }
        FreeGlobalBlock(device->funcs);
    }
    // The entries are blocks allocated in AskList, not by the library, so they can be freed after
    // it is unloaded. The context goes last because the list records lie inside it.
    FreeList(device->firmware);
    FreeList(device->memory);
    FreeList(device->options);
    FreeList(device->inTrays);
    FreeList(device->outTrays);
    FreeList(device->finishers);
    FreeGlobalBlock(device);
}

// Each name may match any entry of its own accepted list, but both must match. A device that gave
// no name is refused.
bool Qdc_IsAcceptedModel(const QDCDEVICE* device)
{
    if (!device || !device->hasName) {
        return false;
    }
    bool first = false;
    for (DWORD i = 0; i < device->firstNameCount && i < kQdcAcceptedNames; ++i) {
        first =
            first || FieldTextEqualsA(device->name.szFirstName, sizeof device->name.szFirstName, device->firstNames[i]);
    }
    bool second = false;
    for (DWORD i = 0; i < device->secondNameCount && i < kQdcAcceptedNames; ++i) {
        second = second ||
                 FieldTextEqualsA(device->name.szSecondName, sizeof device->name.szSecondName, device->secondNames[i]);
    }
    return first && second;
}

BOOL Qdc_LibraryDirectory(LPWSTR out, DWORD cchOut)
{
    WCHAR path[MAX_PATH];
    if (!out || cchOut == 0 || !GetSiblingLibraryPath(path, u"ZUNTAR_D.DLL", u"")) {
        return FALSE;
    }
    const size_t n = std::char_traits<char16_t>::length(path);
    // The terminator needs room too: a folder of 20 characters needs cchOut of at least 21. A path
    // that does not fit is refused, not cut, and `out` is left untouched.
    if (n == 0 || n >= cchOut) {
        return FALSE;
    }
    std::memcpy(out, path, (n + 1) * sizeof(WCHAR));
    return TRUE;
}
