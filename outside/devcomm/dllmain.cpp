// ZUNTAR_B.DLL: plays the devices of the fixture file (device_fixture.h) to the driver. A device
// that the file does not hold answers -1 everywhere, like one that cannot be reached.
#include <algorithm>
#include <cstring>
#include <string>

#include "devcomm/device_fixture.h"
#include "devcomm/exports.h"

namespace {

// In an address record the host text starts at byte 8 and takes up to 64 bytes. It needs no NUL
// when it fills them.
constexpr size_t kHostOffset = 8;
constexpr size_t kHostBytes = 64;
// One value for every failure, so a caller cannot tell an unknown device from a call that the
// fixture makes fail.
constexpr int kFailed = -1;

// A text of at most `bytes` bytes, ended by its first NUL or the limit.
std::string BoundedText(const char* p, size_t bytes) { return std::string(p, std::find(p, p + bytes, '\0')); }

std::string HostOf(const BYTE* address)
{
    return BoundedText(reinterpret_cast<const char*>(address + kHostOffset), kHostBytes);
}

// The comparison is exact, so the fixture file must spell the export name as it is passed here,
// including upper and lower case.
bool Failing(const FixtureDevice& d, const char* call)
{
    return std::find(d.failing.begin(), d.failing.end(), call) != d.failing.end();
}

// The device of the address record, unless it is unknown or the fixture makes this call fail.
std::optional<FixtureDevice> Device(const BYTE* address, const char* call)
{
    // A null address ends like an unknown device, before the record is read.
    if (!address) {
        return std::nullopt;
    }
    auto d = FindFixtureDevice(HostOf(address));
    if (d && Failing(*d, call)) {
        return std::nullopt;
    }
    return d;
}

// memcpy is used because a record offset in a caller's byte buffer need not be aligned. The bytes
// go out in the machine's own order.
void Put32(BYTE* p, size_t offset, uint32_t v) { std::memcpy(p + offset, &v, sizeof v); }
void Put16(BYTE* p, size_t offset, uint16_t v) { std::memcpy(p + offset, &v, sizeof v); }

// A text into a field of `bytes`, cut to the field and not terminated when it fills it.
void PutText(BYTE* p, size_t offset, size_t bytes, const std::string& text)
{
    // Clearing the field first pads a shorter text with zeros, which also ends it.
    std::memset(p + offset, 0, bytes);
    std::memcpy(p + offset, text.data(), std::min(bytes, text.size()));
}

// One list query: the count (or the fixture's reported count) without entries, else at most *count
// entries written by `put` (entry size `size`), or -1 when the fixture fails this call's entries.
template <class Put>
int ListAnswer(const FixtureDevice& d, const char* call, size_t have, size_t size, DWORD* count, BYTE* entries, Put put)
{
    // Both modes need the count: it receives the answer in the first, and holds the caller's
    // capacity in the second.
    if (!count) {
        return kFailed;
    }
    // The size query is answered before the check for failing entries, so a call listed there
    // still gives its count and fails only when the entries are fetched.
    if (!entries) {
        // The reported count may differ from the real one. With 10 reported and 3 entries held,
        // the first call answers 10, and a second call with room for 10 writes 3 and sets *count
        // to 3.
        auto reported = d.reportedCounts.find(call);
        *count = reported != d.reportedCounts.end() ? reported->second : static_cast<DWORD>(have);
        return 0;
    }
    if (std::find(d.failingEntries.begin(), d.failingEntries.end(), call) != d.failingEntries.end()) {
        return kFailed;
    }
    // Too little room is not an error: with *count at 2 and 5 entries, the first 2 are written and
    // the call still answers 0.
    const size_t n = std::min<size_t>(*count, have);
    for (size_t i = 0; i < n; ++i) {
        // Clearing each entry first makes the bytes that put leaves alone read as zero.
        std::memset(entries + i * size, 0, size);
        put(entries + i * size, i);
    }
    *count = static_cast<DWORD>(n);
    return 0;
}

}  // namespace

// There is nothing to set up on attach, as no state is kept between calls.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

int WINAPI QdcGetLibVersion(DWORD*, DWORD* version)
{
    // The version pointer may be null, and the call succeeds all the same.
    if (version) {
        const DWORD v[4] = {1, 0, 0, 0};
        std::memcpy(version, v, sizeof v);
    }
    return 0;
}

int WINAPI QdcGetDevCommInfo(LPCSTR host, DWORD*, BYTE* info)
{
    // This call gets the host text itself and not an address record, so it cannot go through
    // Device and has to check the failing list on its own.
    auto d = host && info ? FindFixtureDevice(BoundedText(host, kHostBytes)) : std::nullopt;
    if (!d || Failing(*d, "QdcGetDevCommInfo")) {
        return kFailed;
    }
    // The caller's buffer must hold 336 bytes, of which only the word at 72 can be other than
    // zero.
    std::memset(info, 0, 336);
    Put32(info, 72, d->commValue);
    return 0;
}

int WINAPI QdcGetDevName(const BYTE* address, DWORD*, BYTE* name)
{
    auto d = Device(address, "QdcGetDevName");
    if (!d || !name) {
        return kFailed;
    }
    // 324 bytes are the 4 leading ones, which stay zero, plus the 256-byte and the 64-byte name. A
    // name that fills its field has no terminating NUL.
    std::memset(name, 0, 324);
    PutText(name, 4, 256, d->name);
    PutText(name, 260, 64, d->secondName);
    return 0;
}

int WINAPI QdcGetDevMemoryCapacity(const BYTE* address, DWORD* count, DWORD*, BYTE* entries)
{
    auto d = Device(address, "QdcGetDevMemoryCapacity");
    // The entry is 12 bytes with the value in its last four. The lambda may capture d by
    // reference, because ListAnswer calls it before returning; the other list queries rely on this
    // too.
    return d ? ListAnswer(*d, "QdcGetDevMemoryCapacity", d->memory.size(), 12, count, entries,
                          [&](BYTE* e, size_t i) { Put32(e, 8, static_cast<uint32_t>(d->memory[i])); })
             : kFailed;
}

int WINAPI QdcGetDevFirmwareVersion(const BYTE* address, DWORD* count, DWORD*, BYTE* entries)
{
    auto d = Device(address, "QdcGetDevFirmwareVersion");
    // Each entry is 132 bytes, but the text is limited to the 64 bytes from offset 4.
    return d ? ListAnswer(*d, "QdcGetDevFirmwareVersion", d->firmware.size(), 132, count, entries,
                          [&](BYTE* e, size_t i) { PutText(e, 4, 64, d->firmware[i]); })
             : kFailed;
}

int WINAPI QdcGetDevOptionInfo(const BYTE* address, DWORD* count, DWORD*, BYTE* entries)
{
    auto d = Device(address, "QdcGetDevOptionInfo");
    return d ? ListAnswer(*d, "QdcGetDevOptionInfo", d->options.size(), 72, count, entries,
                          [&](BYTE* e, size_t i) {
                              Put32(e, 4, static_cast<uint32_t>(d->options[i].type));
                              // The code fills the entry to its end: 8 + 64 is the entry size of
                              // 72.
                              PutText(e, 8, 64, d->options[i].code);
                          })
             : kFailed;
}

int WINAPI QdcGetDevInputTrayInfoEx(const BYTE* address, DWORD* count, DWORD kind, DWORD*, BYTE* entries)
{
    auto d = Device(address, "QdcGetDevInputTrayInfoEx");
    // Only kind 2 is answered. The check comes before ListAnswer, so another kind fails the count
    // query as well.
    if (!d || kind != 2) {
        return kFailed;
    }
    return ListAnswer(*d, "QdcGetDevInputTrayInfoEx", d->inTrays.size(), 108, count, entries, [&](BYTE* e, size_t i) {
        const FixtureInTray& t = d->inTrays[i];
        Put32(e, 4, static_cast<uint32_t>(t.number));
        // Only two bytes are written at 12, and likewise at 20. The bytes up to the next field
        // stay zero from the clearing in ListAnswer.
        Put16(e, 12, t.size);
        Put32(e, 16, static_cast<uint32_t>(t.media));
        Put16(e, 20, t.value);
        Put32(e, 88, static_cast<uint32_t>(t.orientation));
        Put32(e, 92, static_cast<uint32_t>(t.weight));
        Put32(e, 96, static_cast<uint32_t>(t.colour));
        Put32(e, 100, static_cast<uint32_t>(t.punch));
        // The last field ends at 104 + 4 = 108, the entry size passed above. A field added behind
        // it needs a larger size there.
        Put32(e, 104, static_cast<uint32_t>(t.secondSide));
    });
}

int WINAPI QdcGetDevOutputTrayInfo(const BYTE* address, DWORD* count, DWORD*, BYTE* entries)
{
    auto d = Device(address, "QdcGetDevOutputTrayInfo");
    // Entries are 144 bytes apart, although the name takes only 64 of them.
    return d ? ListAnswer(*d, "QdcGetDevOutputTrayInfo", d->outTrays.size(), 144, count, entries,
                          [&](BYTE* e, size_t i) { PutText(e, 4, 64, d->outTrays[i]); })
             : kFailed;
}

int WINAPI QdcGetDevFinisherInfo(const BYTE* address, DWORD* count, DWORD*, BYTE* entries)
{
    auto d = Device(address, "QdcGetDevFinisherInfo");
    // The bits are the last four bytes of the 140-byte entry, and all before them is zero.
    return d ? ListAnswer(*d, "QdcGetDevFinisherInfo", d->finishers.size(), 140, count, entries,
                          [&](BYTE* e, size_t i) { Put32(e, 136, d->finishers[i]); })
             : kFailed;
}

int WINAPI QdcGetDevMediaPathInfo(const BYTE* address, DWORD*, BYTE* path)
{
    auto d = Device(address, "QdcGetDevMediaPathInfo");
    // Tests whether a code was given, not its value, so a media path of 0 is still answered.
    if (!d || !path || !d->mediaPath) {
        return kFailed;
    }
    std::memset(path, 0, 8);
    Put32(path, 4, static_cast<uint32_t>(*d->mediaPath));
    return 0;
}

// The calls from here on fail without writing to any of their output parameters.
int WINAPI QdcGetDevIpAddress(LPCSTR, DWORD*, LPSTR) { return kFailed; }
int WINAPI QdcGetDevInputTrayInfo(const BYTE*, DWORD*, DWORD*, BYTE*) { return kFailed; }
int WINAPI QdcGetDevStatus(const BYTE*, DWORD*, BYTE*) { return kFailed; }
int WINAPI QdcBeginDevEventNotify(const BYTE*, DWORD*, LPVOID) { return kFailed; }
int WINAPI QdcEndDevEventNotify(const BYTE*, DWORD*, LPVOID) { return kFailed; }
int WINAPI QdcBeginNotifyPrint(const BYTE*, DWORD*, LPVOID) { return kFailed; }
int WINAPI QdcGetDevJobHistoryList(const BYTE*, DWORD*, DWORD*, BYTE*) { return kFailed; }
int WINAPI QdcEndNotifyPrint(const BYTE*, DWORD*, LPVOID) { return kFailed; }
int WINAPI QdcBeginNotifyJobCompletion(const BYTE*, DWORD*, LPVOID) { return kFailed; }
int WINAPI QdcGetReceiveAddress(const BYTE*, DWORD*, LPSTR) { return kFailed; }
int WINAPI QdcEndNotifyJobCompletion(const BYTE*, DWORD*, LPVOID) { return kFailed; }
