// The key setting file is read from the driver folder: whatever it holds, the reader must stay
// inside the text and take a key setting whole or not at all. Taken, every key and key text can be
// selected for any ids; not taken, no key is held and every selection fails with the load's status.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/crypto/key_settings.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DWORD status = LoadKeySettingsText(reinterpret_cast<const char*>(data), static_cast<DWORD>(size));
    Check(status == ERROR_SUCCESS || status == ERROR_INVALID_DATA);
    Check(GetKeySettingsStatus() == status);
    const bool held = status == ERROR_SUCCESS;
    DESKEYROW des{};
    char text[kKeyTextChars];
    // Ids around those a file names, the fallback's and the extremes.
    const LONG ids[] = {0, 1, 2, 3, 7, 99, kFallbackKeyId, 0x7FFFFFFF};
    for (LONG keyId : ids) {
        for (LONG modelId : ids) {
            Check(SelectDesKey(keyId, modelId, &des) == (held ? TRUE : FALSE));
            Check(SelectAesKeyText(keyId, modelId, text) == (held ? TRUE : FALSE));
            if (held) {
                // The order names each key text character once, so every one comes from the row.
                for (char c : text) {
                    Check(c >= '!' && c <= '~');
                }
            }
        }
    }
    Check(GetDefaultKeyText(text) == (held ? TRUE : FALSE));
    if (held) {
        for (char c : text) {
            Check(c >= '0' && c <= '9');
        }
    }
    return 0;
}
