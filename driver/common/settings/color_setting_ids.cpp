#include "common/settings/color_setting_ids.h"

LPCSTR ColorSettingKeyForId(LONG id) { return (id >= 0 && id < kColorSettingCount) ? kColorSettingKeys[id] : nullptr; }
