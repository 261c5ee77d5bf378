// The colour-setting numbers: which colour setting a value of the settings field nColorMatch names.
//
// One numbering for every reader and writer of the field: the built-in colour-setting list, the
// list rebuilt from the model's section "ColorSetting", the default loader, the Quality page and
// the PJL job header all count from Color_Auto 0, so a setting chosen from any list prints as
// what was chosen.
#pragma once

#include "common/system/key_compare.h"
#include "winplat/windows.h"

// Number of named colour settings (Color_Auto 0 to Color_Disable 9).
constexpr int kColorSettingCount = 10;

// The keys of the colour settings, by number.
inline constexpr const char* kColorSettingKeys[kColorSettingCount] = {
    "Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen", "Color_DTP",
    "Color_Web",  "Color_CAD", "Color_ICM",   "Color_Custom", "Color_Disable",
};

// The key of colour setting `id` ("Color_Auto" for 0), or null when the number names none.
LPCSTR ColorSettingKeyForId(LONG id);
// The number of the colour setting whose key equals `key` without regard to case; 0 (Color_Auto)
// for a key that names none, as the lists number an unknown item. Constant for a constant key.
constexpr LONG ColorSettingIdForKey(LPCSTR key)
{
    for (LONG i = 0; i < kColorSettingCount; ++i) {
        if (SameKeyNoCase(kColorSettingKeys[i], key)) {
            return i;
        }
    }
    return 0;
}
