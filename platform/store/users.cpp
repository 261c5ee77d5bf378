// Users, SIDs, access tokens and impersonation.
//
// The users of a state are rows of its database, each with a SID of this machine
// ("S-1-5-21-<machine>-<rid>") and an administrator flag; one of them is the state's current
// user, the user every process of the state runs as. A thread impersonates another user through
// a token; its rights and its user name are then that user's.
//
// ConvertSidToStringSidW, ConvertStringSidToSidW and LookupAccountNameW are also exports of the
// system library "advapi32.dll" (LoadLibraryW by name or from the system directory).
#include <atomic>

#include <random>
#include <pwd.h>
#include <unistd.h>

#include "store/store.h"

namespace zstore {
namespace {

constexpr char16_t kForbiddenNameChars[] = u"\"/\\[]:;|=,+*?<>@";
// Counted in UTF-16 units without a terminator; a name of exactly 20 is accepted.
constexpr size_t kMaxUserName = 20;
constexpr int64_t kFirstRid = 1001;

// The impersonation of this thread, valid while the connection it was made under is open.
struct Impersonation {
    std::u16string sid;  // empty: none
    // Compared with g_generation, which starts at 1, so a default record with 0 does not count as
    // current.
    uint64_t generation = 0;
};
thread_local Impersonation t_impersonation;
// Raising this number makes the records of all threads stale at once, which is needed because one
// thread cannot clear the thread_local record of another.
std::atomic<uint64_t> g_generation{1};

// A token holds only the SID, not the user's row. Name and administrator flag are looked up by SID
// when needed, so a token opened earlier does not preserve old values of them.
struct TokenObject : zplat::KObject {
    TokenObject() : KObject(Type::Other) {}
    std::u16string sid;  // empty: a token that stands for "not impersonating"
};

std::shared_ptr<TokenObject> TokenFromHandle(HANDLE h)
{
    auto obj = zplat::LookupHandle(h, zplat::KObject::Type::Other);
    // Type::Other does not identify a token by itself, so the cast tells tokens from other objects
    // of that type. It also gives null when the lookup found nothing, and both cases end as
    // ERROR_INVALID_HANDLE.
    auto token = std::dynamic_pointer_cast<TokenObject>(obj);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return token;
}

// Each call makes a separate object and handle, even for the same SID, and the receiver has to
// close it. An empty SID is allowed and means "not impersonating".
HANDLE NewToken(const std::u16string& sid)
{
    auto t = std::make_shared<TokenObject>();
    t->sid = sid;
    return zplat::InsertHandle(t);
}

bool IsValidUserName(const std::u16string& name)
{
    if (name.empty() || name.size() > kMaxUserName || !IsValidUtf16(name)) {
        return false;
    }
    for (char16_t c : name) {
        // Control characters, including a null inside the string, fail the first test, so the list
        // of forbidden characters need not contain them.
        if (c < 0x20 || std::u16string_view(kForbiddenNameChars).find(c) != std::u16string_view::npos) {
            return false;
        }
    }
    // At least one character must be something other than a space or a dot: "a.b" passes, "..."
    // does not.
    return name.find_first_not_of(u" .") != std::u16string::npos;
}

// A missing key and an empty value look the same to the caller. PutUser uses this to start at
// kFirstRid when no next_rid is stored.
std::u16string MetaText(const char16_t* key)
{
    Stmt s("SELECT value FROM meta WHERE key = ?");
    s.Bind(1, std::u16string(key));
    return s.Row() ? s.Text(0) : std::u16string();
}

void SetMeta(const char16_t* key, const std::u16string& value)
{
    Stmt s("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.Bind(1, std::u16string(key)).Bind(2, value).Run();
}

std::u16string Dec(uint64_t v) { return zplat::Utf8ToUtf16(std::to_string(v)); }

// The columns must be selected in the order name, sid, admin; every query that ends here keeps to
// it.
User ReadUser(Stmt& s) { return User{s.Text(0), s.Text(1), s.Int(2) != 0}; }

// Adds a user (or changes the administrator flag of an existing one); returns the user.
User PutUser(const std::u16string& name, bool admin)
{
    // The search ignores case, so adding a known name in another spelling only changes its flag.
    // The stored spelling and the SID stay as they were.
    if (auto u = FindUserByName(name)) {
        Stmt s("UPDATE users SET admin = ? WHERE sid = ?");
        s.Bind(1, admin ? 1 : 0).Bind(2, u->sid).Run();
        u->admin = admin;
        return *u;
    }
    // The counter, not the existing rows, decides the next number. With next_rid at 1001 the new
    // SID ends in "-1001" and 1002 is stored, so the number is not handed out a second time.
    std::u16string next = MetaText(u"next_rid");
    int64_t rid = next.empty() ? kFirstRid : std::stoll(zplat::Utf16ToUtf8(next));
    std::u16string sid = MetaText(u"machine_sid") + u"-" + Dec(static_cast<uint64_t>(rid));
    SetMeta(u"next_rid", Dec(static_cast<uint64_t>(rid + 1)));
    Stmt s("INSERT INTO users(sid, name, fold, admin) VALUES(?, ?, ?, ?)");
    // The folded name is stored beside the real one because FindUserByName compares only that
    // column.
    s.Bind(1, sid).Bind(2, name).Bind(3, Fold(name)).Bind(4, admin ? 1 : 0).Run();
    UserHive(sid);
    return User{name, sid, admin};
}

std::u16string LoginName()
{
    struct passwd* pw = getpwuid(getuid());
    std::u16string name = pw && pw->pw_name ? zplat::Utf8ToUtf16(pw->pw_name) : u"";
    // A login name that breaks the rules for user names, or an account without a passwd entry,
    // gives "user", so SeedUsers has a valid name to add.
    return IsValidUserName(name) ? name : u"user";
}

// SID text -> bytes; empty when it is not a SID.
std::string SidBytes(const std::u16string& text)
{
    std::string s = zplat::Utf16ToUtf8(text);
    if (s.size() < 4 || (s[0] != 'S' && s[0] != 's') || s[1] != '-') {
        return {};
    }
    std::vector<uint64_t> parts;
    size_t i = 2;
    // The bound is <= so that a trailing dash is noticed: in "S-1-5-18-" the last round starts at
    // the end of the text, finds an empty part and rejects it.
    while (i <= s.size()) {
        size_t j = s.find('-', i);
        std::string part = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (part.empty() || part.size() > 20) {
            return {};
        }
        uint64_t v = 0;
        // More than two characters are required, so a bare "0x" goes to the decimal branch and
        // fails there on the x.
        if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
            for (size_t k = 2; k < part.size(); ++k) {
                int d = isdigit(static_cast<unsigned char>(part[k]))    ? part[k] - '0'
                        : isxdigit(static_cast<unsigned char>(part[k])) ? (tolower(part[k]) - 'a' + 10)
                                                                        : -1;
                if (d < 0) {
                    return {};
                }
                v = v * 16 + static_cast<uint64_t>(d);
            }
        } else {
            for (char ch : part) {
                if (!isdigit(static_cast<unsigned char>(ch))) {
                    return {};
                }
                v = v * 10 + static_cast<uint64_t>(ch - '0');
            }
        }
        parts.push_back(v);
        if (j == std::string::npos) {
            break;
        }
        i = j + 1;
    }
    // revision, authority, then 1 to 15 sub-authorities
    if (parts.size() < 3 || parts.size() > 17 || parts[0] != SID_REVISION || parts[1] > 0xFFFFFFFFFFFFull) {
        return {};
    }
    // Eight bytes of header and four for each sub-authority. "S-1-5-21-1-2-3-1001" has seven
    // parts, five of them sub-authorities, which makes 28 bytes.
    std::string out(8 + 4 * (parts.size() - 2), '\0');
    out[0] = static_cast<char>(SID_REVISION);
    out[1] = static_cast<char>(parts.size() - 2);
    for (int k = 0; k < 6; ++k) {
        // The authority is stored with its highest byte first, so 5 becomes 00 00 00 00 00 05. The
        // sub-authorities below are copied in the machine's own byte order instead.
        out[2 + static_cast<size_t>(k)] = static_cast<char>((parts[1] >> (8 * (5 - k))) & 0xFF);
    }
    for (size_t k = 2; k < parts.size(); ++k) {
        if (parts[k] > 0xFFFFFFFFull) {
            return {};
        }
        uint32_t sub = static_cast<uint32_t>(parts[k]);
        std::memcpy(&out[8 + 4 * (k - 2)], &sub, 4);
    }
    return out;
}

// Looks at the first two bytes only. The caller must provide memory as long as the count in the
// second byte says, since GetLengthSid and SidText go by that count.
bool SidLooksValid(PSID p)
{
    auto* b = static_cast<const BYTE*>(p);
    return b && b[0] == SID_REVISION && b[1] <= SID_MAX_SUB_AUTHORITIES;
}

// The SID must have passed SidLooksValid: the pointer is not checked here, and the revision is
// written as a fixed 1.
std::u16string SidText(PSID p)
{
    auto* b = static_cast<const BYTE*>(p);
    std::string s = "S-1-";
    // If either of the two highest authority bytes is set, the value does not fit in 32 bits and
    // is written as twelve hexadecimal digits. SidBytes reads both forms, so the text converts
    // back to the same bytes.
    if (b[2] != 0 || b[3] != 0) {
        char hex[32];
        snprintf(hex, sizeof hex, "0x%02x%02x%02x%02x%02x%02x", b[2], b[3], b[4], b[5], b[6], b[7]);
        s += hex;
    } else {
        uint32_t a = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
        s += std::to_string(a);
    }
    for (BYTE k = 0; k < b[1]; ++k) {
        uint32_t sub;
        std::memcpy(&sub, b + 8 + 4 * k, 4);
        s += "-" + std::to_string(sub);
    }
    return zplat::Utf8ToUtf16(s);
}

bool IsPseudo(HANDLE h, LONG_PTR value) { return h == reinterpret_cast<HANDLE>(value); }

// The checks of OpenProcessToken and OpenThreadToken: an out pointer, and the pseudo handle of the
// process or thread. False with the last error set when one fails.
bool CanOpenToken(HANDLE h, LONG_PTR pseudo, PHANDLE out)
{
    if (!out) {
        SetLastError(ERROR_NOACCESS);
        return false;
    }
    // Only the pseudo handle is accepted, so these calls can open the token of the calling process
    // or thread and of no other.
    if (!IsPseudo(h, pseudo)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

// Copies text and its terminator into a caller's buffer of cch characters.
bool CopyOut(const std::u16string& text, LPWSTR out, DWORD cch)
{
    // A null buffer means that the caller does not want this text, which counts as success.
    if (!out) {
        return true;
    }
    if (cch < text.size() + 1) {
        return false;
    }
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return true;
}

}  // namespace

// Has no error handling of its own, so the exported functions call it inside Run or RunBool, which
// turn a failure into an error code. An unknown name is not a failure but an empty result.
std::optional<User> FindUserByName(const std::u16string& name)
{
    Stmt s("SELECT name, sid, admin FROM users WHERE fold = ?");
    s.Bind(1, Fold(name));
    return s.Row() ? std::optional<User>(ReadUser(s)) : std::nullopt;
}

std::optional<User> FindUserBySid(const std::u16string& sid)
{
    Stmt s("SELECT name, sid, admin FROM users WHERE sid = ?");
    s.Bind(1, sid);
    return s.Row() ? std::optional<User>(ReadUser(s)) : std::nullopt;
}

User CurrentUser()
{
    // The state's record of its current user, read as text, and the user it names.
    Stmt s("SELECT u.name, u.sid, u.admin FROM meta m JOIN users u ON u.sid = CAST(m.value AS TEXT) "
           "WHERE m.key = 'current_user'");
    if (s.Row()) {
        return ReadUser(s);
    }
    // Reached when no current user is recorded or the recorded SID has no row. Fail must not
    // return, as no value follows it.
    Fail(ERROR_NONE_MAPPED);
}

User EffectiveUser()
{
    const Impersonation& imp = t_impersonation;
    // The record counts only if it names a user and was made in the present generation. Otherwise
    // the thread acts as the process user.
    if (!imp.sid.empty() && imp.generation == g_generation.load()) {
        if (auto u = FindUserBySid(imp.sid)) {
            return *u;
        }
    }
    return CurrentUser();
}

std::u16string MachineName()
{
    // The zeroed array and the size reduced by one keep the text terminated even when gethostname
    // cuts a long name without ending it.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) {
        return u"ZUNTARHOST";
    }
    std::string h(host);
    // Keeps the part before the first dot and at most 15 bytes of it: "db1.lan" gives "db1". The
    // result is then folded, because LookupAccountNameW compares it directly with folded text.
    h = h.substr(0, h.find('.')).substr(0, 15);
    std::u16string w = Fold(zplat::Utf8ToUtf16(h));
    return w.empty() ? u"ZUNTARHOST" : w;
}

// The order matters: PutUser builds the SID from machine_sid and next_rid, so both are stored
// first, and current_user needs the SID that PutUser returns. The first user is an administrator
// with number 1001.
void SeedUsers()
{
    std::random_device rd;
    std::u16string machine = u"S-1-5-21";
    for (int i = 0; i < 3; ++i) {
        // The result lies between 100000000 and 4099999999, below 2^32, so it fits a sub-authority
        // and SidBytes accepts it.
        machine += u"-" + Dec(rd() % 4000000000u + 100000000u);
    }
    SetMeta(u"machine_sid", machine);
    SetMeta(u"next_rid", Dec(kFirstRid));
    User u = PutUser(LoginName(), true);
    SetMeta(u"current_user", u.sid);
}

// The new generation ends the impersonations of all threads. Clearing the record as well only
// tidies up the calling thread.
void ResetImpersonation()
{
    g_generation.fetch_add(1);
    t_impersonation = Impersonation{};
}

namespace {

// The kernel's temporary folders are per user: a user's folder is named by his SID.
std::string CurrentUserFolderName()
{
    std::u16string sid;
    // Uses CurrentUser and not EffectiveUser, so a thread that impersonates someone does not
    // change the folder. An empty name reports failure, with the last error set.
    DWORD err = Run(false, [&] { sid = CurrentUser().sid; });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return {};
    }
    return zplat::Utf16ToUtf8(sid);
}

// The variable exists for its initializer, which registers the function during static
// initialization.
[[maybe_unused]] const bool g_userFolderRegistered = [] {
    zplat::RegisterUserFolderName(&CurrentUserFolderName);
    return true;
}();

}  // namespace
}  // namespace zstore

using namespace zstore;

// These two values are constants and not entries made by InsertHandle. They must stay equal to the
// -1 and -2 that OpenProcessToken and OpenThreadToken hand to CanOpenToken.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD, PHANDLE TokenHandle)
{
    if (!CanOpenToken(ProcessHandle, -1, TokenHandle)) {
        return FALSE;
    }
    std::u16string sid;
    // Takes the process user even while the thread impersonates another. The token keeps this SID
    // if ZPlat_SetCurrentUser later picks someone else.
    if (!RunBool(false, [&] { sid = CurrentUser().sid; })) {
        return FALSE;
    }
    *TokenHandle = NewToken(sid);
    return TRUE;
}

BOOL OpenThreadToken(HANDLE ThreadHandle, DWORD, BOOL, PHANDLE TokenHandle)
{
    if (!CanOpenToken(ThreadHandle, -2, TokenHandle)) {
        return FALSE;
    }
    const Impersonation& imp = t_impersonation;
    // A record from an earlier generation is treated like none at all, the same test that
    // EffectiveUser makes.
    if (imp.sid.empty() || imp.generation != g_generation.load()) {
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    *TokenHandle = NewToken(imp.sid);
    return TRUE;
}

BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass, LPVOID TokenInformation,
                         DWORD TokenInformationLength, PDWORD ReturnLength)
{
    auto token = TokenFromHandle(TokenHandle);
    if (!token) {
        return FALSE;
    }
    if (!ReturnLength) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // Only the user can be asked for, and a token with an empty SID has none to give.
    if (TokenInformationClass != TokenUser || token->sid.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string sid = SidBytes(token->sid);
    // The length is reported before the buffer is checked, so a call with a null buffer is the way
    // to learn it.
    DWORD need = static_cast<DWORD>(sizeof(TOKEN_USER) + sid.size());
    *ReturnLength = need;
    if (!TokenInformation || TokenInformationLength < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* tu = static_cast<TOKEN_USER*>(TokenInformation);
    // The SID goes directly behind the structure and User.Sid points at it inside the caller's
    // buffer. It is valid only as long as that buffer, and a byte copy of the buffer would still
    // point into the old one.
    BYTE* sidAt = static_cast<BYTE*>(TokenInformation) + sizeof(TOKEN_USER);
    std::memcpy(sidAt, sid.data(), sid.size());
    tu->User.Sid = sidAt;
    tu->User.Attributes = 0;
    return TRUE;
}

BOOL ImpersonateLoggedOnUser(HANDLE hToken)
{
    auto token = TokenFromHandle(hToken);
    if (!token) {
        return FALSE;
    }
    // The SID is copied, so the caller may close the token while the impersonation goes on. A
    // token with an empty SID leaves the thread not impersonating.
    t_impersonation = Impersonation{token->sid, g_generation.load()};
    return TRUE;
}

BOOL RevertToSelf()
{
    t_impersonation = Impersonation{};
    return TRUE;
}

HANDLE RevertToPrinterSelf()
{
    const Impersonation& imp = t_impersonation;
    // The token must be made before the record is cleared, since imp refers to that record. A
    // thread without a current impersonation still gets a handle, one with an empty SID, so
    // handing it back changes nothing.
    HANDLE h = NewToken(imp.generation == g_generation.load() ? imp.sid : std::u16string());
    t_impersonation = Impersonation{};
    return h;
}

BOOL ImpersonatePrinterClient(HANDLE hToken)
{
    if (!ImpersonateLoggedOnUser(hToken)) {
        return FALSE;
    }
    // The handle is used up only on success; after a failure it still belongs to the caller.
    CloseHandle(hToken);
    return TRUE;
}

BOOL IsValidSid(PSID pSid) { return SidLooksValid(pSid) ? TRUE : FALSE; }

DWORD GetLengthSid(PSID pSid) { return SidLooksValid(pSid) ? 8u + 4u * static_cast<const BYTE*>(pSid)[1] : 0u; }

BOOL EqualSid(PSID pSid1, PSID pSid2)
{
    if (!SidLooksValid(pSid1) || !SidLooksValid(pSid2)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    DWORD n = GetLengthSid(pSid1);
    // Clearing the error lets a caller tell two different SIDs from an invalid one, as both return
    // FALSE. The lengths are compared first, so memcmp does not read past the shorter SID.
    SetLastError(ERROR_SUCCESS);
    return n == GetLengthSid(pSid2) && std::memcmp(pSid1, pSid2, n) == 0;
}

BOOL ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid)
{
    if (!StringSid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!SidLooksValid(Sid)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    std::u16string text = SidText(Sid);
    // The text belongs to the caller, who frees it with LocalFree. The out pointer is written only
    // on success.
    auto* out = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *StringSid = out;
    return TRUE;
}

BOOL ConvertStringSidToSidW(LPCWSTR StringSid, PSID* Sid)
{
    if (!StringSid || !Sid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string bytes = SidBytes(WideArg(StringSid, 256));
    // An empty result can only mean a bad text, as the shortest valid SID takes 12 bytes. As
    // above, the caller releases the copy with LocalFree.
    if (bytes.empty()) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    void* out = LocalAlloc(LMEM_FIXED, bytes.size());
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    *Sid = out;
    return TRUE;
}

BOOL LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                        LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    if (!lpAccountName || !cbSid || !cchReferencedDomainName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string machine = MachineName();
    std::u16string system = WideArg(lpSystemName, 256);
    // Accepts the system name in the "\\machine" form; after this an empty name means the local
    // machine.
    while (!system.empty() && system[0] == u'\\') {
        system.erase(0, 1);
    }
    std::u16string account = WideArg(lpAccountName, 256);
    size_t slash = account.find(u'\\');
    if (slash != std::u16string::npos) {
        // A qualified name must carry this machine's name. The prefix is then dropped, as the
        // users table holds bare names.
        if (Fold(account.substr(0, slash)) != machine) {
            SetLastError(ERROR_NONE_MAPPED);
            return FALSE;
        }
        account = account.substr(slash + 1);
    }
    if (!system.empty() && Fold(system) != machine) {
        SetLastError(ERROR_NONE_MAPPED);
        return FALSE;
    }
    std::optional<User> user;
    if (!RunBool(false, [&] { user = FindUserByName(account); })) {
        return FALSE;
    }
    if (!user) {
        SetLastError(ERROR_NONE_MAPPED);
        return FALSE;
    }
    std::string bytes = SidBytes(user->sid);
    // Both buffers must be large enough or neither is written, and a null buffer counts as too
    // small. The strict comparison leaves room for the terminator: a domain of 10 characters needs
    // 11, which is reported on failure, while success returns 10.
    bool fits = Sid && *cbSid >= bytes.size() && ReferencedDomainName && *cchReferencedDomainName > machine.size();
    if (!fits) {
        *cbSid = static_cast<DWORD>(bytes.size());
        *cchReferencedDomainName = static_cast<DWORD>(machine.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(Sid, bytes.data(), bytes.size());
    *cbSid = static_cast<DWORD>(bytes.size());
    CopyOut(machine, ReferencedDomainName, *cchReferencedDomainName);
    *cchReferencedDomainName = static_cast<DWORD>(machine.size());
    if (peUse) {
        *peUse = SidTypeUser;
    }
    return TRUE;
}

BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer)
{
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name;
    // Asks for the effective user, so an impersonating thread gets the client's name, unlike
    // ZPlat_GetCurrentUser.
    if (!RunBool(false, [&] { name = EffectiveUser().name; })) {
        return FALSE;
    }
    return CopyToCaller(name, lpBuffer, pcbBuffer);
}

BOOL ZPlat_AddUser(LPCWSTR userName, BOOL administrator)
{
    std::u16string name = WideArg(userName, 64);
    if (!IsValidUserName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD err = Run(true, [&] { PutUser(name, administrator != FALSE); });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL ZPlat_SetCurrentUser(LPCWSTR userName)
{
    std::u16string name = WideArg(userName, 64);
    DWORD err = Run(true, [&] {
        // The user must already exist. Fail leaves the block before SetMeta, so an unknown name
        // does not change the current user.
        auto u = FindUserByName(name);
        if (!u) {
            Fail(ERROR_NONE_MAPPED);
        }
        SetMeta(u"current_user", u->sid);
    });
    SetLastError(err);
    return err == ERROR_SUCCESS;
}

BOOL ZPlat_GetCurrentUser(LPWSTR userName, DWORD cchUserName, LPWSTR sid, DWORD cchSid, BOOL* administrator)
{
    User u;
    if (!RunBool(false, [&] { u = CurrentUser(); })) {
        return FALSE;
    }
    if (!CopyOut(u.name, userName, cchUserName) || !CopyOut(u.sid, sid, cchSid)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (administrator) {
        *administrator = u.admin;
    }
    return TRUE;
}

HANDLE ZPlat_OpenUserToken(LPCWSTR userName)
{
    std::u16string name = WideArg(userName, 64);
    std::optional<User> u;
    DWORD err = Run(false, [&] { u = FindUserByName(name); });
    if (err != ERROR_SUCCESS || !u) {
        // A failed query keeps its own error; ERROR_NONE_MAPPED is left for a query that worked
        // and found nobody.
        SetLastError(err != ERROR_SUCCESS ? err : ERROR_NONE_MAPPED);
        return nullptr;
    }
    return NewToken(u->sid);
}

namespace {

// The security library: what callers bind by name from ADVAPI32.DLL of the system directory.
[[maybe_unused]] const bool g_advapi32 = [] {
    zplat::RegisterSystemModule(u"advapi32.dll",
                                {{"ConvertSidToStringSidW", reinterpret_cast<FARPROC>(&ConvertSidToStringSidW)},
                                 {"ConvertStringSidToSidW", reinterpret_cast<FARPROC>(&ConvertStringSidToSidW)},
                                 {"LookupAccountNameW", reinterpret_cast<FARPROC>(&LookupAccountNameW)}});
    return true;
}();

}  // namespace
