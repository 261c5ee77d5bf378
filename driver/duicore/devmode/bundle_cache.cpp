#include "duicore/devmode/bundle_cache.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "common/system/printer_info.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/startup/uicore_startup.h"

namespace {

constexpr size_t kEntries = 4;
constexpr char16_t kSeparator = 0;  // between the names of the key: none of them holds a NUL

// The printer's change identifier; false when it cannot be read.
bool ReadChangeId(HANDLE printer, DWORD* id)
{
    WCHAR name[] = u"ChangeID";
    DWORD type = 0;
    DWORD needed = 0;
    return GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(id), sizeof *id, &needed) == ERROR_SUCCESS &&
           type == REG_DWORD && needed == sizeof *id;
}

// The name of the printer the handle is open on (PRINTER_INFO_1 pName, whole); false when it
// cannot be read.
bool AppendHandlePrinter(HANDLE printer, std::u16string& out)
{
    bool found = false;
    UseSpoolerRecord([&](BYTE* buf, DWORD n, DWORD* need) { return GetPrinterW(printer, 1, buf, n, need); },
                     [&](const BYTE* rec) {
                         const auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(rec);
                         if (info->pName) {
                             out += info->pName;
                             found = true;
                         }
                     });
    return found;
}

// The SID of the user the thread impersonates, as bytes; nothing when it impersonates nobody (the
// store's current user then applies, and that is part of the store).
void AppendImpersonatedUser(std::u16string& out)
{
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        return;
    }
    alignas(TOKEN_USER) BYTE info[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, info, sizeof info, &size)) {
        const PSID sid = reinterpret_cast<const TOKEN_USER*>(info)->User.Sid;
        const DWORD length = GetLengthSid(sid);
        out += u'U';
        for (DWORD i = 0; i < length; ++i) {
            out += static_cast<char16_t>(0x100 | static_cast<const BYTE*>(sid)[i]);
        }
    } else {
        out += u'?';  // impersonating, the user unknown: a key of its own
    }
    CloseHandle(token);
}

struct Entry {
    BundleKey key;
    std::unique_ptr<SELFDMODE> bundle;
    uint64_t used = 0;
};

std::mutex g_lock;
Entry g_entries[kEntries];
uint64_t g_clock = 0;

}  // namespace

bool BundleKey::Make(HANDLE printer, LPCWSTR printerName, const DEVMODEW* in)
{
    names_.clear();
    input_.clear();
    if (!printer || !printerName) {
        return false;
    }
    if (in) {
        // Only this driver's own DEVMODE: its size is known (checked before anything past the
        // public part is read), so it can be compared whole.
        if (!UdcIsValidDocDMode(in)) {
            return false;
        }
        input_.assign(reinterpret_cast<const char*>(in), kDocDModeSize);
    }
    // The identifier first: a change made while the bundle is built moves it past what it is now,
    // so the entry is never taken for the state after that change.
    if (!ReadChangeId(printer, &changeId_) || !AppendHandlePrinter(printer, names_)) {
        return false;
    }
    names_ += kSeparator;
    names_ += printerName;
    names_ += kSeparator;
    AppendImpersonatedUser(names_);
    names_ += kSeparator;
    WCHAR host[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(nullptr, host, MAX_PATH);
    names_.append(host, n < MAX_PATH ? n : MAX_PATH);
    return true;
}

bool FindCachedBundle(const BundleKey& key, SELFDMODE* out)
{
    std::lock_guard<std::mutex> g(g_lock);
    for (Entry& e : g_entries) {
        if (e.bundle && e.key == key) {
            e.used = ++g_clock;
            std::memcpy(out, e.bundle.get(), sizeof *out);
            return true;
        }
    }
    return false;
}

void KeepBundle(const BundleKey& key, const SELFDMODE& bundle)
{
    SetUiCoreDetachCleanup(ClearBundleCache);  // what is kept goes at detach
    std::lock_guard<std::mutex> g(g_lock);
    // The entry of the same key (another thread built it meanwhile), else an empty one, else the
    // least recently used.
    Entry* slot = nullptr;
    for (Entry& e : g_entries) {
        if (e.bundle && e.key == key) {
            slot = &e;
            break;
        }
        if (!slot || (slot->bundle && (!e.bundle || e.used < slot->used))) {
            slot = &e;
        }
    }
    if (!slot->bundle) {
        slot->bundle.reset(new (std::nothrow) SELFDMODE);
        if (!slot->bundle) {
            return;
        }
    }
    std::memcpy(slot->bundle.get(), &bundle, sizeof bundle);
    slot->key = key;
    slot->used = ++g_clock;
}

void ClearBundleCache()
{
    std::lock_guard<std::mutex> g(g_lock);
    for (Entry& e : g_entries) {
        e.bundle.reset();
        e.key = BundleKey();
        e.used = 0;
    }
}
