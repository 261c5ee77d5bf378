/*
 * Opens registry keys that belong to a particular user. The SID comes from the calling thread's
 * token or from an account lookup; SidString turns it into text, UnderSid puts the subkey behind
 * it and OpenOrCreate opens the result below HKEY_USERS. Without a usable thread token,
 * OpenCurrentUserKey goes through HKEY_CURRENT_USER instead. OpenUserPrinterKey just builds a
 * printer's path and leaves the choice of user to OpenCurrentUserKey. A key handed out belongs to
 * the caller, who closes it.
 */
#include "common/system/user_registry.h"

#include <cstring>
#include <string>

#include "common/system/heap_block.h"

namespace {

constexpr WCHAR kAdvapiFile[] = u"\\ADVAPI32.DLL";

using ConvertSidFn = BOOL (*)(PSID, LPWSTR*);

// The string of `sid`: ConvertSidToStringSidW's, else (with `fallback`) FormatSidString's. Empty,
// with the last error set, when neither gives one.
std::u16string SidString(PSID sid, bool fallback)
{
    LPWSTR text = nullptr;
    if (SidToStringSid(sid, &text)) {
        std::u16string s(text);
        LocalFree(text);
        return s;
    }
    return fallback ? FormatSidString(sid) : std::u16string();
}

// The key `path` of `root`, created or opened with every right.
LONG OpenOrCreate(HKEY root, const std::u16string& path, BOOL create, HKEY* out)
{
    // RegOpenKeyExW accepts a null path for the root itself, but RegCreateKeyExW needs a string,
    // so an empty one is passed there.
    const LPCWSTR p = path.empty() ? nullptr : path.c_str();
    if (create) {
        return RegCreateKeyExW(root, p ? p : u"", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, out,
                               nullptr);
    }
    return RegOpenKeyExW(root, p, 0, KEY_ALL_ACCESS, out);
}

// `sid` followed by a backslash and `subkey` when there is one.
std::u16string UnderSid(const std::u16string& sid, LPCWSTR subkey)
{
    std::u16string path = sid;
    if (subkey && subkey[0]) {
        path += u'\\';
        path += subkey;
    }
    return path;
}

}  // namespace

BOOL SidToStringSid(PSID sid, LPWSTR* out)
{
    WCHAR path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // The array size counts the terminator: "C:\Windows\System32" has 19 characters and the file
    // part 14, so 33 must fit into MAX_PATH.
    if (n == 0 || n + sizeof(kAdvapiFile) / sizeof(WCHAR) > MAX_PATH) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    lstrcpyW(path + n, kAdvapiFile);
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return FALSE;
    }
    BOOL ok = FALSE;
    if (auto fn = reinterpret_cast<ConvertSidFn>(GetProcAddress(lib, "ConvertSidToStringSidW"))) {
        ok = fn(sid, out);
    }
    // FreeLibrary may change the last error, so the one from GetProcAddress or the conversion is
    // saved across it.
    const DWORD err = GetLastError();
    FreeLibrary(lib);
    SetLastError(err);
    return ok;
}

std::u16string FormatSidString(PSID sid)
{
    if (!sid || !IsValidSid(sid)) {
        return {};
    }
    // For example, authority bytes 0,0,0,0,0,5 with sub-authorities 32 and 544 give
    // "S-1-5-32-544".
    const auto* s = static_cast<const SID*>(sid);
    const BYTE* a = s->IdentifierAuthority.Value;
    WCHAR part[48];
    std::u16string text = u"S-";
    wsprintfW(part, u"%u-", static_cast<UINT>(SID_REVISION));
    text += part;
    if (a[0] != 0 || a[1] != 0) {
        wsprintfW(part, u"0x%02x%02x%02x%02x%02x%02x", UINT(a[0]), UINT(a[1]), UINT(a[2]), UINT(a[3]), UINT(a[4]),
                  UINT(a[5]));
    } else {
        const DWORD value = (DWORD(a[2]) << 24) | (DWORD(a[3]) << 16) | (DWORD(a[4]) << 8) | DWORD(a[5]);
        wsprintfW(part, u"%lu", value);
    }
    text += part;
    // SID declares its sub-authority array with one element although more may follow, so the
    // values are read by byte offset, up to SubAuthorityCount.
    const BYTE* sub = static_cast<const BYTE*>(sid) + offsetof(SID, SubAuthority);
    for (BYTE i = 0; i < s->SubAuthorityCount; ++i) {
        DWORD v = 0;
        std::memcpy(&v, sub + 4 * i, sizeof v);
        wsprintfW(part, u"-%lu", v);
        text += part;
    }
    return text;
}

LONG GetTokenUserSidString(HANDLE token, LPWSTR out, DWORD* cch)
{
    if (!cch) {
        return ERROR_INVALID_PARAMETER;
    }
    DWORD size = 0;
    // Asking without a buffer is meant to fail with ERROR_INSUFFICIENT_BUFFER and deliver the
    // size. Any other outcome ends the call, and a last error of zero is replaced so that the
    // caller does not take it for success.
    if (GetTokenInformation(token, TokenUser, nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        const DWORD err = GetLastError();
        return err != ERROR_SUCCESS ? static_cast<LONG>(err) : ERROR_INVALID_DATA;
    }
    LocalBlock<BYTE> info;
    if (!info.Allocate(size)) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!GetTokenInformation(token, TokenUser, info.Get(), size, &size)) {
        return static_cast<LONG>(GetLastError());
    }
    // Points into `info`, which must therefore live until the string has been made.
    PSID sid = reinterpret_cast<TOKEN_USER*>(info.Get())->User.Sid;
    if (!IsValidSid(sid)) {
        return ERROR_INVALID_SID;
    }
    const std::u16string text = SidString(sid, true);
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    // The caller's room is read before *cch is overwritten with the need; "S-1-5-18" needs 9,
    // terminator included.
    const DWORD room = *cch;
    *cch = needed;
    if (!out || room < needed) {
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(out, text.c_str(), needed * sizeof(WCHAR));
    return ERROR_SUCCESS;
}

LONG OpenCurrentUserKey(BOOL create, LPCWSTR subkey, HKEY* out)
{
    if (!out) {
        return ERROR_INVALID_PARAMETER;
    }
    *out = nullptr;
    HANDLE token = nullptr;
    // TRUE has the access check made against the process rather than the impersonated client, who
    // may not be allowed to open the token. The call fails when the thread does not impersonate,
    // which leads to HKEY_CURRENT_USER below.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        DWORD cch = 0;
        // The first call has no buffer and yields the length; the second fills the block. If
        // allocation fails, `rc` keeps ERROR_INSUFFICIENT_BUFFER and the fallback is taken.
        LONG rc = GetTokenUserSidString(token, nullptr, &cch);
        LocalBlock<WCHAR> sid;
        if (rc == ERROR_INSUFFICIENT_BUFFER && sid.Allocate(cch)) {
            rc = GetTokenUserSidString(token, sid.Get(), &cch);
        }
        CloseHandle(token);
        if (rc == ERROR_SUCCESS) {
            // Once the SID is known, this result is final: a failure to open the key does not fall
            // back to HKEY_CURRENT_USER.
            return OpenOrCreate(HKEY_USERS, UnderSid(sid.Get(), subkey), create, out);
        }
    }
    return OpenOrCreate(HKEY_CURRENT_USER, subkey ? std::u16string(subkey) : std::u16string(), create, out);
}

LONG OpenUserKeyByAccount(LPCWSTR user, LPCWSTR machine, BOOL create, LPCWSTR subkey, HKEY* out, BOOL qualified)
{
    if (!user || !user[0] || !machine || !machine[0] || !out) {
        return ERROR_INVALID_PARAMETER;
    }
    *out = nullptr;
    std::u16string account = user;
    if (qualified) {
        // Machine "SRV" and user "ann" give "SRV\ann", which ties the lookup to that machine's
        // account, while a bare name can also resolve to one of a domain.
        account = std::u16string(machine) + u"\\" + account;
    }
    DWORD cbSid = 0;
    DWORD cchDomain = 0;
    SID_NAME_USE use = SidTypeUser;
    if (LookupAccountNameW(machine, account.c_str(), nullptr, &cbSid, nullptr, &cchDomain, &use) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        const DWORD err = GetLastError();
        return err != ERROR_SUCCESS ? static_cast<LONG>(err) : ERROR_INVALID_DATA;
    }
    LocalBlock<BYTE> sid;
    // The domain name is not used afterwards, but the lookup needs a buffer for it as well as for
    // the SID.
    LocalBlock<WCHAR> domain;
    if (!sid.Allocate(cbSid) || !domain.Allocate(cchDomain)) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!LookupAccountNameW(machine, account.c_str(), sid.Get(), &cbSid, domain.Get(), &cchDomain, &use)) {
        return static_cast<LONG>(GetLastError());
    }
    // No fallback to FormatSidString here: when the system's conversion fails, its error is
    // returned.
    const std::u16string text = SidString(sid.Get(), false);
    if (text.empty()) {
        const DWORD err = GetLastError();
        return err != ERROR_SUCCESS ? static_cast<LONG>(err) : ERROR_INVALID_SID;
    }
    return OpenOrCreate(HKEY_USERS, UnderSid(text, subkey), create, out);
}

LONG OpenUserPrinterKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR tail, BOOL create, HKEY* out)
{
    if (!vendor || !printerName || !driverName) {
        return ERROR_INVALID_PARAMETER;
    }
    // Moves the local pointer only; the caller's string is unchanged. Backslashes inside the name
    // stay and separate key levels.
    while (*printerName == u'\\') {
        ++printerName;
    }
    std::u16string path = std::u16string(u"Software\\") + vendor + u"\\" + driverName + u"\\" + printerName;
    if (tail) {
        path += u"\\";
        path += tail;
    }
    return OpenCurrentUserKey(create, path.c_str(), out);
}
