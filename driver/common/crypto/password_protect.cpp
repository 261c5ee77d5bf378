// Password protection: the model's choice of cipher and the stored forms of passwords.
#include "common/crypto/password_protect.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/system/field_text.h"
#include "common/system/key_compare.h"

namespace {

UIENCRYPTION g_settings{};

// ---------------------------------------------------------------- the model's settings

constexpr char kSectionName[] = "UI_Encryption";
constexpr DWORD kKeyValueRowBytes = 64;
constexpr DWORD kKeyValueTextBytes = 32;
// More rows than any model has; a damaged count stops here.
constexpr DWORD kMaxSettingRows = 1024;

void TakeMode(UIENCRYPTION& s, const char* value)
{
    s.nMode = SameKeyNoCase(value, "AES") ? kPasswordAes : SameKeyNoCase(value, "DES") ? kPasswordDes : kPasswordPlain;
}
void TakeKeyId(UIENCRYPTION& s, const char* value) { s.nKeyId = AtoiSigned(value); }
void TakeModelId(UIENCRYPTION& s, const char* value) { s.nModelId = AtoiSigned(value); }

struct SETTINGKEY {
    const char* key;
    void (*take)(UIENCRYPTION& s, const char* value);
};

constexpr SETTINGKEY kSettingKeys[] = {
    {"Encryption", TakeMode},
    {"EncKeyID", TakeKeyId},
    {"ModelID", TakeModelId},
};

// ---------------------------------------------------------------- helpers

// The DES forms: 64 characters of text filled with '+', enciphered with one block of padding.
constexpr UINT kDesTextChars = 64;
constexpr UINT kDesFormBytes = 72;
constexpr char kDesFill = '+';
constexpr BYTE kDesPadByte = kDesFormBytes - kDesTextChars;
// The last plain block of the settings form of a text that holds '+': its length, then seven
// bytes of this value (a block the device form never has).
constexpr BYTE kExactLengthMark = 0x07;

void ZeroFrom(char* buf, size_t from, UINT bufSize)
{
    if (from < bufSize) {
        std::memset(buf + from, 0, bufSize - from);
    }
}

// A failed decryption: nothing of the stored form stays in the buffer.
int FailDecrypt(char* buf, UINT bufSize, DWORD error)
{
    WipeSecret(buf, bufSize);
    SetLastError(error);
    return 0;
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Why a key-table cipher did not run.
DWORD KeyError()
{
    DWORD status = GetKeySettingsStatus();
    return status != ERROR_SUCCESS ? status : ERROR_INVALID_DATA;
}

bool AllBytes(const BYTE* p, size_t n, BYTE value)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != value) {
            return false;
        }
    }
    return true;
}

// The AES key text: the key-table row when keyId is not 0, else the material, else the default.
bool ChooseAesKeyText(const char* material, LONG keyId, LONG modelId, char key[kKeyTextChars])
{
    std::memset(key, 0, kKeyTextChars);
    if (keyId != 0) {
        return SelectAesKeyText(keyId, modelId, key) != FALSE;
    }
    if (material && material[0]) {
        std::memcpy(key, material, TextLengthA(material, kKeyTextChars));
        return true;
    }
    return GetDefaultKeyText(key) != FALSE;
}

// The key material the AES mode passes for a printer: its own material, or null when it has
// none (the default key text then applies). False when the printer's data could not be read.
bool PrinterMaterial(HANDLE printer, LONG keyId, char material[kKeyTextChars + 1], const char** use)
{
    *use = nullptr;
    if (keyId != 0) {
        return true;
    }
    if (GetPrinterKeyMaterial(printer, material)) {
        *use = material;
        return true;
    }
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

// ---------------------------------------------------------------- stored forms by mode

int PlainEncrypt(HANDLE, char* buf, UINT bufSize, const UIENCRYPTION&)
{
    size_t len = TextLengthA(buf, bufSize);
    if (len >= bufSize) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    ZeroFrom(buf, len, bufSize);
    return int(len);
}

int PlainDecrypt(HANDLE, char* buf, UINT cipherLen, UINT bufSize, const UIENCRYPTION&)
{
    size_t len = TextLengthA(buf, std::min(cipherLen, bufSize - 1));
    ZeroFrom(buf, len, bufSize);
    return int(len);
}

int DesFormEncrypt(HANDLE, char* buf, UINT bufSize, const UIENCRYPTION& s)
{
    size_t len = TextLengthA(buf, std::min(kDesTextChars, bufSize));
    if (!std::memchr(buf, kDesFill, len)) {
        return EncryptPassDES(buf, bufSize, s.nKeyId, s.nModelId);
    }
    if (bufSize < kDesFormBytes) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    BYTE work[kDesFormBytes];
    std::memcpy(work, buf, len);
    std::memset(work + len, kDesFill, kDesTextChars - len);
    work[kDesTextChars] = BYTE(len);
    std::memset(work + kDesTextChars + 1, kExactLengthMark, kDesFormBytes - kDesTextChars - 1);
    int out = 0;
    bool ok = DesCryptByKeyId(work, int(kDesFormBytes), int(kDesFormBytes), FALSE, &out, s.nKeyId, s.nModelId);
    if (ok) {
        std::memcpy(buf, work, kDesFormBytes);
        ZeroFrom(buf, kDesFormBytes, bufSize);
    }
    WipeSecret(work, sizeof(work));
    return ok ? int(kDesFormBytes) : Fail(KeyError());
}

int DesFormDecrypt(HANDLE, char* buf, UINT cipherLen, UINT bufSize, const UIENCRYPTION& s)
{
    UINT n = std::min(cipherLen, bufSize);
    if (n == 0) {
        ZeroFrom(buf, 0, bufSize);
        return 0;
    }
    if (n < kDesFormBytes) {
        return FailDecrypt(buf, bufSize, ERROR_INVALID_DATA);
    }
    BYTE* p = reinterpret_cast<BYTE*>(buf);
    if (!DesDecryptByKeyId(p, int(kDesFormBytes), FALSE, s.nKeyId, s.nModelId, nullptr)) {
        return FailDecrypt(buf, bufSize, KeyError());
    }
    const BYTE* last = p + kDesTextChars;
    const size_t markBytes = kDesFormBytes - kDesTextChars - 1;
    size_t len = 0;
    if (AllBytes(last, kDesFormBytes - kDesTextChars, kDesPadByte)) {
        // The device form: the text ends at its first '+'.
        while (len < kDesTextChars && p[len] != kDesFill && p[len] != 0) {
            ++len;
        }
    } else if (last[0] <= kDesTextChars && AllBytes(last + 1, markBytes, kExactLengthMark) &&
               AllBytes(p + last[0], kDesTextChars - last[0], BYTE(kDesFill)) && !std::memchr(p, 0, last[0])) {
        len = last[0];
    } else {
        return FailDecrypt(buf, bufSize, ERROR_INVALID_DATA);
    }
    ZeroFrom(buf, len, bufSize);
    return int(len);
}

int AesFormEncrypt(HANDLE printer, char* buf, UINT bufSize, const UIENCRYPTION& s)
{
    char material[kKeyTextChars + 1];
    const char* use = nullptr;
    int out = PrinterMaterial(printer, s.nKeyId, material, &use)
                  ? EncryptPassAES(buf, bufSize, use, s.nKeyId, s.nModelId)
                  : 0;
    DWORD error = GetLastError();
    WipeSecret(material, sizeof(material));
    SetLastError(error);
    return out;
}

int AesFormDecrypt(HANDLE printer, char* buf, UINT cipherLen, UINT bufSize, const UIENCRYPTION& s)
{
    char material[kKeyTextChars + 1];
    const char* use = nullptr;
    int out = PrinterMaterial(printer, s.nKeyId, material, &use)
                  ? DecryptPassAES(buf, cipherLen, bufSize, use, s.nKeyId, s.nModelId)
                  : FailDecrypt(buf, bufSize, GetLastError());
    DWORD error = GetLastError();
    WipeSecret(material, sizeof(material));
    SetLastError(error);
    return out;
}

// The registry copies are never DES: the DES mode keeps them with the AES key-table row (1, 0).
constexpr LONG kRegistryKeyId = 1;
constexpr LONG kRegistryModelId = 0;

int RegAesRowEncrypt(HANDLE, char* buf, UINT bufSize, const UIENCRYPTION&)
{
    return EncryptPassAES(buf, bufSize, nullptr, kRegistryKeyId, kRegistryModelId);
}

int RegAesRowDecrypt(HANDLE, char* buf, UINT cipherLen, UINT bufSize, const UIENCRYPTION&)
{
    return DecryptPassAES(buf, cipherLen, bufSize, nullptr, kRegistryKeyId, kRegistryModelId);
}

struct STOREDFORM {
    int (*encrypt)(HANDLE printer, char* buf, UINT bufSize, const UIENCRYPTION& s);
    int (*decrypt)(HANDLE printer, char* buf, UINT cipherLen, UINT bufSize, const UIENCRYPTION& s);
};

// By mode: kPasswordPlain, kPasswordDes, kPasswordAes.
constexpr STOREDFORM kSettingsForms[] = {
    {PlainEncrypt, PlainDecrypt},
    {DesFormEncrypt, DesFormDecrypt},
    {AesFormEncrypt, AesFormDecrypt},
};
constexpr STOREDFORM kRegistryForms[] = {
    {PlainEncrypt, PlainDecrypt},
    {RegAesRowEncrypt, RegAesRowDecrypt},
    {AesFormEncrypt, AesFormDecrypt},
};
constexpr LONG kModeCount = LONG(sizeof(kSettingsForms) / sizeof(kSettingsForms[0]));

// The form of the process's mode; null (with the error set) for a mode this code does not know,
// which must never end up storing a text as it is.
const STOREDFORM* FormOf(const STOREDFORM* forms, UIENCRYPTION* s)
{
    GetUIEncryptionSettings(s);
    if (s->nMode < 0 || s->nMode >= kModeCount) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return &forms[s->nMode];
}

int Encrypt(const STOREDFORM* forms, HANDLE printer, char* buf, UINT bufSize)
{
    if (!buf || bufSize == 0 || bufSize > INT_MAX) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    UIENCRYPTION s{};
    const STOREDFORM* form = FormOf(forms, &s);
    return form ? form->encrypt(printer, buf, bufSize, s) : 0;
}

int Decrypt(const STOREDFORM* forms, HANDLE printer, char* buf, UINT cipherLen, UINT bufSize)
{
    if (!buf || bufSize == 0 || bufSize > INT_MAX) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    UIENCRYPTION s{};
    const STOREDFORM* form = FormOf(forms, &s);
    return form ? form->decrypt(printer, buf, cipherLen, bufSize, s) : FailDecrypt(buf, bufSize, GetLastError());
}

}  // namespace

void LoadUIEncryptionSettings(VPDFILE* modelFile)
{
    UIENCRYPTION s{};
    DWORD at = modelFile ? Vpd_FindSection(modelFile, kSectionName) : 0;
    VPDITEMTABLE table{};
    DWORD entry = 0;
    DWORD head[3] = {};  // row count, first row, first row again
    if (at && Vpd_ReadItemTable(modelFile, at + kVpdItemTableOffset, &table) && table.dwCount > 0 &&
        Vpd_ReadDword(modelFile, table.dwItemArray, &entry) && entry &&
        Vpd_Read(modelFile, head, sizeof(head), entry) == int(sizeof(head))) {
        ULONGLONG first = head[1] ? head[1] : head[2];
        DWORD rows = std::min(head[0], kMaxSettingRows);
        for (DWORD i = 0; i < rows && first; ++i) {
            ULONGLONG offset = first + ULONGLONG(i) * kKeyValueRowBytes;
            char row[kKeyValueRowBytes] = {};
            if (offset > 0xffffffffull ||
                Vpd_Read(modelFile, row, kKeyValueRowBytes, DWORD(offset)) != int(kKeyValueRowBytes)) {
                break;
            }
            char key[kKeyValueTextBytes + 1] = {};
            char value[kKeyValueTextBytes + 1] = {};
            CopyTextCut(key, sizeof key, row, kKeyValueTextBytes);
            CopyTextCut(value, sizeof value, row + kKeyValueTextBytes, kKeyValueTextBytes);
            for (const SETTINGKEY& k : kSettingKeys) {
                if (SameKeyNoCase(key, k.key)) {
                    k.take(s, value);
                }
            }
        }
    }
    g_settings = s;
}

void GetUIEncryptionSettings(UIENCRYPTION* out)
{
    if (out) {
        *out = g_settings;
    }
}

void SetUIEncryptionSettings(const UIENCRYPTION* settings) { g_settings = settings ? *settings : UIENCRYPTION{}; }

int EncryptPassDES(char* buf, UINT bufSize, LONG keyId, LONG modelId)
{
    if (!buf || bufSize < kDesFormBytes) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    size_t len = TextLengthA(buf, kDesTextChars);
    BYTE work[kDesFormBytes];
    std::memcpy(work, buf, len);
    std::memset(work + len, kDesFill, kDesTextChars - len);
    int out = 0;
    bool ok = DesCryptByKeyId(work, int(kDesTextChars), int(kDesFormBytes), TRUE, &out, keyId, modelId) &&
              out == int(kDesFormBytes);
    if (ok) {
        std::memcpy(buf, work, kDesFormBytes);
        ZeroFrom(buf, kDesFormBytes, bufSize);
    }
    WipeSecret(work, sizeof(work));
    return ok ? int(kDesFormBytes) : Fail(KeyError());
}

int EncryptPassAES(char* buf, UINT bufSize, const char* keyMaterial, LONG keyId, LONG modelId)
{
    if (!buf || bufSize == 0 || bufSize > INT_MAX) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    size_t len = TextLengthA(buf, bufSize);
    if (len >= bufSize || kAesBlockBytes * (len / kAesBlockBytes + 1) > bufSize) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    char key[kKeyTextChars];
    if (!ChooseAesKeyText(keyMaterial, keyId, modelId, key)) {
        WipeSecret(key, sizeof(key));
        return 0;
    }
    int out = 0;
    BOOL ok = AesEncryptText(reinterpret_cast<BYTE*>(buf), int(len), int(bufSize), FALSE, key, &out);
    WipeSecret(key, sizeof(key));
    if (!ok) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    ZeroFrom(buf, size_t(out), bufSize);
    return out;
}

int DecryptPassAES(char* buf, UINT cipherLen, UINT bufSize, const char* keyMaterial, LONG keyId, LONG modelId)
{
    if (!buf || bufSize == 0 || bufSize > INT_MAX) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    UINT n = std::min(cipherLen, bufSize);
    if (n == 0) {
        ZeroFrom(buf, 0, bufSize);
        return 0;
    }
    if (n % kAesBlockBytes) {
        return FailDecrypt(buf, bufSize, ERROR_INVALID_DATA);
    }
    char key[kKeyTextChars];
    if (!ChooseAesKeyText(keyMaterial, keyId, modelId, key)) {
        DWORD error = GetLastError();
        WipeSecret(key, sizeof(key));
        return FailDecrypt(buf, bufSize, error);
    }
    int textLen = 0;
    BOOL ok = AesDecryptText(reinterpret_cast<BYTE*>(buf), int(n), key, &textLen);
    WipeSecret(key, sizeof(key));
    if (!ok) {
        return FailDecrypt(buf, bufSize, ERROR_INVALID_DATA);
    }
    // A wrong key can leave NULs inside the text: the length is that of the text the buffer shows.
    size_t len = TextLengthA(buf, size_t(textLen));
    ZeroFrom(buf, len, bufSize);
    return int(len);
}

int EncryptDModePassword(HANDLE printer, char* buf, UINT bufSize)
{
    return Encrypt(kSettingsForms, printer, buf, bufSize);
}

int DecryptDModePassword(HANDLE printer, char* buf, UINT cipherLen, UINT bufSize)
{
    return Decrypt(kSettingsForms, printer, buf, cipherLen, bufSize);
}

int EncryptRegPassword(HANDLE printer, char* buf, UINT bufSize)
{
    return Encrypt(kRegistryForms, printer, buf, bufSize);
}

int DecryptRegPassword(HANDLE printer, char* buf, UINT cipherLen, UINT bufSize)
{
    return Decrypt(kRegistryForms, printer, buf, cipherLen, bufSize);
}
