#include "common/settings/form_verdicts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/system/scoped_handle.h"
#include "common/system/user_registry.h"

namespace {

constexpr BYTE kMagic[4] = {'F', 'V', 'R', '1'};
constexpr size_t kSizeAt = 4;
constexpr size_t kWrittenAt = 12;
constexpr size_t kChangedAt = 20;
constexpr size_t kVerdictAt = 28;
constexpr size_t kKeptAt = 32;
constexpr size_t kReasonAt = 40;
static_assert(kReasonAt + kFormVerdictReasonBytes == kFormVerdictRecBytes);

constexpr BYTE kTaken = 1;
constexpr BYTE kRefused = 2;
// Two seconds in file-time units (100 ns).
constexpr uint64_t kSettled = 2 * 10000000ull;

void Put64(BYTE* at, uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<BYTE>(v >> (8 * i));
    }
}

uint64_t Get64(const BYTE* at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | at[i];
    }
    return v;
}

uint64_t Time(const FILETIME& t) { return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

uint64_t Size(const ZPLAT_USER_FILE_ID& id) { return static_cast<uint64_t>(id.nFileSizeHigh) << 32 | id.nFileSizeLow; }

// The value that stands for the file.
void ValueName(const ZPLAT_USER_FILE_ID& id, WCHAR (&out)[32])
{
    wsprintfW(out, u"%08X%08X%08X", id.dwVolumeSerialNumber, id.nFileIndexHigh, id.nFileIndexLow);
}

bool OpenStore(LPCWSTR vendor, BOOL create, ScopedKey& key)
{
    if (!vendor || !vendor[0]) {
        return false;
    }
    WCHAR path[MAX_PATH];
    const int n = wnsprintfW(path, MAX_PATH, u"Software\\%s\\OverlayFormChecks", vendor);
    return n > 0 && n + 1 < MAX_PATH && OpenCurrentUserKey(create, path, key.put()) == ERROR_SUCCESS;
}

// The record of the value, when it is one: the right size and magic.
bool ReadRecord(HKEY key, LPCWSTR name, FORMVERDICTREC* rec)
{
    DWORD type = 0;
    DWORD size = sizeof rec->bytes;
    return RegQueryValueExW(key, name, nullptr, &type, rec->bytes, &size) == ERROR_SUCCESS && type == REG_BINARY &&
           size == sizeof rec->bytes && std::memcmp(rec->bytes, kMagic, sizeof kMagic) == 0;
}

// Whether the record stands for the file as it is now.
bool SameFile(const FORMVERDICTREC& rec, const ZPLAT_USER_FILE_ID& id)
{
    return Get64(rec.bytes + kSizeAt) == Size(id) && Get64(rec.bytes + kWrittenAt) == Time(id.ftLastWriteTime) &&
           Get64(rec.bytes + kChangedAt) == Time(id.ftChangeTime);
}

// When more than the limit are kept, deletes the oldest records down to some below it, so that the
// next writes find room without a walk of the store. Values of another kind are left as they are.
void Prune(HKEY key)
{
    constexpr DWORD kRoom = 16;
    WCHAR probe[32];
    DWORD probeChars = static_cast<DWORD>(std::size(probe));
    if (RegEnumValueW(key, kMaxKeptFormVerdicts, probe, &probeChars, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_NO_MORE_ITEMS) {
        return;  // at most the limit of values, records or not
    }
    struct Kept {
        uint64_t at;
        WCHAR name[32];
    };
    std::vector<Kept> kept;
    for (DWORD i = 0;; ++i) {
        Kept k{};
        DWORD chars = static_cast<DWORD>(std::size(k.name));
        FORMVERDICTREC rec{};
        DWORD type = 0;
        DWORD size = sizeof rec.bytes;
        const LONG rc = RegEnumValueW(key, i, k.name, &chars, nullptr, &type, rec.bytes, &size);
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (rc == ERROR_SUCCESS && type == REG_BINARY && size == sizeof rec.bytes &&
            std::memcmp(rec.bytes, kMagic, sizeof kMagic) == 0) {
            k.at = Get64(rec.bytes + kKeptAt);
            kept.push_back(k);
        }
    }
    if (kept.size() <= kMaxKeptFormVerdicts) {
        return;
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.at < b.at; });
    const size_t excess = kept.size() - (kMaxKeptFormVerdicts - kRoom);
    for (size_t i = 0; i < excess; ++i) {
        RegDeleteValueW(key, kept[i].name);
    }
}

}  // namespace

FormVerdict LookUpFormVerdict(LPCWSTR vendor, const ZPLAT_USER_FILE_ID& id, char (&reason)[kFormVerdictReasonBytes])
{
    reason[0] = 0;
    ScopedKey key;
    if (!OpenStore(vendor, FALSE, key)) {
        return FormVerdict::Unknown;
    }
    WCHAR name[32];
    ValueName(id, name);
    FORMVERDICTREC rec{};
    if (!ReadRecord(key.get(), name, &rec) || !SameFile(rec, id)) {
        return FormVerdict::Unknown;
    }
    const BYTE* at = rec.bytes + kVerdictAt;
    const DWORD verdict = static_cast<DWORD>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<DWORD>(at[3]) << 24;
    if (verdict == kTaken) {
        return FormVerdict::Taken;
    }
    if (verdict != kRefused) {
        return FormVerdict::Unknown;
    }
    // Kept text is read back as ASCII and terminated within its field, whatever the store holds.
    size_t n = 0;
    for (; n + 1 < kFormVerdictReasonBytes; ++n) {
        const BYTE c = rec.bytes[kReasonAt + n];
        if (c == 0) {
            break;
        }
        reason[n] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    reason[n] = 0;
    return FormVerdict::Refused;
}

void KeepFormVerdict(LPCWSTR vendor, const ZPLAT_USER_FILE_ID& id, FormVerdict verdict, const char* reason)
{
    if (verdict == FormVerdict::Unknown) {
        return;
    }
    char kept[kFormVerdictReasonBytes];
    if (LookUpFormVerdict(vendor, id, kept) == verdict &&
        (verdict == FormVerdict::Taken || std::strncmp(kept, reason ? reason : "", sizeof kept - 1) == 0)) {
        return;  // kept already
    }
    // A file's times come from a coarse clock: one written again within the same tick as the check
    // could keep its size and times. Only a file at rest for a while is taken to be what they say.
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t changed =
        Time(id.ftChangeTime) > Time(id.ftLastWriteTime) ? Time(id.ftChangeTime) : Time(id.ftLastWriteTime);
    if (Time(now) < changed + kSettled) {
        return;
    }
    ScopedKey key;
    if (!OpenStore(vendor, TRUE, key)) {
        return;
    }
    FORMVERDICTREC rec{};
    std::memcpy(rec.bytes, kMagic, sizeof kMagic);
    Put64(rec.bytes + kSizeAt, Size(id));
    Put64(rec.bytes + kWrittenAt, Time(id.ftLastWriteTime));
    Put64(rec.bytes + kChangedAt, Time(id.ftChangeTime));
    rec.bytes[kVerdictAt] = verdict == FormVerdict::Taken ? kTaken : kRefused;
    Put64(rec.bytes + kKeptAt, Time(now));
    if (verdict == FormVerdict::Refused && reason) {
        const size_t n = strnlen(reason, kFormVerdictReasonBytes - 1);
        std::memcpy(rec.bytes + kReasonAt, reason, n);
    }
    WCHAR name[32];
    ValueName(id, name);
    if (RegSetValueExW(key.get(), name, 0, REG_BINARY, rec.bytes, sizeof rec.bytes) == ERROR_SUCCESS) {
        Prune(key.get());
    }
}
