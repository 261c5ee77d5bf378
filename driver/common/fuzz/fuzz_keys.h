// For fuzz targets over stored passwords: key tables of the fuzz targets only, in the key
// setting's format, installed as the process's keys.
#pragma once

#include <cstdlib>

#include "common/crypto/key_settings.h"

namespace keyfuzz {

inline constexpr char kFuzzKeys[] = "ZUNTAR-KEYS 1\n"
                                    "DES-ORDER 1 0 3 2 5 4 7 6 9 8 11 10 13 12 15 14\n"
                                    "DES 1 0 13579BDF02468ACE\n"
                                    "DES-FALLBACK 0F1E2D3C4B5A6978\n"
                                    "AES-ORDER 19 0 18 1 17 2 16 3 15 4 14 5 13 6 12 7 11 8 10 9\n"
                                    "AES 1 0 FuzzOnlyKeyRowOne001\n"
                                    "AES-FALLBACK FuzzOnlyFallbackRow2\n"
                                    "DEFAULT-KEY 31415926535897932384\n"
                                    "END\n";

// Installs the keys above; aborts when they are refused.
inline void LoadFuzzKeys()
{
    if (LoadKeySettingsText(kFuzzKeys, DWORD(sizeof(kFuzzKeys) - 1)) != ERROR_SUCCESS) {
        std::abort();
    }
}

}  // namespace keyfuzz
