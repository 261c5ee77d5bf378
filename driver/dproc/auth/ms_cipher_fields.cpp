/*
 * Moves single texts between plain form and a record's enciphered field: both directions work on a
 * zeroed stack copy as large as the largest field, so the record never holds clear text, and wipe
 * that copy before returning.
 */
#include "dproc/auth/ms_cipher_fields.h"

#include <algorithm>
#include <cstring>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/system/byte_order.h"
#include "common/system/field_text.h"

namespace {

// The largest cipher buffer of the middle-server records (the cached description).
constexpr size_t kMaxCipherBuffer = 288;

bool AllZero(const BYTE* p, size_t n)
{
    return std::all_of(p, p + n, [](BYTE b) { return b == 0; });
}

}  // namespace

BOOL PutCipherText(HANDLE printer, BYTE* record, const CipherField& field, const char* text, size_t textBytes,
                   size_t limit)
{
    // Clearing region and length first means that every failure exit below leaves an empty field,
    // which GetCipherText accepts only when the whole region is zero.
    std::memset(record + field.at, 0, field.buffer);
    StoreLe16(record + field.lengthAt, 0);
    const size_t n = TextLengthA(text, std::min(textBytes, limit));
    // At least one zero byte must follow the text in its buffer: a 17-byte field takes 16
    // characters and refuses 17. The check against the work size also keeps the copy below within
    // bounds.
    if (field.buffer > kMaxCipherBuffer || n >= field.buffer) {
        return FALSE;
    }
    char work[kMaxCipherBuffer] = {};
    std::memcpy(work, text, n);
    const int len = EncryptRegPassword(printer, work, field.buffer);
    // An empty text stays empty where the model keeps texts as they are.
    bool stored = n == 0;
    if (len > 0 && static_cast<size_t>(len) <= field.buffer) {
        std::memcpy(record + field.at, work, static_cast<size_t>(len));
        StoreLe16(record + field.lengthAt, static_cast<uint16_t>(len));
        stored = true;
    }
    WipeSecret(work, sizeof work);
    return stored;
}

BOOL GetCipherText(HANDLE printer, const BYTE* record, const CipherField& field, char* out, size_t outBytes)
{
    std::memset(out, 0, outBytes);
    const BYTE* region = record + field.at;
    const WORD len = LoadLe16(record + field.lengthAt);
    if (len == 0) {
        return AllZero(region, field.buffer);
    }
    if (len > field.buffer || field.buffer > kMaxCipherBuffer) {
        return FALSE;
    }
    char work[kMaxCipherBuffer] = {};
    std::memcpy(work, region, field.buffer);
    // A result of 0 can mean an empty text or a failure, and only the last error tells them apart;
    // an error left by an earlier call would make an empty text look unreadable.
    SetLastError(ERROR_SUCCESS);
    const int n = DecryptRegPassword(printer, work, len, field.buffer);
    const bool read = n > 0 || GetLastError() == ERROR_SUCCESS;
    if (read) {
        CopyTextCut(out, outBytes, work, field.buffer);
    }
    WipeSecret(work, sizeof work);
    return read;
}
