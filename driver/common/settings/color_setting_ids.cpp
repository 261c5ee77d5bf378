#include "common/settings/color_setting_ids.h"

#include "common/model/model_read.h"

namespace {

const char* const kColorSettingKeys[kColorSettingCount] = {
    "Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen", "Color_DTP",
    "Color_Web",  "Color_CAD", "Color_ICM",   "Color_Custom", "Color_Disable",
};

}  // namespace

LPCSTR ColorSettingKeyForId(LONG id) { return (id >= 0 && id < kColorSettingCount) ? kColorSettingKeys[id] : nullptr; }

LONG ColorSettingIdForKey(LPCSTR key)
{
    for (LONG i = 0; i < kColorSettingCount; ++i) {
        if (SameKeyNoCase(kColorSettingKeys[i], key)) {
            return i;
        }
    }
    return 0;
}
