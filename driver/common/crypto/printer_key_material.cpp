// The per-printer key material of the AES mode: random bytes in the printer's data, and the key
// text made from them.
#include <cstring>

#include "common/crypto/password_protect.h"

namespace {

// Shorter values give no material; longer ones than the limit are taken as damaged.
constexpr DWORD kMinMaterialBytes = 42;
constexpr DWORD kMaxMaterialBytes = 64 * 1024;

}  // namespace

DWORD WriteNewKeyMaterial(HANDLE printer)
{
    UIENCRYPTION settings{};
    GetUIEncryptionSettings(&settings);
    if (settings.nKeyId != 0) {
        return ERROR_SUCCESS;
    }
    if (!printer) {
        return ERROR_INVALID_HANDLE;
    }
    GUID guids[kInitDataBackupBytes / sizeof(GUID)];
    static_assert(sizeof(guids) == kInitDataBackupBytes);
    for (GUID& g : guids) {
        if (CoCreateGuid(&g) != S_OK) {
            WipeSecret(guids, sizeof(guids));
            return ERROR_GEN_FAILURE;
        }
    }
    DWORD status = SetPrinterDataW(printer, const_cast<LPWSTR>(kInitDataBackupValue), REG_BINARY,
                                   reinterpret_cast<LPBYTE>(guids), sizeof(guids));
    WipeSecret(guids, sizeof(guids));
    return status;
}

BOOL GetPrinterKeyMaterial(HANDLE printer, char material[kKeyTextChars + 1])
{
    if (!material) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(material, 0, kKeyTextChars + 1);
    UIENCRYPTION settings{};
    GetUIEncryptionSettings(&settings);
    if (settings.nKeyId != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    LPWSTR name = const_cast<LPWSTR>(kInitDataBackupValue);
    DWORD type = 0;
    DWORD size = 0;
    DWORD status = GetPrinterDataW(printer, name, &type, nullptr, 0, &size);
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        status = size < kMinMaterialBytes   ? ERROR_FILE_NOT_FOUND
                 : size > kMaxMaterialBytes ? ERROR_INVALID_DATA
                                            : ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    BYTE* data = new BYTE[size];
    DWORD got = 0;
    status = GetPrinterDataW(printer, name, &type, data, size, &got);
    if (status == ERROR_SUCCESS && got != size) {
        status = got < kMinMaterialBytes ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_DATA;
    }
    if (status == ERROR_SUCCESS) {
        static const char digits[] = "0123456789ABCDEF";
        for (DWORD i = 0; i < kKeyTextChars / 2; ++i) {
            BYTE b = BYTE(data[i] + data[size - 1 - i]);
            material[2 * i] = digits[b >> 4];
            material[2 * i + 1] = digits[b & 15];
        }
    }
    WipeSecret(data, size);
    delete[] data;
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}
