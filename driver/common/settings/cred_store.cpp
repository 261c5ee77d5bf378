#include "common/settings/cred_store.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/settings/oemdev.h"
#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "common/system/user_registry.h"

namespace {

constexpr DWORD kKeyPathChars = 3 * MAX_PATH + 32;

// The calling user's subkey `sub` of the printer's key, opened (created when missing); null when
// it cannot be had.
HKEY OpenCredKey(HANDLE printer, LPCWSTR vendor, LPCWSTR sub)
{
    WCHAR path[kKeyPathChars];
    if (!printer || !vendor || !BuildUserPrinterKeyPath(printer, vendor, path, kKeyPathChars)) {
        return nullptr;
    }
    DWORD used = static_cast<DWORD>(lstrlenW(path));
    const DWORD subChars = static_cast<DWORD>(lstrlenW(sub));
    if (used + 1 + subChars + 1 > kKeyPathChars) {
        return nullptr;
    }
    path[used++] = u'\\';
    std::memcpy(path + used, sub, (subChars + 1) * sizeof(WCHAR));
    HKEY key = nullptr;
    return OpenCurrentUserKey(TRUE, path, &key) == ERROR_SUCCESS ? key : nullptr;
}

// The bytes of value `name` of type `type`; false when it is missing, of another type or larger
// than `maxBytes`.
bool ReadValue(HKEY key, LPCWSTR name, DWORD type, DWORD maxBytes, std::vector<BYTE>& out)
{
    DWORD got = 0;
    DWORD actual = 0;
    if (RegQueryValueExW(key, name, nullptr, &actual, nullptr, &got) != ERROR_SUCCESS || actual != type ||
        got > maxBytes) {
        return false;
    }
    out.assign(got + sizeof(WCHAR), 0);
    return RegQueryValueExW(key, name, nullptr, &actual, out.data(), &got) == ERROR_SUCCESS && actual == type;
}

bool ReadDword(HKEY key, LPCWSTR name, DWORD* value)
{
    std::vector<BYTE> bytes;
    if (!ReadValue(key, name, REG_DWORD, sizeof(DWORD), bytes) || bytes.size() < sizeof(DWORD)) {
        return false;
    }
    std::memcpy(value, bytes.data(), sizeof(DWORD));
    return true;
}

constexpr DWORD kMaxTextBytes = 2 * MAX_PATH;

// A REG_SZ value into a wide field of `chars` characters (cut to fit, terminated, rest zeroed).
bool ReadWideText(HKEY key, LPCWSTR name, WCHAR* field, DWORD chars)
{
    std::vector<BYTE> bytes;
    if (!ReadValue(key, name, REG_SZ, kMaxTextBytes, bytes)) {
        return false;
    }
    std::memset(field, 0, chars * sizeof(WCHAR));
    CopyWideTextCut(field, chars, reinterpret_cast<const WCHAR*>(bytes.data()), bytes.size() / sizeof(WCHAR));
    return true;
}

// A REG_SZ value into an 8-bit field of `bytes` bytes in the ANSI code page (cut to fit).
bool ReadAnsiText(HKEY key, LPCWSTR name, CHAR* field, DWORD size)
{
    WCHAR wide[MAX_PATH] = {};
    std::vector<BYTE> bytes;
    if (!ReadValue(key, name, REG_SZ, kMaxTextBytes, bytes)) {
        return false;
    }
    std::memcpy(wide, bytes.data(), bytes.size() < sizeof wide ? bytes.size() : sizeof wide);
    wide[MAX_PATH - 1] = 0;
    std::vector<char> ansi(2 * MAX_PATH, 0);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr);
    std::memset(field, 0, size);
    CopyTextCut(field, size, ansi.data(), ansi.size());
    return true;
}

// A password in the registry form into the field in the settings form, with its stored length.
bool ReadPassword(HANDLE printer, HKEY key, LPCWSTR name, BYTE* field, DWORD size, WORD* length)
{
    std::vector<BYTE> stored;
    if (!ReadValue(key, name, REG_BINARY, size, stored)) {
        return false;
    }
    std::vector<char> buf(size, 0);
    const DWORD got = static_cast<DWORD>(stored.size() - sizeof(WCHAR));
    std::memcpy(buf.data(), stored.data(), got);
    std::memset(field, 0, size);
    *length = 0;
    if (got > 0 && DecryptRegPassword(printer, buf.data(), got, size) > 0) {
        const int n = EncryptDModePassword(printer, buf.data(), size);
        if (n > 0) {
            std::memcpy(field, buf.data(), size);
            *length = static_cast<WORD>(n);
        }
    }
    WipeSecret(buf.data(), buf.size());
    WipeSecret(stored.data(), stored.size());
    return true;
}

// ---------------------------------------------------------------- writers

bool WriteDword(HKEY key, LPCWSTR name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// A wide field of `chars` characters (terminated within it) as a REG_SZ value.
bool WriteWideText(HKEY key, LPCWSTR name, const WCHAR* field, DWORD chars)
{
    std::vector<WCHAR> text(chars + 1, 0);
    CopyWideTextCut(text.data(), text.size(), field, chars);
    const DWORD bytes = static_cast<DWORD>((std::char_traits<WCHAR>::length(text.data()) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), bytes) == ERROR_SUCCESS;
}

// An 8-bit field of `size` bytes in the ANSI code page as a REG_SZ value.
bool WriteAnsiText(HKEY key, LPCWSTR name, const CHAR* field, DWORD size)
{
    std::vector<char> ansi(size + 1, 0);
    CopyTextCut(ansi.data(), ansi.size(), field, size);
    WCHAR wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), -1, wide, MAX_PATH - 1);
    return WriteWideText(key, name, wide, MAX_PATH);
}

// A password field in the settings form (`length` stored bytes) as a REG_BINARY value in the
// registry form, the value's size being its length. An empty password, one that cannot be read
// back and every password of a model that asks for no protection are stored as an empty value:
// the store never holds a password in the clear.
bool WritePassword(HANDLE printer, HKEY key, LPCWSTR name, const BYTE* field, DWORD size, WORD length)
{
    std::vector<char> buf(size, 0);
    UIENCRYPTION enc{};
    GetUIEncryptionSettings(&enc);
    int n = 0;
    if (length > 0 && enc.nMode != kPasswordPlain) {
        std::memcpy(buf.data(), field, size);
        if (DecryptDModePassword(printer, buf.data(), length, size) > 0) {
            n = EncryptRegPassword(printer, buf.data(), size);
        }
        if (n <= 0) {
            n = 0;
        }
    }
    const bool ok = RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(buf.data()),
                                   static_cast<DWORD>(n)) == ERROR_SUCCESS;
    WipeSecret(buf.data(), buf.size());
    return ok;
}

}  // namespace

namespace {

// The credential fields: where each lies in the record and in the settings, and its size.
struct CredField {
    size_t cred;
    size_t oem;
    size_t size;
};
#define CRED_FIELD(name)                                                                                               \
    CredField { offsetof(CREDINFO, name), offsetof(OEMDEV, name), sizeof(CREDINFO::name) }
constexpr CredField kCredFields[] = {
    CRED_FIELD(byUserType),         CRED_FIELD(szUserName),         CRED_FIELD(szUserPass),
    CRED_FIELD(wUserPassLen),       CRED_FIELD(szDepartmentName),   CRED_FIELD(szDepartmentPass),
    CRED_FIELD(wDepartmentPassLen), CRED_FIELD(nServerSetting),     CRED_FIELD(szSecurePrintID),
    CRED_FIELD(szSecurePrintKey),   CRED_FIELD(wSecurePrintKeyLen),
};
#undef CRED_FIELD
// The settings hold each field with the record's size.
static_assert(sizeof(OEMDEV::byUserType) == sizeof(CREDINFO::byUserType) &&
              sizeof(OEMDEV::szUserName) == sizeof(CREDINFO::szUserName) &&
              sizeof(OEMDEV::szUserPass) == sizeof(CREDINFO::szUserPass) &&
              sizeof(OEMDEV::wUserPassLen) == sizeof(CREDINFO::wUserPassLen) &&
              sizeof(OEMDEV::szDepartmentName) == sizeof(CREDINFO::szDepartmentName) &&
              sizeof(OEMDEV::szDepartmentPass) == sizeof(CREDINFO::szDepartmentPass) &&
              sizeof(OEMDEV::wDepartmentPassLen) == sizeof(CREDINFO::wDepartmentPassLen) &&
              sizeof(OEMDEV::nServerSetting) == sizeof(CREDINFO::nServerSetting) &&
              sizeof(OEMDEV::szSecurePrintID) == sizeof(CREDINFO::szSecurePrintID) &&
              sizeof(OEMDEV::szSecurePrintKey) == sizeof(CREDINFO::szSecurePrintKey) &&
              sizeof(OEMDEV::wSecurePrintKeyLen) == sizeof(CREDINFO::wSecurePrintKeyLen));

}  // namespace

void ExtractCredInfo(CREDINFO* cred, const OEMDEV* oem)
{
    for (const CredField& f : kCredFields) {
        if (cred && oem) {
            std::memcpy(reinterpret_cast<BYTE*>(cred) + f.cred, reinterpret_cast<const BYTE*>(oem) + f.oem, f.size);
        }
    }
}

void ApplyCredInfo(OEMDEV* oem, const CREDINFO* cred)
{
    for (const CredField& f : kCredFields) {
        if (cred && oem) {
            std::memcpy(reinterpret_cast<BYTE*>(oem) + f.oem, reinterpret_cast<const BYTE*>(cred) + f.cred, f.size);
        }
    }
}

BOOL LoadAuthCredentials(HANDLE printer, LPCWSTR vendor, CREDINFO* cred)
{
    HKEY key = cred ? OpenCredKey(printer, vendor, kCredAuthenticationKey) : nullptr;
    if (!key) {
        return FALSE;
    }
    DWORD value = 0;
    bool all = ReadDword(key, u"UserType", &value);
    if (all) {
        cred->byUserType = static_cast<BYTE>(value);
    }
    all = ReadWideText(key, u"UserName", cred->szUserName, 81) && all;
    all =
        ReadPassword(printer, key, u"UserPass", cred->szUserPass, sizeof cred->szUserPass, &cred->wUserPassLen) && all;
    if (ReadDword(key, u"UserServerSetting", &value)) {
        cred->nServerSetting = static_cast<SHORT>(value);
    } else {
        all = false;
    }
    RegCloseKey(key);
    return all;
}

BOOL LoadAccountTrackCredentials(HANDLE printer, LPCWSTR vendor, CREDINFO* cred)
{
    HKEY key = cred ? OpenCredKey(printer, vendor, kCredAccountTrackKey) : nullptr;
    if (!key) {
        return FALSE;
    }
    bool all = ReadAnsiText(key, u"DepartmentName", cred->szDepartmentName, sizeof cred->szDepartmentName);
    all = ReadPassword(printer, key, u"DepartmentPass", cred->szDepartmentPass, sizeof cred->szDepartmentPass,
                       &cred->wDepartmentPassLen) &&
          all;
    RegCloseKey(key);
    return all;
}

BOOL LoadSecurePrintCredentials(HANDLE printer, LPCWSTR vendor, CREDINFO* cred)
{
    HKEY key = cred ? OpenCredKey(printer, vendor, kCredSecurePrintKey) : nullptr;
    if (!key) {
        return FALSE;
    }
    bool all = ReadAnsiText(key, u"ID", cred->szSecurePrintID, sizeof cred->szSecurePrintID);
    all = ReadPassword(printer, key, u"Pass", cred->szSecurePrintKey, sizeof cred->szSecurePrintKey,
                       &cred->wSecurePrintKeyLen) &&
          all;
    RegCloseKey(key);
    return all;
}

BOOL SaveAuthCredentials(HANDLE printer, LPCWSTR vendor, const CREDINFO* cred)
{
    HKEY key = cred ? OpenCredKey(printer, vendor, kCredAuthenticationKey) : nullptr;
    if (!key) {
        return FALSE;
    }
    bool all = WriteDword(key, u"UserType", cred->byUserType);
    all = WriteWideText(key, u"UserName", cred->szUserName, 81) && all;
    all =
        WritePassword(printer, key, u"UserPass", cred->szUserPass, sizeof cred->szUserPass, cred->wUserPassLen) && all;
    all = WriteDword(key, u"UserServerSetting", static_cast<WORD>(cred->nServerSetting)) && all;
    RegCloseKey(key);
    return all;
}

BOOL SaveAccountTrackCredentials(HANDLE printer, LPCWSTR vendor, const CREDINFO* cred)
{
    HKEY key = cred ? OpenCredKey(printer, vendor, kCredAccountTrackKey) : nullptr;
    if (!key) {
        return FALSE;
    }
    bool all = WriteAnsiText(key, u"DepartmentName", cred->szDepartmentName, sizeof cred->szDepartmentName);
    all = WritePassword(printer, key, u"DepartmentPass", cred->szDepartmentPass, sizeof cred->szDepartmentPass,
                        cred->wDepartmentPassLen) &&
          all;
    RegCloseKey(key);
    return all;
}

BOOL SaveSecurePrintCredentials(HANDLE printer, LPCWSTR vendor, const CREDINFO* cred)
{
    HKEY key = cred ? OpenCredKey(printer, vendor, kCredSecurePrintKey) : nullptr;
    if (!key) {
        return FALSE;
    }
    bool all = WriteAnsiText(key, u"ID", cred->szSecurePrintID, sizeof cred->szSecurePrintID);
    all = WritePassword(printer, key, u"Pass", cred->szSecurePrintKey, sizeof cred->szSecurePrintKey,
                        cred->wSecurePrintKeyLen) &&
          all;
    RegCloseKey(key);
    return all;
}
