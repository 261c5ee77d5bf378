// The registry: keys and values as rows of the state's database.
//
// A key row knows its parent and its owner: no owner for HKEY_LOCAL_MACHINE and its keys
// (everyone reads, administrators write), the user's SID for the keys of a user's hive
// (HKEY_USERS\<sid>: that user and administrators). The core functions here work without rights
// checks for the spooler, which acts as the system; the Reg* calls check the caller's rights.
#include <algorithm>
#include <mutex>

#include "platctl/store_control.h"
#include "store/store.h"

namespace zstore {
namespace {

// RegSetValueExW checks this limit; SetValue itself takes a size as given, so a caller that skips
// the Reg* call must keep to it.
constexpr size_t kMaxValueBytes = ZPLAT_MAX_VALUE_BYTES;
constexpr uintptr_t kKeyHandleBase = 0x7B00000000ull;

// The access bits that need the write right on a key. Generic bits are not among them, so a mask
// has to pass through MapGeneric before it is tested against this one.
constexpr REGSAM kWriteBits = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// What an open handle stands for: a row id and the access granted when it was opened. The row can
// be deleted while the handle lives on, which is why Resolve looks it up again on each use.
struct KeyHandle {
    int64_t id;
    REGSAM access;
};

struct KeyTable {
    std::mutex lock;
    zplat::HandleMap<HKEY, KeyHandle> keys{kKeyHandleBase};
};

// ZPlat_FailNextRegistryWrite: the value whose next RegSetValueExW fails, and with what.
std::mutex g_failLock;
// Guarded by g_failLock, as is g_failError. The name is compared exactly, not by its folded form
// as stored value names are.
std::u16string g_failName;
// ERROR_SUCCESS means that no failure is set.
LONG g_failError = ERROR_SUCCESS;

// The failure set for a write of `name`, taken (once); ERROR_SUCCESS when none is set.
LONG TakeWriteFailure(LPCWSTR name)
{
    std::lock_guard<std::mutex> g(g_failLock);
    // A write of some other value leaves the failure set for the one it was meant for; a null name
    // never matches.
    if (g_failError == ERROR_SUCCESS || !name || g_failName != std::u16string(name)) {
        return ERROR_SUCCESS;
    }
    const LONG err = g_failError;
    g_failError = ERROR_SUCCESS;
    g_failName.clear();
    return err;
}

KeyTable& Keys()
{
    // Allocated once and never deleted, so handles can still be used while other static objects
    // are being destroyed at exit.
    static KeyTable* t = new KeyTable;
    return *t;
}

HKEY NewKeyHandle(int64_t id, REGSAM access)
{
    KeyTable& t = Keys();
    std::lock_guard<std::mutex> g(t.lock);
    return t.keys.Add(KeyHandle{id, access});
}

// For a predefined handle access is 0 and has no meaning: Need works out the rights afresh. For an
// opened handle it is what Grant returned.
struct Resolved {
    int64_t id;
    bool predefined;
    REGSAM access;
};

// Turns a handle into a row id, leaving through Fail when the handle is unknown or its key is
// gone. It checks no rights; callers follow with Need, Grant or RightsOn.
Resolved Resolve(HKEY h)
{
    if (h == HKEY_LOCAL_MACHINE) {
        return {kMachineRoot, true, 0};
    }
    if (h == HKEY_USERS) {
        return {kUsersRoot, true, 0};
    }
    // The hive is that of CurrentUser(), while the rights checks ask EffectiveUser(), so the two
    // can be about different users.
    if (h == HKEY_CURRENT_USER) {
        return {UserHive(CurrentUser().sid), true, 0};
    }
    KeyHandle k{};
    {
        KeyTable& t = Keys();
        std::lock_guard<std::mutex> g(t.lock);
        KeyHandle* found = t.keys.Find(h);
        if (!found) {
            Fail(ERROR_INVALID_HANDLE);
        }
        // Copied while the lock is held: found points into the table, and another thread may close
        // the handle as soon as the lock is released. The database query below then runs without
        // the lock.
        k = *found;
    }
    // Deleting a key leaves its handles in the table; they answer ERROR_KEY_DELETED from then on
    // until closed.
    if (!KeyExists(k.id)) {
        Fail(ERROR_KEY_DELETED);
    }
    return {k.id, false, k.access};
}

struct Rights {
    bool read;
    bool write;
};

// Reads the owner from the key's own row and never walks up to its parents. That is enough because
// CreateKey copies the owner into each key it adds.
Rights RightsOn(int64_t id, const User& u)
{
    // The row of HKEY_USERS has no owner, so without this case the rule below would let
    // administrators write to it. Nobody may: hives are made by UserHive.
    if (id == kUsersRoot) {
        return {true, false};
    }
    Stmt s("SELECT owner FROM reg_keys WHERE id = ?");
    s.Bind(1, id);
    if (!s.Row()) {
        Fail(ERROR_KEY_DELETED);
    }
    if (s.IsNull(0)) {
        return {true, u.admin};
    }
    bool mine = u.admin || s.Text(0) == u.sid;
    return {mine, mine};
}

// Replaces generic bits with the registry's own. The two WOW64 bits are dropped, since there is
// one set of keys for both views: GENERIC_READ | KEY_WOW64_64KEY becomes KEY_READ. MAXIMUM_ALLOWED
// passes through for Grant to handle.
REGSAM MapGeneric(REGSAM sam)
{
    REGSAM out =
        sam & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if (sam & (GENERIC_READ | GENERIC_EXECUTE)) {
        out |= KEY_READ;
    }
    if (sam & GENERIC_WRITE) {
        out |= KEY_WRITE;
    }
    if (sam & GENERIC_ALL) {
        out |= KEY_ALL_ACCESS;
    }
    return out;
}

// The access a user gets on a key for what was asked; ERROR_ACCESS_DENIED when refused.
REGSAM Grant(int64_t id, REGSAM asked, const User& u)
{
    Rights r = RightsOn(id, u);
    REGSAM sam = MapGeneric(asked);
    // With MAXIMUM_ALLOWED the other bits asked for are ignored and the answer follows from the
    // rights alone. On a machine key an ordinary user gets KEY_READ, an administrator KEY_READ |
    // KEY_WRITE | DELETE.
    if (sam & MAXIMUM_ALLOWED) {
        sam = (r.read ? KEY_READ : 0) | (r.write ? KEY_WRITE | DELETE : 0);
        if (!sam) {
            Fail(ERROR_ACCESS_DENIED);
        }
        return sam;
    }
    // A request is granted whole or refused, never cut down. The read right is needed even when
    // only write bits are asked for.
    if (!r.read || ((sam & kWriteBits) && !r.write)) {
        Fail(ERROR_ACCESS_DENIED);
    }
    return sam;
}

// Checks that the handle allows one operation.
void Need(const Resolved& r, REGSAM bit)
{
    // A predefined handle was never opened, so its rights are those of the effective user at this
    // moment. An opened handle keeps the access it was granted, even if the effective user changes
    // later. Callers pass a single bit; with several, one match would be enough for an opened
    // handle.
    if (r.predefined) {
        Rights rights = RightsOn(r.id, EffectiveUser());
        if ((bit & kWriteBits) ? !rights.write : !rights.read) {
            Fail(ERROR_ACCESS_DENIED);
        }
    } else if (!(r.access & bit)) {
        Fail(ERROR_ACCESS_DENIED);
    }
}

// Looks up by the folded name, so spellings that Fold maps to the same text find the same key.
std::optional<int64_t> FindChild(int64_t parent, const std::u16string& name)
{
    Stmt s("SELECT id FROM reg_keys WHERE parent = ? AND fold = ?");
    s.Bind(1, parent).Bind(2, Fold(name));
    return s.Row() ? std::optional<int64_t>(s.Int(0)) : std::nullopt;
}

// Marks this one key as written, not its ancestors. Called when a value is set or deleted and when
// a direct subkey is added or removed.
void Touch(int64_t id)
{
    Stmt s("UPDATE reg_keys SET written = ? WHERE id = ?");
    s.Bind(1, NowFileTime()).Bind(2, id).Run();
}

std::u16string ValueName(LPCWSTR name)
{
    // The limit passed is one above the maximum, so that a name that is too long shows up as such
    // in the size check instead of passing as a shortened one.
    std::u16string n = WideArg(name, ZREG_MAX_VALUE_NAME + 1);
    if (n.size() > ZREG_MAX_VALUE_NAME || !IsValidUtf16(n)) {
        Fail(ERROR_INVALID_PARAMETER);
    }
    return n;
}

LONG Result(DWORD err) { return static_cast<LONG>(err); }

// For the Reg*Enum calls: steps s, which selects one of a key's subkeys or values by the key
// (parameter 1) and the index (parameter 2), to that row; Fail(ERROR_NO_MORE_ITEMS) past the last.
void StepToIndex(Stmt& s, int64_t key, DWORD index)
{
    // The statement is left standing on the row for the caller to read. Each call counts from the
    // first row again, so a row added or removed between two calls can shift the index of those
    // after it.
    s.Bind(1, key).Bind(2, index);
    if (!s.Row()) {
        Fail(ERROR_NO_MORE_ITEMS);
    }
}

// Copies a name and its terminator into a caller's buffer of *pcch characters and sets *pcch to
// the name's length; ERROR_MORE_DATA when it does not fit.
LONG CopyName(const std::u16string& name, LPWSTR out, LPDWORD pcch)
{
    // The terminator counts towards the space needed but not towards the length returned: "Port"
    // needs *pcch of at least 5 and sets it to 4. When the name does not fit, neither the buffer
    // nor *pcch is changed.
    if (*pcch < name.size() + 1) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *pcch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

}  // namespace

// Relative to kMachineRoot and without a leading backslash, which SplitKeyPath would refuse.
const char16_t kPrintersKeyPath[] = u"System\\CurrentControlSet\\Control\\Print\\Printers";
const char16_t kMonitorsKeyPath[] = u"System\\CurrentControlSet\\Control\\Print\\Monitors";

// Inserts the two roots under fixed ids, which Resolve relies on, with parent 0. That parent is
// what marks a root: RegDeleteKeyW refuses to delete such a key.
void SeedRegistry()
{
    Stmt s("INSERT INTO reg_keys(id, parent, name, fold, owner, written) VALUES(?, 0, ?, ?, NULL, ?)");
    s.Bind(1, kMachineRoot).Bind(2, std::u16string(u"HKEY_LOCAL_MACHINE")).Bind(3, Fold(u"HKEY_LOCAL_MACHINE"));
    s.Bind(4, NowFileTime()).Run();
    Stmt u("INSERT INTO reg_keys(id, parent, name, fold, owner, written) VALUES(?, 0, ?, ?, NULL, ?)");
    u.Bind(1, kUsersRoot).Bind(2, std::u16string(u"HKEY_USERS")).Bind(3, Fold(u"HKEY_USERS"));
    u.Bind(4, NowFileTime()).Run();
    // The keys made on the way take over the root's missing owner, which makes them machine keys.
    CreateKey(kMachineRoot, SplitKeyPath(kPrintersKeyPath));
    CreateKey(kMachineRoot, SplitKeyPath(kMonitorsKeyPath));
}

// An empty path gives no parts, which FindKey and CreateKey take to mean the base key itself. One
// trailing backslash is accepted: "A\B\" gives A and B, because start then equals the path's size
// and the loop ends. "\A" and "A\\B" fail with ERROR_BAD_PATHNAME.
std::vector<std::u16string> SplitKeyPath(const std::u16string& path)
{
    std::vector<std::u16string> parts;
    if (path.empty()) {
        return parts;
    }
    if (path[0] == u'\\' || !IsValidUtf16(path)) {
        Fail(path[0] == u'\\' ? ERROR_BAD_PATHNAME : ERROR_INVALID_PARAMETER);
    }
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos) {
            end = path.size();
        }
        // Two backslashes in a row leave an empty part between them.
        if (end == start) {
            Fail(ERROR_BAD_PATHNAME);
        }
        if (end - start > ZREG_MAX_KEY_NAME) {
            Fail(ERROR_INVALID_PARAMETER);
        }
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// With an empty path the base id comes back without a check that its row exists.
std::optional<int64_t> FindKey(int64_t base, const std::vector<std::u16string>& path)
{
    int64_t id = base;
    for (const auto& part : path) {
        auto child = FindChild(id, part);
        if (!child) {
            return std::nullopt;
        }
        id = *child;
    }
    return id;
}

// Creates the missing keys of a path and returns the id of the last one, whether found or made.
// Once one part is missing all later ones are too, so *created tells whether the last key is new.
// No rights are checked here.
int64_t CreateKey(int64_t base, const std::vector<std::u16string>& path, bool* created)
{
    int64_t id = base;
    bool made = false;
    for (const auto& part : path) {
        auto child = FindChild(id, part);
        if (child) {
            id = *child;
            made = false;
            continue;
        }
        std::optional<std::u16string> owner;
        // A key directly under HKEY_USERS is a hive and its name is the user's SID, so the name
        // becomes the owner. Keys further down copy it from their parent.
        if (id == kUsersRoot) {
            owner = part;
        } else {
            Stmt o("SELECT owner FROM reg_keys WHERE id = ?");
            o.Bind(1, id);
            if (o.Row() && !o.IsNull(0)) {
                owner = o.Text(0);
            }
        }
        Stmt s("INSERT INTO reg_keys(parent, name, fold, owner, written) VALUES(?, ?, ?, ?, ?)");
        s.Bind(1, id).Bind(2, part).Bind(3, Fold(part));
        if (owner) {
            s.Bind(4, *owner);
        } else {
            s.BindNull(4);
        }
        s.Bind(5, NowFileTime()).Run();
        // id still names the parent here, so this has to come before id moves on to the new row.
        Touch(id);
        id = LastInsertId();
        made = true;
    }
    if (created) {
        *created = made;
    }
    return id;
}

bool KeyExists(int64_t id)
{
    Stmt s("SELECT 1 FROM reg_keys WHERE id = ?");
    s.Bind(1, id);
    return s.Row();
}

// Subkeys, values and open handles refer to the key by id, so they all stay with it under the new
// name. The parent's written time is left alone.
void RenameKey(int64_t id, const std::u16string& newName)
{
    Stmt s("UPDATE reg_keys SET name = ?, fold = ?, written = ? WHERE id = ?");
    s.Bind(1, newName).Bind(2, Fold(newName)).Bind(3, NowFileTime()).Bind(4, id).Run();
}

void DeleteKeyTree(int64_t id)
{
    // The list grows while it is walked, level by level: key 5 with subkeys 7 and 9, and 12 under
    // 7, gives 5, 7, 9, 12. The loop goes by index because push_back may move the elements.
    std::vector<int64_t> order{id};
    for (size_t i = 0; i < order.size(); ++i) {
        Stmt s("SELECT id FROM reg_keys WHERE parent = ?");
        s.Bind(1, order[i]);
        while (s.Row()) {
            order.push_back(s.Int(0));
        }
    }
    // Deleting starts only when all ids are known. The parent of the top key is not touched;
    // RegDeleteKeyW does that itself.
    for (int64_t k : order) {
        Stmt v("DELETE FROM reg_values WHERE key = ?");
        v.Bind(1, k).Run();
        Stmt d("DELETE FROM reg_keys WHERE id = ?");
        d.Bind(1, k).Run();
    }
}

// The name in the result is the stored spelling, which may differ in case from the one asked for.
std::optional<RegValue> GetValue(int64_t key, const std::u16string& name)
{
    Stmt s("SELECT name, type, data FROM reg_values WHERE key = ? AND fold = ?");
    s.Bind(1, key).Bind(2, Fold(name));
    if (!s.Row()) {
        return std::nullopt;
    }
    return RegValue{s.Text(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)};
}

void SetValue(int64_t key, const std::u16string& name, DWORD type, const void* data, size_t size)
{
    // An existing value keeps its place in the enumeration (and the case of its name).
    Stmt s("INSERT INTO reg_values(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?) "
           "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    s.Bind(1, key).Bind(2, name).Bind(3, Fold(name)).Bind(4, type).BindBlob(5, data, size).Run();
    Touch(key);
}

bool DeleteValue(int64_t key, const std::u16string& name)
{
    // Looking first lets a missing value be reported as false and keeps the key's written time
    // unchanged in that case.
    if (!GetValue(key, name)) {
        return false;
    }
    Stmt s("DELETE FROM reg_values WHERE key = ? AND fold = ?");
    s.Bind(1, key).Bind(2, Fold(name)).Run();
    Touch(key);
    return true;
}

std::vector<RegValue> ListValues(int64_t key)
{
    std::vector<RegValue> out;
    // The same order as in RegEnumValueW, so a value's position here is its index there.
    Stmt s("SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY id");
    s.Bind(1, key);
    while (s.Row()) {
        out.push_back(RegValue{s.Text(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)});
    }
    return out;
}

// Creates the hive when the user has none yet, so even a call that only reads through
// HKEY_CURRENT_USER can add a row.
int64_t UserHive(const std::u16string& sid)
{
    if (auto id = FindChild(kUsersRoot, sid)) {
        return *id;
    }
    return CreateKey(kUsersRoot, {sid});
}

// After this, handles opened earlier fail with ERROR_INVALID_HANDLE, while the predefined ones go
// on working. The table's lock is released before the calls that follow.
void ForgetHandles()
{
    {
        KeyTable& t = Keys();
        std::lock_guard<std::mutex> g(t.lock);
        t.keys.Clear();
    }
    ForgetPrinterHandles();
    ResetImpersonation();
}

}  // namespace zstore

using namespace zstore;

// Rights are checked on the key that is opened, not on the keys along the path, nor is the access
// of hKey itself looked at.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    HKEY out = nullptr;
    DWORD err = RunAnswer(false, [&] {
        Resolved base = Resolve(hKey);
        auto id = FindKey(base.id, SplitKeyPath(WideArg(lpSubKey)));
        if (!id) {
            return static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
        }
        // Grant is evaluated before NewKeyHandle is entered, so a refusal leaves no handle behind
        // in the table.
        out = NewKeyHandle(*id, Grant(*id, samDesired, EffectiveUser()));
        return static_cast<DWORD>(ERROR_SUCCESS);
    });
    *phkResult = out;
    return Result(err);
}

LONG RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    if (!phkResult) {
        return ERROR_INVALID_PARAMETER;
    }
    // The caller gets hKey itself, unchecked, and not a second handle: closing the result closes
    // hKey.
    if (!lpSubKey || !*lpSubKey) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!phkResult || !lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    // Options other than REG_OPTION_VOLATILE are refused.
    if (dwOptions & ~static_cast<DWORD>(REG_OPTION_VOLATILE)) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY out = nullptr;
    bool created = false;
    DWORD err = Run(true, [&] {
        Resolved base = Resolve(hKey);
        std::vector<std::u16string> path = SplitKeyPath(WideArg(lpSubKey));
        // The deepest existing key of the path is where the new keys hang.
        int64_t id = base.id;
        // Ends as the number of parts that exist. For A\B\C with only A present, depth is 1, id is
        // A's, and B and C are created below it. When all exist, depth equals the path's size and
        // nothing is created.
        size_t depth = 0;
        for (; depth < path.size(); ++depth) {
            auto child = FindChild(id, path[depth]);
            if (!child) {
                break;
            }
            id = *child;
        }
        User user = EffectiveUser();
        if (depth < path.size()) {
            // The access of hKey counts only when the first new key hangs directly on it. Further
            // down, the user's rights on the deepest existing key decide.
            if (depth == 0 && !base.predefined && !(base.access & KEY_CREATE_SUB_KEY)) {
                Fail(ERROR_ACCESS_DENIED);
            }
            // This also stops callers from making hives, since RightsOn gives nobody the write
            // right on HKEY_USERS.
            if (!RightsOn(id, user).write) {
                Fail(ERROR_ACCESS_DENIED);
            }
            id = CreateKey(id, std::vector<std::u16string>(path.begin() + static_cast<ptrdiff_t>(depth), path.end()));
            created = true;
        }
        // Grant cannot refuse a key that was just created: it has the owner of the key it hangs
        // on, where the user has the write right and with it the read right. A key that already
        // existed may still be refused.
        out = NewKeyHandle(id, Grant(id, samDesired, user));
    });
    if (err == ERROR_SUCCESS) {
        *phkResult = out;
        if (lpdwDisposition) {
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        }
    }
    return Result(err);
}

LONG RegCloseKey(HKEY hKey)
{
    // Predefined handles have no entry in the table, so closing one succeeds and changes nothing.
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_USERS || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT) {
        return ERROR_SUCCESS;
    }
    KeyTable& t = Keys();
    std::lock_guard<std::mutex> g(t.lock);
    return t.keys.Erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData)
{
    // Data without a size pointer is refused because the buffer's capacity would be unknown. The
    // reverse is allowed: with lpData null the call reports the type and size and succeeds.
    if (lpReserved || (lpData && !lpcbData)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::optional<RegValue> v;
    DWORD err = RunAnswer(false, [&] {
        Resolved r = Resolve(hKey);
        Need(r, KEY_QUERY_VALUE);
        v = GetValue(r.id, ValueName(lpValueName));
        return static_cast<DWORD>(v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    });
    if (err != ERROR_SUCCESS) {
        return Result(err);
    }
    if (lpType) {
        *lpType = v->type;
    }
    DWORD size = static_cast<DWORD>(v->data.size());
    // A 12-byte value and an 8-byte buffer give ERROR_MORE_DATA with *lpcbData set to 12 and no
    // data copied; *lpType is already set by then.
    if (lpData && *lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    // An empty value is skipped because the vector's data() may be null, which memcpy must not be
    // given.
    if (lpData && size) {
        std::memcpy(lpData, v->data.data(), size);
    }
    if (lpcbData) {
        *lpcbData = size;
    }
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // A null lpData with cbData 0 passes and stores an empty value.
    if (!lpData && cbData) {
        return ERROR_NOACCESS;
    }
    if (cbData > kMaxValueBytes) {
        return ERROR_INVALID_PARAMETER;
    }
    // Taken before the handle and the rights are looked at, so the failure is used up even by a
    // write that would have been refused anyway.
    if (const LONG injected = TakeWriteFailure(lpValueName)) {
        return injected;
    }
    return Result(Run(true, [&] {
        Resolved r = Resolve(hKey);
        Need(r, KEY_SET_VALUE);
        SetValue(r.id, ValueName(lpValueName), dwType, lpData, cbData);
    }));
}

void ZPlat_FailNextRegistryWrite(LPCWSTR valueName, LONG error)
{
    std::lock_guard<std::mutex> g(g_failLock);
    // Each call replaces the failure set before it. A null name, or ERROR_SUCCESS as the error,
    // clears it.
    g_failName = valueName ? std::u16string(valueName) : std::u16string();
    g_failError = valueName ? error : ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return Result(Run(true, [&] {
        Resolved r = Resolve(hKey);
        Need(r, KEY_SET_VALUE);
        // The missing value is reported through Fail because this function has no result of its
        // own to return to Run.
        if (!DeleteValue(r.id, ValueName(lpValueName))) {
            Fail(ERROR_FILE_NOT_FOUND);
        }
    }));
}

// Decided by the user's rights on the key to be deleted, not by the access hKey was opened with.
// An empty lpSubKey names the key of hKey itself.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    return Result(Run(true, [&] {
        Resolved base = Resolve(hKey);
        auto id = FindKey(base.id, SplitKeyPath(WideArg(lpSubKey)));
        if (!id) {
            Fail(ERROR_FILE_NOT_FOUND);
        }
        Stmt p("SELECT parent FROM reg_keys WHERE id = ?");
        p.Bind(1, *id);
        if (!p.Row() || p.Int(0) == 0 || p.Int(0) == kUsersRoot) {
            Fail(ERROR_ACCESS_DENIED);  // a root or a user's hive
        }
        // A key that has subkeys is refused, so DeleteKeyTree below removes just this key and its
        // values.
        Stmt c("SELECT 1 FROM reg_keys WHERE parent = ? LIMIT 1");
        c.Bind(1, *id);
        if (c.Row() || !RightsOn(*id, EffectiveUser()).write) {
            Fail(ERROR_ACCESS_DENIED);
        }
        // Read from the row p still stands on, before that row is deleted.
        int64_t parent = p.Int(0);
        DeleteKeyTree(*id);
        Touch(parent);
    }));
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (!lpName || !lpcchName || lpReserved) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string name;
    int64_t written = 0;
    DWORD err = Run(false, [&] {
        Resolved r = Resolve(hKey);
        Need(r, KEY_ENUMERATE_SUB_KEYS);
        // Subkeys are numbered by folded name, not by age, so a new key can land in the middle and
        // move the later ones up by one.
        Stmt s("SELECT name, written FROM reg_keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
        StepToIndex(s, r.id, dwIndex);
        s.Columns(name, written);
    });
    if (err != ERROR_SUCCESS) {
        return Result(err);
    }
    // Returns before the class and time outputs are written, so a name buffer that is too small
    // leaves them as they were.
    if (LONG rc = CopyName(name, lpName, lpcchName); rc != ERROR_SUCCESS) {
        return rc;
    }
    // Keys have no class here, so the caller gets an empty string of length 0.
    if (lpClass && lpcchClass && *lpcchClass) {
        lpClass[0] = 0;
    }
    if (lpcchClass) {
        *lpcchClass = 0;
    }
    if (lpftLastWriteTime) {
        // The 64-bit time is split in two: 0x0123456789ABCDEF gives low 0x89ABCDEF and high
        // 0x01234567.
        lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(written);
        lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(written) >> 32);
    }
    return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) {
        return ERROR_INVALID_PARAMETER;
    }
    RegValue v;
    DWORD err = Run(false, [&] {
        Resolved r = Resolve(hKey);
        Need(r, KEY_QUERY_VALUE);
        // Values are numbered in the order they were first set. Setting one again keeps its row
        // and so its index.
        Stmt s("SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
        StepToIndex(s, r.id, dwIndex);
        v = RegValue{s.Text(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)};
    });
    if (err != ERROR_SUCCESS) {
        return Result(err);
    }
    if (LONG rc = CopyName(v.name, lpValueName, lpcchValueName); rc != ERROR_SUCCESS) {
        return rc;
    }
    if (lpType) {
        *lpType = v.type;
    }
    DWORD size = static_cast<DWORD>(v.data.size());
    // By now the name and type are written and *lpcchValueName holds the name's length. A caller
    // that retries with a larger data buffer must set it back to the capacity: after "Port" it is
    // 4, and CopyName needs 5.
    if (lpData && *lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData && size) {
        std::memcpy(lpData, v.data.data(), size);
    }
    if (lpcbData) {
        *lpcbData = size;
    }
    return ERROR_SUCCESS;
}
