// The key setting file: its reader and the key tables it fills.
//
// Format (8-bit text, one statement a line, blanks between tokens, '#' begins a comment line):
//   ZUNTAR-KEYS 1                 the first statement: the format and its version
//   DES-ORDER g0 .. g15           group i of a DES key is group g_i of its row (ArrangeDesKey)
//   DES keyId modelId KEY         a DES key-table row: 16 hexadecimal digits
//   DES-FALLBACK KEY              the key no row matches
//   AES-ORDER p0 .. p19           character i of an AES key text is character p_i of its row
//   AES keyId modelId MATERIAL    an AES key-material row: 20 characters from '!' to '~'
//   AES-FALLBACK MATERIAL
//   DEFAULT-KEY DIGITS            the default key text: 20 decimal digits
//   END                           the last statement
// Every statement but the rows appears exactly once. Ids are decimal, 0 or above; the rows of one
// key id stand together and no (key id, model id) pair repeats. Anything else makes the whole file
// damaged: a key setting is taken whole or not at all.
#include "common/crypto/key_settings.h"

#include <cstring>
#include <mutex>
#include <string>

#include "common/system/module_path.h"

namespace {

struct KEYTABLES {
    BYTE desOrder[kDesKeyNibbles];
    int desCount;  // rows, the fallback row (last) included
    KEYROWID desIds[kMaxKeyRows];
    BYTE desKeys[kMaxKeyRows][kDesKeyBytes];
    BYTE aesOrder[kKeyTextChars];
    int aesCount;
    KEYROWID aesIds[kMaxKeyRows];
    char aesMaterial[kMaxKeyRows][kKeyTextChars];
    char defaultKey[kKeyTextChars];
};

std::mutex g_lock;
KEYTABLES g_keys;  // meaningful while g_status is ERROR_SUCCESS
DWORD g_status = kKeySettingsNotLoaded;
std::u16string g_refusal;  // why the file was refused for its rights, while g_status says so

// ---------------------------------------------------------------- tokens

struct Token {
    const char* p;
    size_t n;
    bool Is(const char* word) const { return std::strlen(word) == n && std::memcmp(p, word, n) == 0; }
};

constexpr int kMaxTokens = 24;
constexpr size_t kMaxLineChars = 512;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into tokens; false when it has more than kMaxTokens.
bool SplitLine(const char* p, size_t n, Token* tokens, int* count)
{
    *count = 0;
    size_t i = 0;
    while (i < n) {
        while (i < n && IsBlank(p[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        size_t start = i;
        while (i < n && !IsBlank(p[i])) {
            ++i;
        }
        if (*count == kMaxTokens) {
            return false;
        }
        tokens[(*count)++] = Token{p + start, i - start};
    }
    return true;
}

// A decimal id: digits only, at most 9 of them (so it fits a LONG), 0 or above.
bool ParseId(const Token& t, LONG* out)
{
    if (t.n == 0 || t.n > 9) {
        return false;
    }
    LONG v = 0;
    for (size_t i = 0; i < t.n; ++i) {
        if (t.p[i] < '0' || t.p[i] > '9') {
            return false;
        }
        v = v * 10 + (t.p[i] - '0');
    }
    *out = v;
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool ParseDesKey(const Token& t, BYTE key[kDesKeyBytes])
{
    if (t.n != 2 * kDesKeyBytes) {
        return false;
    }
    for (int i = 0; i < kDesKeyBytes; ++i) {
        int hi = HexValue(t.p[2 * i]);
        int lo = HexValue(t.p[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        key[i] = BYTE(hi * 16 + lo);
    }
    return true;
}

// A text of exactly kKeyTextChars characters, each from `first` to `last`.
bool ParseKeyText(const Token& t, char first, char last, char out[kKeyTextChars])
{
    if (t.n != size_t(kKeyTextChars)) {
        return false;
    }
    for (size_t i = 0; i < t.n; ++i) {
        if (t.p[i] < first || t.p[i] > last) {
            return false;
        }
    }
    std::memcpy(out, t.p, t.n);
    return true;
}

// Key material: printable ASCII without the space.
bool ParseMaterial(const Token& t, char out[kKeyTextChars]) { return ParseKeyText(t, '!', '~', out); }
bool ParseDigitText(const Token& t, char out[kKeyTextChars]) { return ParseKeyText(t, '0', '9', out); }

// `count` tokens that name each of 0 .. count - 1 once.
bool ParseOrder(const Token* t, int count, BYTE* order)
{
    unsigned long long seen = 0;
    for (int i = 0; i < count; ++i) {
        LONG v = 0;
        if (!ParseId(t[i], &v) || v >= count || (seen & (1ull << v))) {
            return false;
        }
        seen |= 1ull << v;
        order[i] = BYTE(v);
    }
    return true;
}

// ---------------------------------------------------------------- statements

struct PARSESTATE {
    KEYTABLES tables;  // rows without their fallback row until the end
    BYTE desFallback[kDesKeyBytes];
    char aesFallback[kKeyTextChars];
    unsigned seen;  // bit per statement that must appear once
    bool ended;
};

// A new row's ids: both 0 or above (ParseId), room left beside the fallback row, the pair not
// used before, and a key id used before only by the row just above.
bool TakeRowIds(const Token* args, KEYROWID* ids, int count, KEYROWID* out)
{
    if (count >= kMaxKeyRows - 1 || !ParseId(args[0], &out->keyId) || !ParseId(args[1], &out->modelId)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (ids[i].keyId == out->keyId && (ids[i].modelId == out->modelId || ids[count - 1].keyId != out->keyId)) {
            return false;
        }
    }
    return true;
}

// A key row {key id, model id, value} added behind the `count` rows of a table: its ids
// (TakeRowIds), then its value, which `parseValue(token, row)` reads into the table's row `row`.
template <typename ParseValue>
bool TakeKeyRow(const Token* args, KEYROWID* ids, int& count, ParseValue parseValue)
{
    KEYROWID row{};
    if (!TakeRowIds(args, ids, count, &row) || !parseValue(args[2], count)) {
        return false;
    }
    ids[count++] = row;
    return true;
}

bool TakeHeader(PARSESTATE&, const Token* args) { return args[0].Is("1"); }

bool TakeDesOrder(PARSESTATE& s, const Token* args) { return ParseOrder(args, kDesKeyNibbles, s.tables.desOrder); }

bool TakeDesRow(PARSESTATE& s, const Token* args)
{
    KEYTABLES& t = s.tables;
    return TakeKeyRow(args, t.desIds, t.desCount,
                      [&](const Token& value, int row) { return ParseDesKey(value, t.desKeys[row]); });
}

bool TakeDesFallback(PARSESTATE& s, const Token* args) { return ParseDesKey(args[0], s.desFallback); }

bool TakeAesOrder(PARSESTATE& s, const Token* args) { return ParseOrder(args, kKeyTextChars, s.tables.aesOrder); }

bool TakeAesRow(PARSESTATE& s, const Token* args)
{
    KEYTABLES& t = s.tables;
    return TakeKeyRow(args, t.aesIds, t.aesCount,
                      [&](const Token& value, int row) { return ParseMaterial(value, t.aesMaterial[row]); });
}

bool TakeAesFallback(PARSESTATE& s, const Token* args) { return ParseMaterial(args[0], s.aesFallback); }

bool TakeDefaultKey(PARSESTATE& s, const Token* args) { return ParseDigitText(args[0], s.tables.defaultKey); }

bool TakeEnd(PARSESTATE& s, const Token*)
{
    s.ended = true;
    return true;
}

struct STATEMENT {
    const char* name;
    int args;
    bool once;
    bool (*take)(PARSESTATE& s, const Token* args);
};

// The header is row 0: it must come first. Every `once` statement must appear.
constexpr STATEMENT kStatements[] = {
    {"ZUNTAR-KEYS", 1, true, TakeHeader},
    {"DES-ORDER", kDesKeyNibbles, true, TakeDesOrder},
    {"DES", 3, false, TakeDesRow},
    {"DES-FALLBACK", 1, true, TakeDesFallback},
    {"AES-ORDER", kKeyTextChars, true, TakeAesOrder},
    {"AES", 3, false, TakeAesRow},
    {"AES-FALLBACK", 1, true, TakeAesFallback},
    {"DEFAULT-KEY", 1, true, TakeDefaultKey},
    {"END", 0, true, TakeEnd},
};
constexpr int kStatementCount = int(sizeof(kStatements) / sizeof(kStatements[0]));

unsigned RequiredStatements()
{
    unsigned bits = 0;
    for (int i = 0; i < kStatementCount; ++i) {
        bits |= kStatements[i].once ? 1u << i : 0u;
    }
    return bits;
}

bool TakeLine(PARSESTATE& s, const char* p, size_t n)
{
    Token tokens[kMaxTokens];
    int count = 0;
    if (!SplitLine(p, n, tokens, &count)) {
        return false;
    }
    if (count == 0 || tokens[0].p[0] == '#') {
        return true;
    }
    if (s.ended) {
        return false;
    }
    for (int i = 0; i < kStatementCount; ++i) {
        const STATEMENT& st = kStatements[i];
        if (!tokens[0].Is(st.name)) {
            continue;
        }
        bool headerFirst = i == 0 || (s.seen & 1u) != 0;
        if (!headerFirst || count != st.args + 1 || (st.once && (s.seen & (1u << i)))) {
            return false;
        }
        s.seen |= st.once ? 1u << i : 0u;
        return st.take(s, tokens + 1);
    }
    return false;
}

// The whole text into `s`; the fallback rows are added at the end.
bool ParseKeyText(const char* text, DWORD len, PARSESTATE& s)
{
    size_t pos = 0;
    while (pos < len) {
        size_t end = pos;
        while (end < len && text[end] != '\n') {
            ++end;
        }
        size_t n = end - pos;
        if (n > 0 && text[pos + n - 1] == '\r') {
            --n;
        }
        if (n > kMaxLineChars || std::memchr(text + pos, 0, n) || !TakeLine(s, text + pos, n)) {
            return false;
        }
        pos = end + 1;
    }
    if (!s.ended || s.seen != RequiredStatements()) {
        return false;
    }
    KEYTABLES& t = s.tables;
    t.desIds[t.desCount] = KEYROWID{kFallbackKeyId, 0};
    std::memcpy(t.desKeys[t.desCount++], s.desFallback, kDesKeyBytes);
    t.aesIds[t.aesCount] = KEYROWID{kFallbackKeyId, 0};
    std::memcpy(t.aesMaterial[t.aesCount++], s.aesFallback, kKeyTextChars);
    return true;
}

// Replaces the held keys with `tables` (null: none) and sets the status.
DWORD Commit(const KEYTABLES* tables, DWORD status)
{
    std::lock_guard<std::mutex> hold(g_lock);
    WipeSecret(&g_keys, sizeof(g_keys));
    if (tables && status == ERROR_SUCCESS) {
        std::memcpy(&g_keys, tables, sizeof(g_keys));
    }
    g_status = status;
    g_refusal.clear();
    SetDesKeySource(SelectDesKey);
    return status;
}

// ---------------------------------------------------------------- the file's rights

constexpr WCHAR kEventSource[] = u"ZUNTAR";
constexpr WCHAR kAdministratorsSid[] = u"S-1-5-32-544";
constexpr WCHAR kSystemSid[] = u"S-1-5-18";
// Rights that let their holder change a file or who may use it.
constexpr ACCESS_MASK kChangeRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | DELETE | GENERIC_WRITE | GENERIC_ALL;

bool IsWellKnown(PSID sid, LPCWSTR text)
{
    PSID known = nullptr;
    if (!ConvertStringSidToSidW(text, &known)) {
        return false;
    }
    const bool same = EqualSid(sid, known) != FALSE;
    LocalFree(known);
    return same;
}

// The process's user, an administrator or the system.
bool IsTrusted(PSID sid, PSID self)
{
    return (self && EqualSid(sid, self)) || IsWellKnown(sid, kAdministratorsSid) || IsWellKnown(sid, kSystemSid);
}

std::u16string SidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return u"?";
    }
    std::u16string out(text);
    LocalFree(text);
    return out;
}

// Why the key setting file cannot be trusted, in `why`: ERROR_SUCCESS when it belongs to the
// process's user, an administrator or the system and no one else may change it; ERROR_INVALID_OWNER
// when it belongs to someone else; ERROR_INVALID_ACL when someone else may change it; or the error
// that kept its rights from being read.
DWORD CheckKeyFileRights(LPCWSTR path, std::u16string* why)
{
    alignas(8) BYTE self[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    PSID selfSid = nullptr;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD got = 0;
        if (GetTokenInformation(token, TokenUser, self, sizeof self, &got)) {
            selfSid = reinterpret_cast<TOKEN_USER*>(self)->User.Sid;
        }
        CloseHandle(token);
    }
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const DWORD err =
        GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &sd);
    if (err != ERROR_SUCCESS) {
        return err;
    }
    DWORD status = ERROR_SUCCESS;
    if (!IsTrusted(owner, selfSid)) {
        *why = u"belongs to another user (" + SidText(owner) +
               u"); it must belong to the user the driver runs as or to an administrator";
        status = ERROR_INVALID_OWNER;
    }
    for (DWORD i = 0; status == ERROR_SUCCESS && dacl && i < dacl->AceCount; ++i) {
        LPVOID entry = nullptr;
        if (!GetAce(dacl, i, &entry)) {
            break;
        }
        const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID who = const_cast<DWORD*>(&ace->SidStart);
        if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && (ace->Mask & kChangeRights) && !EqualSid(who, owner) &&
            !IsTrusted(who, selfSid)) {
            *why = u"may be changed by users other than its owner (" + SidText(who) +
                   u"); it must be writable by its owner only, for example with mode 0644";
            status = ERROR_INVALID_ACL;
        }
    }
    LocalFree(sd);
    return status;
}

// Tells the system log why the key setting file was refused.
void ReportRefusedFile(LPCWSTR path, DWORD status, const std::u16string& why)
{
    HANDLE log = RegisterEventSourceW(nullptr, kEventSource);
    if (!log) {
        return;
    }
    const std::u16string text =
        u"The key setting file " + std::u16string(path) + u" " + why + u". No keys are loaded from it.";
    LPCWSTR strings[] = {text.c_str()};
    ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, status, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(log);
}

// Runs `use` on the held keys under the lock; FALSE with the status as last error without keys.
template <typename Use>
BOOL WithKeys(Use use)
{
    DWORD status;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        status = g_status;
        if (status == ERROR_SUCCESS) {
            use(g_keys);
            return TRUE;
        }
    }
    SetLastError(status);
    return FALSE;
}

}  // namespace

int SelectKeyRow(const KEYROWID* rows, int count, LONG keyId, LONG modelId)
{
    if (!rows || count <= 0) {
        return -1;
    }
    int end = 0;
    while (end < count - 1 && rows[end].keyId != kFallbackKeyId) {
        ++end;
    }
    for (int i = 0; i < end; ++i) {
        if (rows[i].keyId != keyId) {
            continue;
        }
        if (modelId == 0) {
            return i;
        }
        for (int j = i; j < end && rows[j].keyId == keyId; ++j) {
            if (rows[j].modelId == modelId) {
                return j;
            }
        }
        return end;
    }
    return end;
}

DWORD LoadKeySettingsText(const char* text, DWORD len)
{
    if (!text || len > kMaxKeySettingsBytes) {
        return Commit(nullptr, ERROR_INVALID_DATA);
    }
    PARSESTATE* s = new PARSESTATE{};
    bool ok = ParseKeyText(text, len, *s);
    DWORD status = Commit(&s->tables, ok ? ERROR_SUCCESS : ERROR_INVALID_DATA);
    WipeSecret(s, sizeof(*s));
    delete s;
    return status;
}

DWORD LoadKeySettingsFile(LPCWSTR path)
{
    // Keys from a file that someone else may have written are not used.
    std::u16string why;
    const DWORD rights = path ? CheckKeyFileRights(path, &why) : ERROR_INVALID_PARAMETER;
    if (rights == ERROR_INVALID_OWNER || rights == ERROR_INVALID_ACL) {
        ReportRefusedFile(path, rights, why);
        const DWORD status = Commit(nullptr, rights);
        std::lock_guard<std::mutex> hold(g_lock);
        g_refusal = why;
        return status;
    }
    HANDLE file =
        path ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
             : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
        DWORD err = path ? GetLastError() : ERROR_INVALID_PARAMETER;
        return Commit(nullptr, err != ERROR_SUCCESS ? err : ERROR_FILE_NOT_FOUND);
    }
    LARGE_INTEGER size{};
    // A file that opens although its rights could not be read is not trusted either.
    DWORD status = rights;
    if (status == ERROR_SUCCESS && !GetFileSizeEx(file, &size)) {
        status = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_READ_FAULT;
    } else if (status == ERROR_SUCCESS && size.QuadPart > LONGLONG(kMaxKeySettingsBytes)) {
        status = ERROR_INVALID_DATA;
    }
    if (status != ERROR_SUCCESS) {
        CloseHandle(file);
        return Commit(nullptr, status);
    }
    DWORD want = DWORD(size.QuadPart);
    char* text = new char[want + 1];
    DWORD got = 0;
    BOOL read = ReadFile(file, text, want, &got, nullptr);
    DWORD readError = read ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (!read || got != want) {
        status = Commit(nullptr, readError != ERROR_SUCCESS ? readError : ERROR_READ_FAULT);
    } else {
        status = LoadKeySettingsText(text, got);
    }
    WipeSecret(text, want + 1);
    delete[] text;
    return status;
}

DWORD LoadKeySettings(HMODULE self)
{
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(self, kKeySettingsFileName, path, MAX_PATH)) {
        return Commit(nullptr, ERROR_BAD_PATHNAME);
    }
    return LoadKeySettingsFile(path);
}

void FreeKeySettings()
{
    std::lock_guard<std::mutex> hold(g_lock);
    WipeSecret(&g_keys, sizeof(g_keys));
    g_status = kKeySettingsNotLoaded;
    g_refusal.clear();
    SetDesKeySource(nullptr);
}

DWORD GetKeySettingsStatus()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_status;
}

std::u16string GetKeySettingsRefusal()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_refusal;
}

BOOL SelectDesKey(LONG keyId, LONG modelId, DESKEYROW* row)
{
    if (!row) {
        return FALSE;
    }
    return WithKeys([&](const KEYTABLES& t) {
        int i = SelectKeyRow(t.desIds, t.desCount, keyId, modelId);
        std::memcpy(row->key, t.desKeys[i], kDesKeyBytes);
        std::memcpy(row->nibbleOrder, t.desOrder, kDesKeyNibbles);
    });
}

BOOL SelectAesKeyText(LONG keyId, LONG modelId, char keyText[kKeyTextChars])
{
    if (!keyText) {
        return FALSE;
    }
    return WithKeys([&](const KEYTABLES& t) {
        const char* row = t.aesMaterial[SelectKeyRow(t.aesIds, t.aesCount, keyId, modelId)];
        for (int i = 0; i < kKeyTextChars; ++i) {
            keyText[i] = row[t.aesOrder[i]];
        }
    });
}

BOOL GetDefaultKeyText(char keyText[kKeyTextChars])
{
    if (!keyText) {
        return FALSE;
    }
    return WithKeys([&](const KEYTABLES& t) { std::memcpy(keyText, t.defaultKey, kKeyTextChars); });
}
