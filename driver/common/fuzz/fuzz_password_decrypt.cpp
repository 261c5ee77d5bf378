// Stored passwords come back from applications' DEVMODEs, printer data, settings files and the
// registry with whatever bytes and length those hold. Reading them back must stay inside the
// field, leave one terminated text and zero the rest of the buffer; and a text stored through the
// settings form must come back as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/crypto/password_protect.h"
#include "common/fuzz/fuzz_keys.h"

namespace {

const UINT kFieldSizes[] = {73, 81, 17, 33, 113};
constexpr UINT kMaxField = 113;

// The result and the buffer agree: a text of `result` bytes without NUL, then only zeroes.
void CheckText(const char* buf, UINT size, int result)
{
    if (result < 0 || UINT(result) >= size) {
        std::abort();
    }
    if (std::memchr(buf, 0, size_t(result))) {
        std::abort();
    }
    for (UINT i = UINT(result); i < size; ++i) {
        if (buf[i]) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    keyfuzz::LoadFuzzKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) {
        return 0;
    }
    UIENCRYPTION s{LONG(data[0] % 3), LONG((data[0] >> 2) % 3), LONG((data[0] >> 4) % 3)};
    SetUIEncryptionSettings(&s);
    const UINT storedLen = UINT(data[1]) | (UINT(data[2]) << 8);
    const UINT fieldSize = kFieldSizes[data[3] % (sizeof(kFieldSizes) / sizeof(kFieldSizes[0]))];
    data += 4;
    size -= 4;

    // The field as it arrives, read back by each reader (no printer: the printer's own key
    // material cannot be read, which must fail cleanly too).
    char field[kMaxField] = {};
    std::memcpy(field, data, size < fieldSize ? size : fieldSize);
    char buf[kMaxField];
    std::memcpy(buf, field, sizeof(buf));
    CheckText(buf, fieldSize, DecryptDModePassword(nullptr, buf, storedLen, fieldSize));
    std::memcpy(buf, field, sizeof(buf));
    CheckText(buf, fieldSize, DecryptRegPassword(nullptr, buf, storedLen, fieldSize));
    std::memcpy(buf, field, sizeof(buf));
    CheckText(buf, fieldSize, DecryptPassAES(buf, storedLen, fieldSize, "FuzzMaterial0123ABCD", 0, 0));

    // The field's first text stored through the settings form comes back whole (DES keeps 64
    // characters, as the device form does).
    char text[kMaxField] = {};
    size_t len = 0;
    while (len < fieldSize - 1 && field[len]) {
        text[len] = field[len];
        ++len;
    }
    if (s.nMode == kPasswordDes && len > 64) {
        len = 64;
        text[len] = 0;
    }
    std::memset(buf, 0, sizeof(buf));
    std::memcpy(buf, text, len);
    int n = EncryptDModePassword(nullptr, buf, fieldSize);
    if (n < 0 || UINT(n) > fieldSize) {
        std::abort();
    }
    if (n > 0 || (s.nMode == kPasswordPlain && len == 0)) {
        int back = DecryptDModePassword(nullptr, buf, UINT(n), fieldSize);
        CheckText(buf, fieldSize, back);
        if (size_t(back) != len || std::memcmp(buf, text, len) != 0) {
            std::abort();
        }
    }
    return 0;
}
