// The colour-setting numbers: which colour setting a value of the settings field nColorMatch names.
//
// One numbering for every reader and writer of the field: the built-in colour-setting list, the
// list rebuilt from the model's section "ColorSetting", the default loader, the Quality page and
// the PJL job header all count from Color_Auto 0, so a setting chosen from any list prints as
// what was chosen.
#pragma once

#include "winplat/windows.h"

// Number of named colour settings (Color_Auto 0 to Color_Disable 9).
constexpr int kColorSettingCount = 10;

// The key of colour setting `id` ("Color_Auto" for 0), or null when the number names none.
LPCSTR ColorSettingKeyForId(LONG id);
// The number of the colour setting whose key equals `key` without regard to case; 0 (Color_Auto)
// for a key that names none, as the lists number an unknown item.
LONG ColorSettingIdForKey(LPCSTR key);
